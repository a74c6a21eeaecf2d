/*
 * Cues library songs onto a mix through mix_cueSong and checks the clip, the playlist, the undo
 * history and the listener calls that result. The fixture opens a fresh project mix and registers
 * a counting listener before a test begins, and removes it before the engine goes. Songs reach the
 * C call as records that carry just a handle, so they must be put into the engine's music library
 * first. Accepted cues are examined through the returned clip handle; refused ones must return
 * null and leave the mix as it was.
 */
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/capi/tests/FakeRuntime.h"

#include "engine/audio/Clip.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/system/AudioEngine.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <cmath>
#include <limits>
#include <memory>

namespace kelvo::testing
{
namespace
{
/** A mix of the engine's project library and WAV-backed library songs: 8 s at 120 BPM, so a
    grid of 16 beats from 0 s. */
class SongCueingTests : public FakeRuntimeEngineTest
{
protected:
    TempFolder folder;
    mix::Mix* mix = nullptr;
    MixHandle handle = nullptr;
    // Written by the listener through a reference, so it has to outlive the counter.
    int clipNotifications = 0;

    struct Counter : mix::Mix::Listener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void mixClipsAddedOrRemoved (const mix::Mix&) override { ++count; }
    };
    std::unique_ptr<Counter> counter;

    void SetUp() override
    {
        // The base set-up comes first because the project and music libraries used next belong to
        // its engine.
        FakeRuntimeEngineTest::SetUp();
        mix = engine().projectLibrary.createNewProject ("Cues").loadMix (engine().musicLibrary);
        ASSERT_NE (mix, nullptr);
        handle = reinterpret_cast<MixHandle> (mix);
        counter = std::make_unique<Counter> (clipNotifications);
        // Added after the mix is loaded, so clips reported during loading would not be counted.
        mix->addListener (counter.get());
    }

    void TearDown() override
    {
        // The listener must be gone before the base class takes down the engine whose project
        // library holds the mix.
        mix->removeListener (counter.get());
        FakeRuntimeEngineTest::TearDown();
    }

    // The defaults give a mono file of 8 * 44100 = 352800 frames and a grid of 8 s at 120 BPM,
    // which is 16 beats. With writeFile false the song keeps its path and grid but has no file
    // behind it.
    std::shared_ptr<musical::AnnotatedAudioFile> makeSong (const juce::String& name, bool withGrid = true, bool writeFile = true)
    {
        const auto file = folder.file (name + ".wav");
        if (writeFile)
        {
            EXPECT_TRUE (audiofixtures::writeWithJuce (file, [] (int, juce::int64) { return 0.25f; }, 44100.0, 1, 8 * 44100));
        }
        auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
        song->setArtistAndTitle ("Artist", name);
        if (withGrid)
            song->setBeatMap (musical::BeatMap { units::Tempo { 120.0 }, units::Seconds { 0.0 }, units::Seconds { 8.0 } });
        song->setLight (false);
        // The library's lock guards its lists, so it is held while the song is added. The shared
        // pointer stored there also keeps the raw handles of recordOf valid.
        const juce::ScopedLock lock (engine().musicLibrary.lock);
        engine().musicLibrary.userFiles.push_back (song);
        return song;
    }

    // Everything but the handle is zero, so a cue that succeeds with this record cannot have
    // relied on its title, artist or duration.
    static SongInfo recordOf (const std::shared_ptr<musical::AnnotatedAudioFile>& song)
    {
        SongInfo record {};
        record.song = reinterpret_cast<SongHandle> (song.get());
        return record;
    }

