#pragma once

#include "ui/bridge/Bound.h"

namespace bridge
{
/** The functions of single clip transition presets, bound together when the object is made (a
    missing export fails the whole object). One object for the process, made by its first caller
    and never torn down. GUI thread. The name and id texts are fresh (decode, then release);
    tags belong to the engine. */
class PresetFunctions
{
public:
    /** Binds the family now; throws EngineSymbolMissing for the first one missing. */
    PresetFunctions();

    static PresetFunctions& shared();

    Bound<decltype (&::mixClipTransitionPreset_isFactory)> isFactory = MIXWELL_BINDING (mixClipTransitionPreset_isFactory);
    Bound<decltype (&::mixClipTransitionPreset_name)> name = MIXWELL_BINDING (mixClipTransitionPreset_name);
    Bound<decltype (&::mixClipTransitionPreset_id)> id = MIXWELL_BINDING (mixClipTransitionPreset_id);
    Bound<decltype (&::mixClipTransitionPreset_numTags)> numTags = MIXWELL_BINDING (mixClipTransitionPreset_numTags);
    Bound<decltype (&::mixClipTransitionPreset_tag)> tag = MIXWELL_BINDING (mixClipTransitionPreset_tag);
    Bound<decltype (&::mixClipTransitionPreset_hasLength)> hasLength = MIXWELL_BINDING (mixClipTransitionPreset_hasLength);
    Bound<decltype (&::mixClipTransitionPreset_length)> length = MIXWELL_BINDING (mixClipTransitionPreset_length);
    Bound<decltype (&::mixClipTransitionPreset_renameTo)> renameTo = MIXWELL_BINDING (mixClipTransitionPreset_renameTo);
};
} // namespace bridge
