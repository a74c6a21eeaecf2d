#pragma once

#include "ui/bridge/Bound.h"

namespace bridge
{
/** The functions of the engine's clip transition preset library, bound together when the object
    is made: a missing export (the duplicate function included, which is looked up and not kept)
    fails the whole object, and with it the bridge's start-up. One object for the process,
    made by its first caller and never torn down. GUI thread. */
class PresetLibraryFunctions
{
public:
    /** Binds the family now; throws EngineSymbolMissing for the first one missing. */
    PresetLibraryFunctions();

    /** The process's object, made on first use (a failure propagates; the next call tries
        again). */
    static PresetLibraryFunctions& shared();

    Bound<decltype (&::clipTransitionPresetLibrary_instance)> instance = MIXWELL_BINDING (clipTransitionPresetLibrary_instance);
    Bound<decltype (&::clipTransitionPresetLibrary_numPresets)> numPresets = MIXWELL_BINDING (clipTransitionPresetLibrary_numPresets);
    Bound<decltype (&::clipTransitionPresetLibrary_preset)> preset = MIXWELL_BINDING (clipTransitionPresetLibrary_preset);
    Bound<decltype (&::clipTransitionPresetLibrary_createPreset)> createPreset = MIXWELL_BINDING (clipTransitionPresetLibrary_createPreset);
    Bound<decltype (&::clipTransitionPresetLibrary_removePreset)> removePreset = MIXWELL_BINDING (clipTransitionPresetLibrary_removePreset);
};
} // namespace bridge