    // A clip handle is the clip's address, so callers have to rule out null before they use this.
    static mix::Clip& clipOf (MixClipHandle clip) { return *reinterpret_cast<mix::Clip*> (clip); }
};

TEST_F (SongCueingTests, TheSpanIsLimitedToTheSongsGridAndNeverNegative)
{
    struct Case
    {
        double length;
        double expectedBeats;
        double expectedEndSecs;
    };
    // A beat lasts 60 / 120 = 0.5 s. A request for 100 beats is cut to the grid's 16, ending at 8
    // s; 8 beats end at 4 s. Zero and negative lengths are accepted and give an empty clip rather
    // than a refusal.
    const Case cases[] { { 100.0, 16.0, 8.0 }, { 8.0, 8.0, 4.0 }, { 0.0, 0.0, 0.0 }, { -4.0, 0.0, 0.0 } };
    const auto song = makeSong ("long");

    for (const auto& c : cases)
    {
        // The four cues go to the same beat and lane of one mix, so this also shows that a clip
        // already there does not stop a cue.
        auto* cued = mix_cueSong (handle, recordOf (song), timeSpan_create (32.0, c.length), 1);
        ASSERT_NE (cued, nullptr) << c.length;
        const auto& clip = clipOf (cued);

        EXPECT_EQ (clip.rangeOnMix.get().getStart().count(), 32.0) << c.length;
        EXPECT_EQ (clip.rangeOnMix.get().getLength().count(), c.expectedBeats) << c.length;
        EXPECT_EQ (clip.lane.get(), 1);
        EXPECT_EQ (clip.autoGain.get(), -1);
        EXPECT_TRUE (clip.masterTempoOn.get());
        ASSERT_NE (clip.getAudioClip(), nullptr);
        // These bounds are seconds within the song, whereas rangeOnMix is in beats on the mix.
        // Exact comparison works because half-second beats have exact binary values.
        EXPECT_EQ (clip.getAudioClip()->getBounds(), juce::Range<double> (0.0, c.expectedEndSecs)) << c.length;
        EXPECT_EQ (clip.getAudioClipBoundsInBeats().getLength().count(), c.expectedBeats) << c.length;
        EXPECT_NE (clip.getAudioClip()->getFileCache(), nullptr);
        // Both marker nodes have to be there for the empty clips as well.
        EXPECT_TRUE (clip.getState().getChildWithName ("Start").isValid());
        EXPECT_TRUE (clip.getState().getChildWithName ("End").isValid());
    }
}

TEST_F (SongCueingTests, TwoCuesMakeTwoClipsOfOneUsedSongAndOneUndoRemovesTheLast)
{
    const auto song = makeSong ("twice");
    auto* first = mix_cueSong (handle, recordOf (song), timeSpan_create (0.0, 16.0), 0);
    // Starts a new undo step between the cues. Without it both would share one transaction, and
    // the single undo below would take away both clips.
    mix->undoContext.undoManager.beginNewTransaction();
    auto* second = mix_cueSong (handle, recordOf (song), timeSpan_create (16.0, 16.0), 0);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    EXPECT_NE (clipOf (first).getUniqueId(), clipOf (second).getUniqueId());
    EXPECT_EQ (mix->clipSequence.getClips().size(), 2u);
    // The playlist lists a song once however many clips use it; here two clips share one entry.
    EXPECT_EQ (mix->playlist.getSongs().size(), 1u);
    // One call per cue so far; the undo below adds the third.
    EXPECT_EQ (clipNotifications, 2);

    mix->undoContext.undoManager.undo();
    ASSERT_EQ (mix->clipSequence.getClips().size(), 1u);
    // Compared by address: undoing the second cue must leave the first clip object in place, so a
    // handle the UI holds stays usable.
    EXPECT_EQ (mix->clipSequence.getClips().front().get(), &clipOf (first));
    EXPECT_EQ (clipNotifications, 3);
}

TEST_F (SongCueingTests, ARemovedSongAndASongWithoutItsFileStillCue)
{
    const auto removed = makeSong ("removed");
    {
        // Moves the song from one list to the other under the lock, so no reader finds it in
        // neither.
        auto& library = engine().musicLibrary;
        const juce::ScopedLock lock (library.lock);
        library.userFiles.erase (std::find (library.userFiles.begin(), library.userFiles.end(), removed));
        library.removedFiles.push_back (removed);
    }
    // The handle must still be found among the removed files; a lookup limited to userFiles would
    // refuse it.
    EXPECT_NE (mix_cueSong (handle, recordOf (removed), timeSpan_create (0.0, 8.0), 0), nullptr);

    // The length comes from the grid, so 8 beats are cued even though there is no audio to read;
    // what is absent is the clip's file cache.
    const auto missing = makeSong ("missing", true, false);
    auto* cued = mix_cueSong (handle, recordOf (missing), timeSpan_create (0.0, 8.0), 2);
    ASSERT_NE (cued, nullptr);
    ASSERT_NE (clipOf (cued).getAudioClip(), nullptr);
    EXPECT_EQ (clipOf (cued).getAudioClip()->getFileCache(), nullptr);
    EXPECT_EQ (clipOf (cued).rangeOnMix.get().getLength().count(), 8.0);
}

TEST_F (SongCueingTests, RefusedCuesChangeNothing)
{
    const auto good = makeSong ("good");
    const auto ungridded = makeSong ("ungridded", false);
    // A real song object that is in neither of the library's lists, so its address is valid but
    // unknown to the library.
    const musical::AnnotatedAudioFile stranger { juce::URL (folder.file ("stranger.wav")) };
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* name;
        SongInfo song;
        TimeSpan span;
        int64_t lane;
    };
    // The non-finite spans are refused here, while finite lengths out of range are clamped in the
    // span test above. Lanes 7 and -1 are refused; the other tests use lanes 0 to 2 with success.
    const Case cases[] {
        { "no grid", recordOf (ungridded), timeSpan_create (0.0, 8.0), 0 },
        { "unknown song", { 0, nullptr, nullptr, 0.0, reinterpret_cast<SongHandle> (const_cast<musical::AnnotatedAudioFile*> (&stranger)) },
          timeSpan_create (0.0, 8.0), 0 },
        { "no song", SongInfo {}, timeSpan_create (0.0, 8.0), 0 },
        { "lane 7", recordOf (good), timeSpan_create (0.0, 8.0), 7 },
        { "lane -1", recordOf (good), timeSpan_create (0.0, 8.0), -1 },
        { "NaN start", recordOf (good), timeSpan_create (nan, 8.0), 0 },
        { "infinite length", recordOf (good), timeSpan_create (0.0, std::numeric_limits<double>::infinity()), 0 },
    };

    for (const auto& c : cases)
    {
        // The cases share one mix, so a trace left by an earlier refusal would also fail the later
        // ones. The saved state is checked besides the live lists, because either could change
        // without the other.
        EXPECT_EQ (mix_cueSong (handle, c.song, c.span, c.lane), nullptr) << c.name;
        EXPECT_TRUE (mix->clipSequence.getClips().empty()) << c.name;
        EXPECT_TRUE (mix->playlist.getSongs().empty()) << c.name;
        EXPECT_EQ (mix->state.getChildWithName ("MixClips").getNumChildren(), 0) << c.name;
    }
    // Zero calls in total also rules out a clip that was added and then taken back.
    EXPECT_EQ (clipNotifications, 0);
    EXPECT_EQ (mix_cueSong (nullptr, recordOf (good), timeSpan_create (0.0, 8.0), 0), nullptr);
}
} // namespace
} // namespace kelvo::testing
