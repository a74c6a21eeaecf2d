/*
 * Gives access to the project library, to single projects and to their mixes, using handles that
 * are the objects' own addresses. The addresses are not looked up, so a handle must not be used
 * once its project is deleted or its mix unloaded. A project can be known without its mix being
 * loaded, and some answers depend on which is the case. Deleting and unloading also keep the mix
 * player and the engine's loadedProject in step, since both may refer to what is going away.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_projects.h"

#include "engine/library/AnnotatedAudioFile.h"
#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"

using kelvo::AudioEngine;
using kelvo::mix::Mix;
using kelvo::mix::Project;

namespace
{
// These three casts must mirror each other: a handle made from a Project can only be turned back
// into a Project, never into a Mix.
Project* projectOf (ProjectHandle handle) { return reinterpret_cast<Project*> (handle); }
ProjectHandle handleOf (Project* project) { return reinterpret_cast<ProjectHandle> (project); }
MixHandle handleOf (Mix* mix) { return reinterpret_cast<MixHandle> (mix); }

AudioEngine* engine() { return kelvo::capi::currentEngine(); }

// Both list numbers the UI knows select the one project list.
bool isProjectList (int32_t list) { return list == 0 || list == 1; }

bool isAvailable (const kelvo::musical::AnnotatedAudioFile* song)
{
    // The null test has to stay first, as the other two use the song. A file on disk is not
    // enough: a song that is still light counts as unavailable.
    return song != nullptr && song->existsOnDisk() && ! song->isLight();
}
} // namespace

int64_t mixProjectLibrary_numProjects (int32_t list)
{
    auto* e = engine();
    // Any list number other than 0 or 1 reports 0 projects, even when the library has some.
    return e != nullptr && isProjectList (list) ? static_cast<int64_t> (e->projectLibrary.size()) : 0;
}

ProjectHandle mixProjectLibrary_project (int32_t list, int64_t index)
{
    auto* e = engine();
    // A negative index is rejected before the cast to size_t, which would turn -1 into a huge
    // position.
    if (e == nullptr || ! isProjectList (list) || index < 0)
        return nullptr;
    return handleOf (e->projectLibrary.getProject (static_cast<size_t> (index)));
}

void mixProjectLibrary_sort()
{
    // This changes the order that mixProjectLibrary_project indexes, so an index obtained earlier
    // may name another project afterwards.
    if (auto* e = engine())
        e->projectLibrary.sortByLastModifiedDate();
}

ProjectHandle mixProjectLibrary_createNewProject (const char* name)
{
    auto* e = engine();
    const auto typedName = kelvo::capi::textFromCaller (name);
    // Without a usable name nothing is created and the caller gets null.
    if (e == nullptr || ! typedName.has_value())
        return nullptr;
    return handleOf (&e->projectLibrary.createNewProject (*typedName));
}

ProjectHandle mixProjectLibrary_duplicateProject (ProjectHandle project)
{
    auto* e = engine();
    if (e == nullptr || project == nullptr)
        return nullptr;
    return handleOf (e->projectLibrary.duplicateProject (*projectOf (project), e->musicLibrary));
}

// After a successful delete the handle's address is only compared with loadedProject, never
// followed. If the delete does not succeed, loadedProject keeps its value.
void mixProjectLibrary_deleteProject (ProjectHandle project)
{
    auto* e = engine();
    if (e == nullptr || project == nullptr)
        return;

    // A deleted project can never be given to the player again, so the player forgets it; an
    // unload of it is then no longer refused.
    if (e->projectLibrary.deleteProject (*projectOf (project), &e->mixPlayer) && e->loadedProject == projectOf (project))
        e->loadedProject = nullptr;
}

const char* mixProject_name (ProjectHandle project)
{
    return project != nullptr ? projectOf (project)->getName().toRawUTF8() : "";
}

const char* mixProject_mixFilePath (ProjectHandle project)
{
    return project != nullptr ? projectOf (project)->getMixFile().getFullPathName().toRawUTF8() : "";
}

bool mixProject_isValid (ProjectHandle project) { return project != nullptr && projectOf (project)->isValid(); }

double mixProject_durationSecs (ProjectHandle project)
{
    return project != nullptr ? projectOf (project)->getDurationSecs().count() : 0.0;
}

int64_t mixProject_numSongs (ProjectHandle project)
{
    return project != nullptr ? static_cast<int64_t> (projectOf (project)->getNumSongs()) : 0;
}

SongInfo mixProject_song (ProjectHandle project, int64_t index)
{
    if (project == nullptr || index < 0)
        return kelvo::capi::noSongInfo();
    return kelvo::capi::songInfoRecordOf (projectOf (project)->getSong (static_cast<size_t> (index)));
}

bool mixProject_hasMissingSongs (ProjectHandle project)
{
    if (project == nullptr)
        return false;

    const auto& p = *projectOf (project);

    // With a mix loaded, its clips alone decide and the project's own song list is not consulted.
    if (const auto* mix = p.getLoadedMix())
    {
        for (const auto& clip : mix->clipSequence.getClips())
        {
            const auto& song = clip->getSource();
            // A clip also counts as incomplete when the song itself is present but some of its
            // stems are missing.
            if (! isAvailable (song.get()) || song->hasMissingStems())
                return true;
        }
        return false;
    }

    // Without a mix only the songs themselves are tested, not their stems. An empty list means
    // nothing is missing.
    for (const auto& song : p.getLightAudioFiles())
        if (! isAvailable (song.get()))
            return true;

    return false;
}

MixHandle mixProject_loadMix (ProjectHandle project)
{
    auto* e = engine();
    if (e == nullptr || project == nullptr)
        return nullptr;
    // Loading needs the engine's music library, hence the engine check that mixProject_loadedMix
    // does without.
    return handleOf (projectOf (project)->loadMix (e->musicLibrary));
}

MixHandle mixProject_loadedMix (ProjectHandle project)
{
    // Only reports the mix that is there and never triggers a load; null means none is loaded.
    return project != nullptr ? handleOf (projectOf (project)->getLoadedMix()) : nullptr;
}

void mixProject_unloadMix (ProjectHandle project, bool force)
{
    auto* e = engine();
    if (e == nullptr || project == nullptr)
        return;

    auto& p = *projectOf (project);
    auto* mix = p.getLoadedMix();

    // Unless forced, the project recorded as loaded in the player keeps its mix. With no mix there
    // is nothing to release, forced or not.
    if ((! force && e->loadedProject == &p) || mix == nullptr)
        return;

    // The audio thread must be off the mix before it is destroyed, and the player must not be
    // left holding a project without a mix.
    if (e->mixPlayer.getAssignedMix() == mix)
        e->mixPlayer.assignMix (nullptr);
    if (e->loadedProject == &p)
        e->loadedProject = nullptr;

    // An export still reading this mix has to end while the mix exists; after unloadMix the
    // reference would be dangling.
    e->endExportOf (*mix);
    p.unloadMix();
}

void mixProject_renameTo (ProjectHandle project, const char* name)
{
    if (project == nullptr)
        return;
    // If textFromCaller yields no value the project keeps its name. No engine is needed here,
    // unlike when creating a project.
    if (const auto newName = kelvo::capi::textFromCaller (name))
        projectOf (project)->renameTo (*newName);
}
