#pragma once

#include "ui/bridge/Handle.h"
#include "ui/transitions/TransitionPresetsPanel.h"

#include <QString>

#include <functional>
#include <optional>

namespace transitions
{
/** Saves a transition (or a combo's pair) as a new preset of `library`: `createPreset` with the
    name, the state texts, the length in beats and the effect-block flag set. The new preset, or
    null when the engine could not write it. GUI thread. */
TransitionPresetsPanel::Preset createTransitionPreset (bridge::Handle<ClipTransitionPresetLibraryHandle> library, const QString& name,
                                                       const std::optional<QString>& introStateXml,
                                                       const std::optional<QString>& outroStateXml, double lengthInBeats);

/** Renames a user preset; a shipped one, a blank name, or the name it has, renames nothing (the engine would number
    a taken name, the preset's own too, and give it a new id). Whether it renamed. GUI thread. */
bool renameTransitionPreset (TransitionPresetsPanel::Preset preset, const QString& newName);

/** What wires the shared preset list to one transition: its current preset (the transition's
    preset hint, unless it is dirty), the presets offered (none made for a whole combo: tagged
    both "intro" and "outro"), saving it as "My Effect Block" (then showing "Custom"), and
    renaming, after which a renamed current preset is set as the hint again so that the hint's
    name follows. GUI thread; the hooks and the handles outlive the panel they configure. */
class TransitionPresetPickerHooks
{
public:
    static constexpr const char* newPresetName = "My Effect Block";

    TransitionPresetPickerHooks (bridge::Handle<MixClipTransitionHandle> transition,
                                 bridge::Handle<ClipTransitionPresetLibraryHandle> library,
                                 std::function<void (TransitionPresetsPanel::Preset)> chosen);

    /** The panel's configuration, read from the transition now, opening on `tab`. */
    TransitionPresetsPanel::Config config (TransitionPresetsPanel::Tab tab = TransitionPresetsPanel::Tab::common) const;

    static bool offered (TransitionPresetsPanel::Preset preset);
    /** Saves the transition as a new preset; null when the engine refused. */
    TransitionPresetsPanel::Preset create() const;
    void rename (TransitionPresetsPanel::Preset preset, const QString& newName) const;

private:
    bridge::Handle<MixClipTransitionHandle> transition;
    bridge::Handle<ClipTransitionPresetLibraryHandle> library;
    std::function<void (TransitionPresetsPanel::Preset)> chosen;
};
} // namespace transitions
