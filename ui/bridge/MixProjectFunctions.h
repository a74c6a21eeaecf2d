#pragma once

#include "ui/bridge/Bound.h"
#include "ui/bridge/Handle.h"

#include <QString>

#include <optional>

namespace bridge
{
/** The mix project functions of the engine, bound together when the object is made: a missing
    export fails the whole object at once (`EngineSymbolMissing` naming it) rather than one call
    later. One object for the process (`shared`), made by its first caller and never torn down.
    GUI thread; texts the functions return belong to the engine. */
class MixProjectFunctions
{
public:
    /** Binds all eleven functions now; throws EngineSymbolMissing for the first one missing. */
    MixProjectFunctions();

    /** The process's object, made on first use (a failure propagates, and the next call tries
        again). */
    static MixProjectFunctions& shared();

    Bound<decltype (&::mixProject_isValid)> isValid = MIXWELL_BINDING (mixProject_isValid);
    Bound<decltype (&::mixProject_name)> name = MIXWELL_BINDING (mixProject_name);
    Bound<decltype (&::mixProject_renameTo)> renameTo = MIXWELL_BINDING (mixProject_renameTo);
    Bound<decltype (&::mixProject_mixFilePath)> mixFilePath = MIXWELL_BINDING (mixProject_mixFilePath);
    Bound<decltype (&::mixProject_durationSecs)> durationSecs = MIXWELL_BINDING (mixProject_durationSecs);
    Bound<decltype (&::mixProject_hasMissingSongs)> hasMissingSongs = MIXWELL_BINDING (mixProject_hasMissingSongs);
    Bound<decltype (&::mixProject_loadMix)> loadMix = MIXWELL_BINDING (mixProject_loadMix);
    Bound<decltype (&::mixProject_loadedMix)> loadedMix = MIXWELL_BINDING (mixProject_loadedMix);
    Bound<decltype (&::mixProject_unloadMix)> unloadMix = MIXWELL_BINDING (mixProject_unloadMix);
    Bound<decltype (&::mixProject_numSongs)> numSongs = MIXWELL_BINDING (mixProject_numSongs);
    Bound<decltype (&::mixProject_song)> song = MIXWELL_BINDING (mixProject_song);
};

/** The mix the project has loaded, or none. GUI thread. */
std::optional<Handle<MixHandle>> loadedMixOf (Handle<ProjectHandle> project);

/** The project's name, decoded; the engine keeps the text. GUI thread. */
QString projectName (Handle<ProjectHandle> project);
} // namespace bridge
