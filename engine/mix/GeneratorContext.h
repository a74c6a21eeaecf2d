#pragma once

#include "engine/core/OwnedListenerList.h"
#include "engine/library/Playlist.h"
#include "engine/mix/Structure.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kelvo::audio
{
class FileCachePool;
}

namespace kelvo::musical
{
class AudioFileLibrary;
}

namespace kelvo::mix
{
class AssignedMixPlayer;
class Mix;
class Project;

/** The mix generator: whenever its playlist changes or its structure reports intervals added
    or removed, it builds a new mix, puts it into the assigned project in place of the
    project's mix, switches the mix player over when it played the replaced mix, and tells its
    listeners. The replaced mix is kept until the next generation or project assignment. The
    engine has one. Message thread only. */
class GeneratorContext : public Structure::Listener,
                         public Playlist::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void newMixGenerated() {}
    };

    /** All three references outlive the context. */
    GeneratorContext (AssignedMixPlayer& player, audio::FileCachePool& fileCachePool,
                      const musical::AudioFileLibrary& library);

    /** Deletes the retired mix and the owned listeners; tells nobody. */
    ~GeneratorContext() override;

    GeneratorContext (const GeneratorContext&) = delete;
    GeneratorContext& operator= (const GeneratorContext&) = delete;

    /** Builds a mix (the playlist's songs when the structure has no intervals) and installs it
        in the assigned project, which saves it after its next change. Without a live project
        the mix is dropped and nothing else happens. */
    void generateNewMix();

    /** Holds the project (or none) weakly, deletes the retired mix and, when the project has a
        loaded mix, takes that mix's songs and structure name, generating nothing. */
    void assignProject (Project* project);

    /** Takes the playlist's name and songs, which generates a mix. */
    void changePlaylist (const Playlist& newPlaylist);

    /** Takes the structure's name and generates a mix. */
    void changeStructure (const Structure& newStructure);

    /** The assigned project's loaded mix; null without a live project. The project owns it. */
    Mix* latestMix() const;

    /** The mix the last generation replaced, or null; the context owns it. */
    const Mix* getRetiredMix() const noexcept { return retiredMix.get(); }

    Playlist& getPlaylist() noexcept { return playlist; }
    Structure& getStructure() noexcept { return structure; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    void structureIntervalRangeOnMixChanged (Structure&) override {}
    void structureIntervalsAddedOrRemoved (Structure&) override { generateNewMix(); }
    void playlistChanged (const Playlist&) override { generateNewMix(); }

    AssignedMixPlayer& player;
    audio::FileCachePool& fileCachePool;
    const musical::AudioFileLibrary& library;
    Playlist playlist { "Empty Playlist" };
    Structure structure { "Structure", nullptr };
    juce::ListenerList<Listener> listeners;

public:
    /** Owns the change forwarders that the C interface registers. */
    core::OwnedListenerList<Listener> ownedListeners { listeners };

private:
    juce::WeakReference<Project> project;
    std::unique_ptr<Mix> retiredMix;
};
} // namespace kelvo::mix
