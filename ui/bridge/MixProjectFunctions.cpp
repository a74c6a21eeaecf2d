/*
 * Binds the project functions in one constructor and wraps two of them for callers, turning a null
 * mix handle into an empty optional and engine text into a QString. Both wrappers go through the
 * shared object, so the first call to either may do the binding and can throw.
 */
#include "ui/bridge/MixProjectFunctions.h"

#include "ui/bridge/EngineText.h"


namespace bridge
{
MixProjectFunctions::MixProjectFunctions()
{
    isValid.require();
    name.require();
    renameTo.require();
    mixFilePath.require();
    durationSecs.require();
    hasMissingSongs.require();
    loadMix.require();
    loadedMix.require();
    unloadMix.require();
    numSongs.require();
    song.require();
}

MixProjectFunctions& MixProjectFunctions::shared()
{
    // Made under the function-local static's guard; a constructor that throws leaves it unmade.
    static MixProjectFunctions functions;
    return functions;
}

std::optional<Handle<MixHandle>> loadedMixOf (Handle<ProjectHandle> project)
{
    const auto mix = MixProjectFunctions::shared().loadedMix (project);
    if (mix.isNull())
        return std::nullopt;
    return mix;
}

QString projectName (Handle<ProjectHandle> project)
{
    return borrowedText (MixProjectFunctions::shared().name (project));
}
} // namespace bridge
