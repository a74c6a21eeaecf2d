#pragma once

// Fixtures of the mix-document tests: a mix over a real library and file cache pool, songs
// backed by small WAV files, clip nodes as the C interface would cue them, and listeners that
// record what they hear.

#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/BeatMap.h"
#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace kelvo::testing
{
inline juce::Range<units::Beats> beats (double start, double end)
{
    return { units::Beats { start }, units::Beats { end } };
}

/** Counts every mix notification and logs their order. */
struct MixEvents : mix::Mix::Listener
{
    void mixIntervalsAddedOrRemoved (const mix::Mix&) override { log.push_back ("intervals"); }
    void mixIntervalRangesChanged (const mix::Mix&) override { log.push_back ("intervalRanges"); }
    void mixClipsAddedOrRemoved (const mix::Mix&) override { log.push_back ("clips"); }
    void mixClipPlayRangesChanged (const mix::Mix&) override { log.push_back ("playRanges"); }
    void mixTimelineChanged (const mix::Mix&) override { log.push_back ("timeline"); }

    int count (const std::string& event) const { return static_cast<int> (std::count (log.begin(), log.end(), event)); }

    std::vector<std::string> log;
};

/** Records the player calls of a clip into a shared log, checking that each arrives with the
    clip's playback lock held. */
struct PlayerEvents : mix::Clip::PlayerListener
{
    explicit PlayerEvents (std::vector<std::string>& logToFill) : log (logToFill) {}

    void mixClipRangeOnMixChanged (const mix::Clip& clip, bool resetPlayers) override
    {
        add (clip, resetPlayers ? "range reset" : "range keep");
    }
    void mixClipMasterTempoChanged (const mix::Clip& clip) override { add (clip, "masterTempo"); }
    void mixClipAudioClipChanged (const mix::Clip& clip) override { add (clip, "audioClip"); }
    void mixClipStemPlaybackChanged (const mix::Clip& clip) override { add (clip, "stems"); }

    void add (const mix::Clip& clip, const std::string& event)
    {
        // Held by the caller: another thread cannot take it.
        const auto locked = ! std::async (std::launch::async, [&clip] {
                                  const auto taken = clip.playbackLock.try_lock();

                                  if (taken)
                                      clip.playbackLock.unlock();

                                  return taken;
                              }).get();

        log.push_back (locked ? "player: " + event : "player (unlocked!): " + event);
    }

    std::vector<std::string>& log;
};

struct ClipEvents : mix::Clip::Listener
{
    explicit ClipEvents (std::vector<std::string>& logToFill) : log (logToFill) {}
    void mixClipChanged (mix::Clip&) override { log.push_back ("clip changed"); }
    std::vector<std::string>& log;
};

/** A forwarder the clip owns; tells a flag when it is destroyed. */
struct OwnedClipForwarder : core::OwnedListener<mix::Clip::Listener>
{
    OwnedClipForwarder (bool& destroyedFlag, int& callCount) : destroyed (destroyedFlag), calls (callCount) {}
    ~OwnedClipForwarder() override { destroyed = true; }
    void mixClipChanged (mix::Clip&) override { ++calls; }
    bool& destroyed;
    int& calls;
};

/** What a song of the fixture is made with. */
struct SongSpec
{
    juce::String name = "song";
    double seconds = 40.0;
    double bpm = 120.0;
    bool inLibrary = true;
    std::optional<musical::LoudnessSummary> loudness = musical::LoudnessSummary { -12.0f, -10.0f, -3.0f };
};

/** A mix over a real library and pool, with songs written as WAV files into a temp folder. */
class MixFixture
{
public:
    MixFixture() : pool (formats), mix (std::make_unique<mix::Mix> (library, pool)) {}

    /** An analysed library song (beat map, loudness, phrases) over a new WAV file. */
    std::shared_ptr<musical::AnnotatedAudioFile> makeSong (const SongSpec& spec = {})
    {
        const auto file = folder.file (spec.name + ".wav");
        audiofixtures::writeWithJuce (file, audiofixtures::sine (220.0, 8000.0), 8000.0, 1,
                                      static_cast<int> (spec.seconds * 8000.0), 16);

        auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
        song->setArtistAndTitle ("Artist " + spec.name, "Title " + spec.name);
        song->setBeatMap (musical::BeatMap { units::Tempo { spec.bpm }, units::Seconds { 0.0 },
                                             units::Seconds { spec.seconds } });
        song->setLoudness (spec.loudness);
        song->setPhrases (musical::PhraseSequence {});

        if (spec.inLibrary)
        {
            const juce::ScopedLock sl (library.lock);
            library.userFiles.push_back (song);
        }

        return song;
    }

    /** A "MixClip" node as a cued song has it: range, lane, and an "AudioClip" with bounds, the
        song's "SourceFile" and a one-region "LocalBeatMap". */
    static juce::ValueTree clipNode (const musical::AnnotatedAudioFile* song, juce::Range<units::Beats> range,
                                     juce::Range<double> boundsSecs, int lane = 0, double gridBpm = 120.0)
    {
        juce::ValueTree node { "MixClip" };
        node.setProperty ("rangeOnMix", core::VarConverter<juce::Range<units::Beats>>::toVar (range), nullptr);
        node.setProperty ("lane", lane, nullptr);

        juce::ValueTree audioClip { audio::Clip::ID };
        audioClip.setProperty ("bounds", core::VarConverter<juce::Range<double>>::toVar (boundsSecs), nullptr);

        if (song != nullptr)
        {
            juce::ValueTree sourceFile { "SourceFile" };
            sourceFile.setProperty ("id", musical::AnnotatedAudioFile::identifierFromURL (song->getURL()), nullptr);
            sourceFile.setProperty ("light", true, nullptr);
            sourceFile.setProperty ("artist", song->artist(), nullptr);
            sourceFile.setProperty ("title", song->title(), nullptr);
            audioClip.appendChild (sourceFile, nullptr);
        }

        if (gridBpm > 0.0)
        {
            juce::ValueTree grid { "LocalBeatMap" };
            grid.setProperty ("tempo", gridBpm, nullptr);
            grid.setProperty ("originSecs", 0.0, nullptr);
            grid.setProperty ("totalDurationSecs", 600.0, nullptr);
            audioClip.appendChild (grid, nullptr);
        }

        node.appendChild (audioClip, nullptr);
        return node;
    }

    /** Builds a clip on such a node and adds it to the mix; returns it (the mix owns it). */
    mix::Clip& addClip (const musical::AnnotatedAudioFile* song, juce::Range<units::Beats> range,
                        juce::Range<double> boundsSecs = { 0.0, 8.0 }, int lane = 0)
    {
        auto clip = std::make_unique<mix::Clip> (clipNode (song, range, boundsSecs, lane), *mix);
        auto& added = *clip;
        mix->addClip (std::move (clip));
        return added;
    }

    /** A clip with no audio clip at all (a node without "AudioClip"). */
    mix::Clip& addBareClip (juce::Range<units::Beats> range, int lane = 0)
    {
        juce::ValueTree node { "MixClip" };
        node.setProperty ("rangeOnMix", core::VarConverter<juce::Range<units::Beats>>::toVar (range), nullptr);
        node.setProperty ("lane", lane, nullptr);
        auto clip = std::make_unique<mix::Clip> (node, *mix);
        auto& added = *clip;
        mix->addClip (std::move (clip));
        return added;
    }

    std::vector<juce::Range<units::Beats>> rangesOnLane (int lane) const
    {
        std::vector<juce::Range<units::Beats>> ranges;

        for (const auto& clip : mix->clipSequence.getClips())
            if (clip->lane.get() == lane)
                ranges.push_back (clip->rangeOnMix.get());

        return ranges;
    }

    std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> usedSongs() const { return mix->playlist.getSongs(); }

    juce::UndoManager& undo() { return mix->undoContext.undoManager; }

    TempFolder folder;
    audio::FormatManager formats;
    musical::AudioFileLibrary library { formats };
    audio::FileCachePool pool;
    std::unique_ptr<mix::Mix> mix;
};
} // namespace kelvo::testing
