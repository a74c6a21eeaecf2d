#include "ui/bridge/PresetLibraryFunctions.h"

namespace bridge
{
PresetLibraryFunctions::PresetLibraryFunctions()
{
    instance.require();
    numPresets.require();
    preset.require();
    createPreset.require();
    MIXWELL_REQUIRE (clipTransitionPresetLibrary_duplicatePreset);
    removePreset.require();
}

PresetLibraryFunctions& PresetLibraryFunctions::shared()
{
    // Made under the function-local static's guard; a constructor that throws leaves it unmade.
    static PresetLibraryFunctions functions;
    return functions;
}
} // namespace bridge
