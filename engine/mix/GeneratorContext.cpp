/*
 * Rebuilds the assigned project's mix from a playlist and a structure. The context listens to its
 * own two sources, so a change to either comes back as a call of generateNewMix, which trades the
 * new mix for the project's current one and keeps the old one as the retired mix. Taking over a
 * project goes the other way: its values are copied in without setting off a generation.
 */
#include "engine/mix/GeneratorContext.h"

#include "engine/mix/AssignedMixPlayer.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"

namespace kelvo::mix
{
GeneratorContext::GeneratorContext (AssignedMixPlayer& mixPlayer, audio::FileCachePool& pool,
                                    const musical::AudioFileLibrary& musicLibrary)
    : player (mixPlayer), fileCachePool (pool), library (musicLibrary)
{
    structure.addListener (this);
    playlist.addListener (this);
}

GeneratorContext::~GeneratorContext()
{
    playlist.removeListener (this);
    structure.removeListener (this);
    retiredMix.reset();
}

void GeneratorContext::generateNewMix()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    auto newMix = std::make_unique<Mix> (library, fileCachePool);

    if (structure.getNumIntervals() == 0 && playlist.size() > 0)
    {
        newMix->playlist.copyFrom (playlist, false);
        newMix->sortClips();
    }

    // A project that went away leaves nothing to generate for.
    auto* target = project.get();

    if (target == nullptr)
        return;

    // The project follows the new mix's changes, so edits of a generated mix are saved.
    auto replaced = target->exchangeLoadedMix (std::move (newMix));
    // Frees the mix retired before this one, while the mix just replaced stays alive, since the
    // player may still point to it until the switch below.
    retiredMix = std::move (replaced);

    if (retiredMix != nullptr && player.getAssignedMix() == retiredMix.get())
        player.assignMix (target->getLoadedMix());

    listeners.call ([] (Listener& l) { l.newMixGenerated(); });
}

void GeneratorContext::assignProject (Project* newProject)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    retiredMix.reset();
    project = newProject;

    if (newProject == nullptr)
        return;

    if (const auto* mix = newProject->getLoadedMix())
    {
        // Copied without a notification; otherwise playlistChanged would generate a mix over the
        // one just read.
        playlist.copyFrom (mix->playlist, false);
        structure.name.setValue (mix->structure.name.get(), structure.name.effectiveUndoManager());
    }
}

void GeneratorContext::changePlaylist (const Playlist& newPlaylist)
{
    playlist.copyFrom (newPlaylist, true);
}

void GeneratorContext::changeStructure (const Structure& newStructure)
{
    structure.name.setValue (newStructure.name.get(), structure.name.effectiveUndoManager());
    // The name alone starts nothing; this report reaches structureIntervalsAddedOrRemoved, which
    // generates.
    structure.notifyAddedOrRemoved();
}

Mix* GeneratorContext::latestMix() const
{
    auto* assigned = project.get();
    return assigned != nullptr ? assigned->getLoadedMix() : nullptr;
}
} // namespace kelvo::mix
