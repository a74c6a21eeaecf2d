/*
 * Lets C callers read and edit a structure and its intervals, and set or query what the engine's
 * mix generator works with. Handles are plain object addresses: for a null one the getters give a
 * neutral value and the setters do nothing. Each setter writes through the property's own
 * effective undo manager. An interval obtained from a structure stays the structure's, while one
 * built from XML belongs to the caller until it is freed. The mixGenerator functions act on the
 * current engine, so an engine has to exist before they are called.
 */
#include "engine/capi/CallerOwnedObjects.h"
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_timeline.h"

#include "engine/mix/GeneratorContext.h"
#include "engine/mix/Interval.h"
#include "engine/mix/Project.h"
#include "engine/mix/Structure.h"

#include "engine/system/AudioEngine.h"

#include <chrono>

using kelvo::mix::Interval;
using kelvo::mix::Intensity;
using kelvo::mix::Structure;

namespace
{
Structure* structureOf (StructureHandle handle) { return reinterpret_cast<Structure*> (handle); }
Interval* intervalOf (StructureIntervalHandle handle) { return reinterpret_cast<Interval*> (handle); }
StructureIntervalHandle handleOf (Interval* interval) { return reinterpret_cast<StructureIntervalHandle> (interval); }

constexpr int16_t maxIntensity = 5;
} // namespace

const char* structure_name (StructureHandle handle)
{
    const auto* structure = structureOf (handle);
    // The cached text is the one the caller borrows; it changes only with the name.
    return structure == nullptr ? "" : structure->name.get().toRawUTF8();
}

void structure_rename (StructureHandle handle, const char* name)
{
    auto* structure = structureOf (handle);
    if (structure == nullptr || name == nullptr)
        return;
    // When textFromCaller yields no text, the old name stays and nothing is written.
    if (const auto newName = kelvo::capi::textFromCaller (name))
        structure->name.setValue (*newName, structure->name.effectiveUndoManager());
}

int64_t structure_numIntervals (StructureHandle handle)
{
    const auto* structure = structureOf (handle);
    return structure == nullptr ? 0 : static_cast<int64_t> (structure->getNumIntervals());
}

StructureIntervalHandle structure_interval (StructureHandle handle, int64_t index)
{
    const auto* structure = structureOf (handle);
    // The sign is tested before the cast, so the unsigned comparison only ever sees real
    // positions. With 3 intervals, 0 to 2 are accepted.
    if (structure == nullptr || index < 0 || static_cast<uint64_t> (index) >= structure->getNumIntervals())
        return nullptr;
    // This is the address of the structure's own interval. It is not adopted for the caller,
    // unlike the result of structureInterval_fromStateXml.
    return handleOf (&structure->getInterval (static_cast<size_t> (index)));
}

const char* structureInterval_name (StructureIntervalHandle handle)
{
    const auto* interval = intervalOf (handle);
    // Borrowed in the same way as the text of structure_name: a caller who needs it beyond the
    // next rename has to copy it.
    return interval == nullptr ? "" : interval->name.get().toRawUTF8();
}

void structureInterval_rename (StructureIntervalHandle handle, const char* name)
{
    auto* interval = intervalOf (handle);
    if (interval == nullptr || name == nullptr)
        return;
    if (const auto newName = kelvo::capi::textFromCaller (name))
        interval->name.setValue (*newName, interval->name.effectiveUndoManager());
}

int16_t structureInterval_intensity (StructureIntervalHandle handle)
{
    const auto* interval = intervalOf (handle);
    return interval == nullptr ? 0 : static_cast<int16_t> (interval->intensity.get());
}

void structureInterval_setIntensity (StructureIntervalHandle handle, int16_t intensity)
{
    auto* interval = intervalOf (handle);
    if (interval == nullptr)
        return;
    interval->intensity.setValue (Intensity { intensity }, interval->intensity.effectiveUndoManager());
}

int16_t structureInterval_maxIntensity()
{
    return maxIntensity;
}

int64_t structureInterval_durationInSecs (StructureIntervalHandle handle)
{
    const auto* interval = intervalOf (handle);
    // Durations cross the interface as whole seconds in both directions, so a caller never sees a
    // fraction.
    return interval == nullptr ? 0 : static_cast<int64_t> (interval->durationSecs.get().count());
}

void structureInterval_setDurationInSecs (StructureIntervalHandle handle, int64_t seconds)
{
    auto* interval = intervalOf (handle);
    if (interval == nullptr)
        return;
    interval->durationSecs.setValue (std::chrono::seconds { seconds }, interval->durationSecs.effectiveUndoManager());
}

const char* structureInterval_stateXml (StructureIntervalHandle handle)
{
    const auto* interval = intervalOf (handle);
    // A null handle gives nullptr here, not the empty text of the name getters, so a caller has to
    // test the result before reading it.
    if (interval == nullptr)
        return nullptr;
    const auto state = interval->getState();
    return kelvo::capi::ownedStateXml (state);
}

StructureIntervalHandle structureInterval_fromStateXml (const char* xml, StructureHandle handle)
{
    auto* structure = structureOf (handle);
    if (structure == nullptr)
        return nullptr;

    const auto state = kelvo::capi::stateFromCaller (xml, Interval::typeId());
    // The structure supplies the undo context and is handed to the constructor, but no step here
    // puts the interval into its list. Adopting the interval before the handle goes out is what
    // lets structureInterval_free find it later.
    return handleOf (kelvo::capi::CallerOwnedObjects::adopt (new Interval (state, structure->getUndoContext(), *structure)));
}

void structureInterval_free (StructureIntervalHandle handle)
{
    // Goes through the registry that adopted the interval instead of deleting it directly, so
    // ownership is settled in one place.
    kelvo::capi::CallerOwnedObjects::free (intervalOf (handle));
}

void mixGenerator_assignProject (ProjectHandle project)
{
    // A null project is passed on to the context, whereas the playlist and structure functions
    // below ignore null because their context calls take references.
    kelvo::capi::currentEngine()->generatorContext.assignProject (reinterpret_cast<kelvo::mix::Project*> (project));
}

void mixGenerator_changePlaylist (PlaylistHandle playlist)
{
    if (playlist != nullptr)
        kelvo::capi::currentEngine()->generatorContext.changePlaylist (*reinterpret_cast<kelvo::mix::Playlist*> (playlist));
}

void mixGenerator_changeStructure (StructureHandle structure)
{
    if (const auto* given = structureOf (structure))
        kelvo::capi::currentEngine()->generatorContext.changeStructure (*given);
}

MixHandle mixGenerator_latestMix()
{
    // latestMix() returns a pointer, so the handle is null whenever that pointer is. The two
    // getters below take the address of a reference and have no such case.
    return reinterpret_cast<MixHandle> (kelvo::capi::currentEngine()->generatorContext.latestMix());
}

PlaylistHandle mixGenerator_playlist()
{
    return reinterpret_cast<PlaylistHandle> (&kelvo::capi::currentEngine()->generatorContext.getPlaylist());
}

StructureHandle mixGenerator_structure()
{
    return reinterpret_cast<StructureHandle> (&kelvo::capi::currentEngine()->generatorContext.getStructure());
}
