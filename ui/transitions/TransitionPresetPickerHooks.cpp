/*
 * Ties the preset list panel to one transition by turning engine reads and edits into a
 * configuration of values and callbacks. config takes a snapshot of the transition's hint and
 * dirty flag, while create and rename, called back from the panel, read the transition afresh. The
 * free functions hold the rules for saving and renaming that don't depend on a particular
 * transition.
 */
#include "ui/transitions/TransitionPresetPickerHooks.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/bridge/EngineText.h"

#include <algorithm>

namespace transitions
{
TransitionPresetsPanel::Preset createTransitionPreset (bridge::Handle<ClipTransitionPresetLibraryHandle> library, const QString& name,
                                                       const std::optional<QString>& introStateXml,
                                                       const std::optional<QString>& outroStateXml, double lengthInBeats)
{
    // The last argument sets these presets apart from those of a whole pair, which
    // TransitionPair::save creates with false.
    return bridge::createPreset (library, name, introStateXml, outroStateXml, lengthInBeats, true);
}

bool renameTransitionPreset (TransitionPresetsPanel::Preset preset, const QString& newName)
{
    // A shipped preset's file belongs to the program: renaming it would move that file.
    if (bridge::isFactory (preset))
        return false;
    // Trimmed before the comparison, so "Fade " typed for a preset called "Fade" counts as
    // unchanged.
    const QString name = newName.trimmed();
    if (name.isEmpty() || name == bridge::presetName (preset))
        return false;
    bridge::renamePreset (preset, name);
    return true;
}

TransitionPresetPickerHooks::TransitionPresetPickerHooks (bridge::Handle<MixClipTransitionHandle> edited,
                                                          bridge::Handle<ClipTransitionPresetLibraryHandle> presetLibrary,
                                                          std::function<void (TransitionPresetsPanel::Preset)> onChosen)
    : transition (edited), library (presetLibrary), chosen (std::move (onChosen))
{
}

bool TransitionPresetPickerHooks::offered (TransitionPresetsPanel::Preset preset)
{
    const auto tags = bridge::presetTags (preset);
    const auto has = [&] (const char* tag) { return std::find (tags.begin(), tags.end(), QLatin1String (tag)) != tags.end(); };
    // Both tags together are needed to hide a preset; one with a single tag, or with none, is
    // still offered.
    return ! (has ("intro") && has ("outro"));
}

TransitionPresetsPanel::Config TransitionPresetPickerHooks::config (TransitionPresetsPanel::Tab tab) const
{
    TransitionPresetsPanel::Config config;
    config.library = library;
    config.filter = &TransitionPresetPickerHooks::offered;
    // The hint and the dirty flag are read once here. After a change to the transition the panel
    // needs a new configuration to show it.
    config.currentPresetId = bridge::EngineText (MIXWELL_ENGINE (mixClipTransition_presetIdHint) (transition));
    config.dirty = MIXWELL_ENGINE (mixClipTransition_isDirty) (transition);
    config.apply = chosen;
    // This callback and the next capture `this`, so they stay bound to this very object, even if
    // the hooks are copied.
    config.rename = [this] (TransitionPresetsPanel::Preset preset, const QString& name) { rename (preset, name); };
    config.add = [this] { create(); };
    config.initialTab = tab;
    return config;
}

TransitionPresetsPanel::Preset TransitionPresetPickerHooks::create() const
{
    const QString state = bridge::EngineText (MIXWELL_ENGINE (mixClipTransition_stateXml) (transition));
    const auto range = MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition);
    // The state is stored as the intro with no outro, whichever end of a clip the transition is
    // on. A range from 60 to 68 gives a preset of 8 beats.
    return createTransitionPreset (library, newPresetName, state, std::nullopt, range.end - range.start);
}

void TransitionPresetPickerHooks::rename (TransitionPresetsPanel::Preset preset, const QString& newName) const
{
    const QString current = bridge::EngineText (MIXWELL_ENGINE (mixClipTransition_presetIdHint) (transition));
    // Settled before the rename, which can change the preset's id. Comparing afterwards could miss
    // the match and leave the transition with the old hint.
    const bool wasCurrent = current == bridge::presetId (preset);
    if (renameTransitionPreset (preset, newName) && wasCurrent)
        MIXWELL_ENGINE (mixClipTransition_setPresetHint) (transition, preset);
}
} // namespace transitions
