#pragma once

#include "ui/bridge/Handle.h"

#include <QString>

#include <optional>

namespace transitions
{
/** The two transitions at a clip's end: its outgoing one and the next clip's incoming one, each
    kept only when its range on the mix overlaps the clip's (it starts before the clip ends and
    the clip starts before it ends). What the preset form saves and renames through. GUI
    thread. */
class TransitionPair
{
public:
    static constexpr const char* newPresetName = "My Transition";

    /** The pair at the end of the clip spanning [clipStart, clipEnd) on the mix, in beats. */
    static TransitionPair atClipEnd (double clipStart, double clipEnd, bridge::Handle<MixClipTransitionHandle> outgoing,
                                     bridge::Handle<MixClipTransitionHandle> incoming);

    bridge::Handle<MixClipTransitionHandle> outgoing() const noexcept { return out; }
    bridge::Handle<MixClipTransitionHandle> incoming() const noexcept { return in; }

    /** The preset to highlight: the common hint of both (none when they differ), or the one's. */
    std::optional<QString> presetHint() const;

    /** Saving needs both transitions. */
    bool canSave() const noexcept { return ! out.isNull() && ! in.isNull(); }

    /** Saves the pair as a new preset "My Transition" of `library`, as long as its combined
        range (beats): the incoming transition's state as its intro, the outgoing one's as its
        outro (null for an absent one), the sides a combo's preset is applied to. The new preset,
        null when the engine refused. */
    bridge::Handle<ClipTransitionPresetHandle> save (bridge::Handle<ClipTransitionPresetLibraryHandle> library) const;

    /** Renames a user preset; a shipped preset keeps its name and file. When the preset is the
        pair's hint, each transition is given it again so that its label follows. Whether it
        renamed. */
    bool rename (bridge::Handle<ClipTransitionPresetHandle> preset, const QString& newName) const;

private:
    bridge::Handle<MixClipTransitionHandle> out;
    bridge::Handle<MixClipTransitionHandle> in;
};
} // namespace transitions
