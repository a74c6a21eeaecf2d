#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/OwnedEngineHandle.h"

#include <QString>

#include <cstdint>

namespace editing
{
/** A transition preset's intro and outro state texts (its "Intro" and "Outro" parts), read once
    per command; either is empty when the preset lacks it or its text cannot be read. GUI thread. */
struct PresetSides
{
    bridge::Handle<ClipTransitionPresetHandle> preset;
    QString intro, outro;
    bool hasLength = false;

    static PresetSides of (bridge::Handle<ClipTransitionPresetHandle> preset);
    /** Both parts are there. */
    bool complete() const noexcept { return preset && ! intro.isEmpty() && ! outro.isEmpty(); }
    /** At least one part is there. */
    bool any() const noexcept { return preset && (! intro.isEmpty() || ! outro.isEmpty()); }
};

/** Makes a transition from one side's state text and adds it to the mix: scaled to `length`
    beats unless the preset has a length of its own, moved to start at `position`, on `lane`,
    with the preset as its hint and no dirty mark. The transition the mix then holds, or the null
    handle when the text made none or the mix refused it. Joins the open transaction. GUI thread. */
bridge::Handle<MixClipTransitionHandle> placeTransition (bridge::Handle<MixHandle> mix, const PresetSides& sides, const QString& xml,
                                                         double position, std::int64_t lane, double length);
/** The same for a transition already made from one of the sides. */
bridge::Handle<MixClipTransitionHandle> placeTransition (bridge::Handle<MixHandle> mix, const PresetSides& sides,
                                                         bridge::OwnedEngineHandle<MixClipTransitionHandle>&& transition, double position,
                                                         std::int64_t lane, double length);
} // namespace editing
