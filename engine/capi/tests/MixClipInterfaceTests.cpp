/*
 * Exercises the C functions that act on a mix clip by building real clips in a mix, calling the
 * functions through handles, and checking both the results and the C++ objects behind them. The
 * tests share one fixture class, whose SetUp makes a fresh project mix on the engine; helpers then
 * add a songless clip or one whose thumbnail has finished loading. State is often changed on the
 * C++ side and read through the C side, or the reverse. Results that arrive through the message
 * loop, such as a loaded thumbnail, need pumpUntil before they can be checked. Expected numbers
 * rest on a 120 BPM grid, half a second per beat, unless a test sets another tempo.
 */
#include "engine/capi/tests/FakeRuntime.h"
#include "engine/capi/tests/ProjectMix.h"

#include "engine/capi/kelvo_mix_clip.h"
#include "engine/capi/kelvo_value_records.h"

#include "engine/audio/WaveformThumbnail.h"
#include "engine/core/VarConverter.h"
#include "engine/library/BeatMap.h"
#include "engine/mix/Mix.h"
#include "engine/mix/tests/MixTestSupport.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

namespace kelvo::testing
{
namespace
{
// The value is the level the thumbnail tests expect back: a song made with 0.5 shows a peak near
// 0.5. Without a loudness the song carries no measurement, so tests of automatic gain must pass
// one.
MixSongSpec songSpec (const juce::String& name, float value = 0.25f, double seconds = 8.0,
                      std::optional<musical::LoudnessSummary> loudness = std::nullopt)
{
    MixSongSpec spec;
    spec.name = name;
    spec.value = value;
    spec.seconds = seconds;
    spec.loudness = loudness;
    return spec;
}

// A handle is the clip's own address in another type, so casting it back gives the same object. It
// owns nothing and is valid only while the clip lives.
MixClipHandle handleOf (mix::Clip& clip) { return reinterpret_cast<MixClipHandle> (&clip); }

/** A clip node without a song: no file, and a local grid only when gridBpm is above 0. */
juce::ValueTree songlessNode (int lane, double gridBpm)
{
    // At 120 BPM the 8 beats on the mix match the 4 seconds of bounds exactly; tests of lengths
    // and bounds rely on that pairing.
    return MixFixture::clipNode (nullptr, beatRange (0.0, 8.0), { 0.0, 4.0 }, lane, gridBpm);
}

class MixClipInterfaceTest : public FakeRuntimeEngineTest
{
protected:
    // Held in an optional because the mix needs the engine, which is asked for only once the base
    // class has been set up.
    std::optional<ProjectMix> f;

    void SetUp() override
    {
        // The base set-up has to come first: the next line passes engine() to the mix.
        FakeRuntimeEngineTest::SetUp();
        f.emplace (engine());
    }

    mix::Clip& addSongless (int lane, double gridBpm)
    {
        // The clip is built against the mix it is about to join, then handed over. The mix owns it
        // from there, and callers get only a reference.
        auto clip = std::make_unique<mix::Clip> (songlessNode (lane, gridBpm), *f->mix);
        // Taken before the move, since the unique_ptr is empty once addClip has been given the
        // clip.
        auto& added = *clip;
        f->mix->addClip (std::move (clip));
        return added;
    }

    /** A clip of a 4 s song on beats [0, 8), bounds [1, 3) s, its thumbnail loaded. */
    mix::Clip& loadedClip()
    {
        const auto song = f->makeSong (songSpec ("loaded", 0.5f, 4.0));
        auto& clip = f->addClip (*song, beatRange (0.0, 4.0), 0, juce::Range<double> { 1.0, 3.0 });
        // Turns automatic gain off for this clip, so that only the gain a test sets can scale the
        // peaks.
        clip.autoGain.setValue (0, nullptr);
        mixClip_startLoadingAudioThumbnail (handleOf (clip));
        auto* cache = clip.getAudioClip()->getFileCache().get();
        // Loading finishes while messages are pumped, so the thumbnail may be null at first and is
        // tested before use. EXPECT is used because a fatal ASSERT cannot appear in a function
        // that returns a value.
        EXPECT_TRUE (pumpUntil ([&] { return cache->getThumbnail() != nullptr && cache->getThumbnail()->isFullyLoaded(); }, 20000));
        return clip;
    }
};

// Keys come back in wheel notation whatever notation the tag used. The offset is rounded to whole
// semitones before transposing: 1.6 becomes 2 and lifts C to D, which reads 10B.
TEST_F (MixClipInterfaceTest, KeyIsTheSongKeyTransposedByTheRoundedPitchOffset)
{
    const struct
    {
        const char* songKey;
        float offset;
        const char* expected;
    } rows[] = {
        { "C", 1.6f, "10B" },   // D major
        { "C", -0.5f, "1B" },   // rounds away from zero to −1: B major
        { "Dm", 11.0f, "12A" }, // Dbm
        { "8A", 0.0f, "8A" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.songKey);
        // The expected key is part of the name, which gives each row a song of its own name.
        const auto song = f->makeSong (songSpec (juce::String ("key") + row.expected));
        song->setTaggedKey (musical::Key (row.songKey));
        auto& clip = f->addClip (*song, beatRange (0.0, 8.0));
        mixClip_setPitchOffset (handleOf (clip), row.offset);
        EXPECT_EQ (takeText (mixClip_key (handleOf (clip))), row.expected);
    }

    // With no song there is no key to transpose, and the result is empty text.
    EXPECT_EQ (takeText (mixClip_key (handleOf (addSongless (0, 120.0)))), "");
}

// The song's own key function and the clip's must agree in each row. A readable tag wins over the
// analysed key: Am gives 8A even though the analysis says C.
TEST_F (MixClipInterfaceTest, TheClipShowsTheKeyTheSongShows)
{
    const struct
    {
        const char* name;
        std::optional<const char*> tagged, analysed;
        const char* expected;
    } rows[] = {
        { "tagged over analysed", "Am", "C", "8A" },
        { "analysed alone", std::nullopt, "Em", "9A" },
        // A stored tag that cannot be read says nothing: the analysed key shows.
        { "unreadable tag", "H minor", "Em", "9A" },
        { "unreadable tag alone", "H minor", std::nullopt, "" },
        { "none", std::nullopt, std::nullopt, "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto song = f->makeSong (songSpec (juce::String ("shown ") + row.name));
        // Absent keys are set to nullopt explicitly, which is a different case from the row whose
        // tag is present but unreadable.
        song->setTaggedKey (row.tagged ? std::optional (musical::Key (*row.tagged)) : std::nullopt);
        song->setAnalysedKey (row.analysed ? std::optional (musical::Key (*row.analysed)) : std::nullopt);
        auto& clip = f->addClip (*song, beatRange (0.0, 8.0));

        EXPECT_STREQ (songInfo_key (reinterpret_cast<SongHandle> (song.get())), row.expected);
        EXPECT_EQ (takeText (mixClip_key (handleOf (clip))), row.expected);
    }
}

// The gain factor is linear in decibels, (60 + gain) / 60, not the usual power of ten. A target of
// -14 against a loudness of -12 asks for -2 dB, so the factor is 58 / 60.
TEST_F (MixClipInterfaceTest, GainRulesFollowTheSongLoudnessAndTheMix)
{
    const auto loud = f->makeSong (songSpec ("loud", 0.25f, 8.0, musical::LoudnessSummary { -12.0f, -12.0f, -3.0f }));
    // Differs from the other song only in the third loudness value, and that alone keeps automatic
    // gain from being enabled for its clip.
    const auto hot = f->makeSong (songSpec ("hot", 0.25f, 8.0, musical::LoudnessSummary { -12.0f, -12.0f, -0.5f }));
    auto& matched = f->addClip (*loud, beatRange (0.0, 8.0));
    auto& unmatched = f->addClip (*hot, beatRange (0.0, 8.0), 1);
    // Target and switch are set after the clips were added, so the clips must follow later changes
    // to the mix rather than a value taken when they joined.
    f->mix->targetLufs.setValue (-14.0f, nullptr);
    f->mix->autoGain.setValue (true, nullptr);

    EXPECT_TRUE (mixClip_autoGainEnabled (handleOf (matched)));
    EXPECT_FLOAT_EQ (mixClip_totalGain (handleOf (matched)), 58.0f / 60.0f);
    EXPECT_FALSE (mixClip_autoGainEnabled (handleOf (unmatched)));

    // Automatic gain has to be off first, so that the gains set in the loop decide the factor.
    mixClip_setAutoGainEnabled (handleOf (matched), false);
    // The formula is not clamped at either end: -60 gives 0, 6 gives 66 / 60 = 1.1, and -90 gives
    // -30 / 60 = -0.5.
    for (const auto& [gain, factor] : { std::pair { -60.0f, 0.0f }, std::pair { 6.0f, 1.1f }, std::pair { -90.0f, -0.5f } })
    {
        mixClip_changeGaindB (handleOf (matched), gain);
        EXPECT_FLOAT_EQ (mixClip_gaindB (handleOf (matched)), gain);
        EXPECT_NEAR (mixClip_totalGain (handleOf (matched)), factor, 1e-6f);
    }
}

// Three setters write through the mix's undo manager and one does not. A single undo therefore
// reverts deactivation, group and master tempo together, while stem mode stays on.
TEST_F (MixClipInterfaceTest, UndoableSettersJoinTheMixHistory)
{
    auto& clip = addSongless (0, 120.0);
    auto& undo = f->mix->undoContext.undoManager;
    // Starts a new transaction so that the undo below covers just the setters that follow, not the
    // adding of the clip.
    undo.beginNewTransaction();
    mixClip_changeDeactivated (handleOf (clip), true);
    mixClip_setGroupId (handleOf (clip), 7);
    mixClip_enableMasterTempo (handleOf (clip), false);
    mixClip_enableStemMode (handleOf (clip), true);   // not undoable
    EXPECT_TRUE (mixClip_deactivated (handleOf (clip)));
    EXPECT_EQ (mixClip_groupId (handleOf (clip)), 7);

    ASSERT_TRUE (undo.undo());
    EXPECT_FALSE (mixClip_deactivated (handleOf (clip)));
    // Only the departure from 7 is checked, so the test does not depend on which value stands for
    // no group.
    EXPECT_NE (mixClip_groupId (handleOf (clip)), 7);
    EXPECT_TRUE (mixClip_masterTempoEnabled (handleOf (clip)));
    EXPECT_TRUE (mixClip_stemModeEnabled (handleOf (clip)));
}

// Solo outranks mute on the clip's own lane: muted and soloed together still plays. A solo
// elsewhere silences the clip unless its own lane is soloed too, and deactivating the clip
// silences it whatever the lanes say.
TEST_F (MixClipInterfaceTest, SilencedByLaneMuteSoloOwnDeactivationAndAnyLaneOutsideTheMix)
{
    const struct
    {
        bool laneMute, laneSolo, otherSolo, deactivated;
        bool silenced;
    } rows[] = {
        { false, false, false, false, false }, { true, false, false, false, true }, { true, true, false, false, false },
        { false, false, true, false, true },   { false, true, true, false, false }, { false, false, false, true, true },
    };

    // One clip in lane 1 serves all rows. Each row sets all four inputs again, so nothing carries
    // over from the row before.
    auto& clip = addSongless (1, 120.0);
    for (const auto& row : rows)
    {
        f->mix->lanes[1].mute.setValue (row.laneMute, nullptr);
        f->mix->lanes[1].solo.setValue (row.laneSolo, nullptr);
        f->mix->lanes[2].solo.setValue (row.otherSolo, nullptr);
        mixClip_changeDeactivated (handleOf (clip), row.deactivated);
        EXPECT_EQ (mixClip_isSilenced (handleOf (clip)), row.silenced)
            << row.laneMute << row.laneSolo << row.otherSolo << row.deactivated;
    }

    // Stored projects may hold any lane: the player never renders lane 7 or −1.
    f->mix->lanes[2].solo.setValue (false, nullptr);
    // No lane is soloed or muted at this point and the new clips are active, so the lane index
    // alone must be what silences them.
    for (const auto lane : { 7, -1, 4 })
        EXPECT_TRUE (mixClip_isSilenced (handleOf (addSongless (lane, 120.0)))) << lane;
}

// Seconds on the mix come from beats and the clip's grid: 8 beats at 120 BPM last 4 s. Without a
// grid there is nothing to convert with, so lengths and peaks read as 0 and edits given in seconds
// are ignored.
TEST_F (MixClipInterfaceTest, ClipWithoutUsableTempoHasNoLengthInSecondsAndKeepsItsDuration)
{
    auto& withGrid = addSongless (0, 120.0);
    EXPECT_DOUBLE_EQ (mixClip_lengthOnMixInSecsAtSourceTempo (handleOf (withGrid)), 4.0);

    auto& withoutGrid = addSongless (1, 0.0);
    ASSERT_EQ (withoutGrid.getAudioClip()->getBeatMap(), nullptr);
    EXPECT_EQ (mixClip_lengthOnMixInSecsAtSourceTempo (handleOf (withoutGrid)), 0.0);
    // Two seconds cannot be turned into beats here, so the range must stay at 0 to 8 rather than
    // collapse to an empty one.
    mixClip_setPlayDurationInSecs (handleOf (withoutGrid), 2.0, true);
    const auto range = mixClip_rangeOnMixInBeats (handleOf (withoutGrid));
    EXPECT_EQ (range.start, 0.0);
    EXPECT_EQ (range.end, 8.0);
    EXPECT_EQ (mixClip_audioThumbnailPeakAmplitudeBeats (handleOf (withoutGrid), timeRange_create (0, 4), false, false), 0.0f);
}

// Starting a load must tolerate a clip that has no file behind it. The fill then reports 0 frames
// but still clears the buffer, here 2 frames of 2 floats, so a caller that ignores the count draws
// silence and not stale data.
TEST_F (MixClipInterfaceTest, LoadingThumbnailsOfAClipWithoutAFileCacheDoesNothing)
{
    auto& clip = addSongless (0, 120.0);
    ASSERT_EQ (clip.getAudioClip()->getFileCache(), nullptr);
    mixClip_startLoadingAudioThumbnail (handleOf (clip));
    float out[4] = { 9, 9, 9, 9 };
    EXPECT_EQ (mixClip_fillAudioThumbnailPeakFrameBeats (handleOf (clip), 0, 1, 2, true, true, out), 0);
    EXPECT_EQ (std::vector<float> (out, out + 4), std::vector<float> (4, 0.0f));
}

TEST_F (MixClipInterfaceTest, FillsWriteTheirLayoutsAndRefuseBadArguments)
{
    using Fill = int32_t (*) (MixClipHandle, double, double, int32_t, bool, bool, float*);
    // The three fills share one signature and differ in floats per frame, which lets the same
    // checks run over all of them.
    const struct
    {
        const char* name;
        Fill fill;
        int floatsPerFrame;
        bool loadedGivesFrames;   // the stem layout needs four stems
    } layouts[] = {
        { "plain", &mixClip_fillAudioThumbnailPeakFrameBeats, 2, true },
        { "multiband", &mixClip_fillMultibandAudioThumbnailPeakFrameBeats, 3, true },
        { "stems", &mixClip_fillStemAudioThumbnailPeakFrameBeats, 8, false },
    };

    auto& unloaded = addSongless (1, 120.0);
    auto& clip = loadedClip();
    constexpr int frames = 8;
    // Room for the widest layout, 8 floats for each of 8 frames, plus one more float that shows
    // whether a fill wrote past its end.
    std::vector<float> out (8 * frames + 1);

    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);
        // Floats the layout may touch: 16 for plain, 24 for multiband and 64 for stems. The float
        // at this index must keep its marker value.
        const auto used = static_cast<size_t> (layout.floatsPerFrame * frames);

        // Refused arguments return 0 and leave the buffer alone, unlike an unloaded clip, whose
        // buffer is cleared. Zero, negative, infinite and NaN beats per frame are refused, as are
        // a zero count and a null buffer.
        for (const auto& [beatsPerFrame, count, buffer] :
             { std::tuple { 0.0, frames, out.data() }, std::tuple { -1.0, frames, out.data() },
               std::tuple { std::numeric_limits<double>::infinity(), frames, out.data() },
               std::tuple { std::numeric_limits<double>::quiet_NaN(), frames, out.data() }, std::tuple { 0.5, 0, out.data() },
               std::tuple { 0.5, frames, static_cast<float*> (nullptr) } })
        {
            std::fill (out.begin(), out.end(), 9.0f);
            EXPECT_EQ (layout.fill (handleOf (clip), 0.0, beatsPerFrame, count, true, false, buffer), 0);
            EXPECT_EQ (out, std::vector<float> (out.size(), 9.0f));
        }

        // Nothing loaded: cleared, exactly the layout's floats, and 0.
        std::fill (out.begin(), out.end(), 9.0f);
        EXPECT_EQ (layout.fill (handleOf (unloaded), 0.0, 0.5, frames, true, true, out.data()), 0);
        EXPECT_EQ (std::vector<float> (out.begin(), out.begin() + used), std::vector<float> (used, 0.0f));
        EXPECT_EQ (out[used], 9.0f);

        std::fill (out.begin(), out.end(), 9.0f);
        // Created after the buffer is refilled and read straight after the fill, so it covers just
        // that call. A fill must not allocate.
        const AllocationCounter allocations;
        // Eight frames of one beat starting at beat -4 straddle the start of the bounds: frame i
        // begins at beat i - 4, so frame 4 is the first with sound.
        const auto written = layout.fill (handleOf (clip), -4.0, 1.0, frames, false, false, out.data());
        EXPECT_EQ (allocations.allocations(), 0u);
        EXPECT_EQ (out[used], 9.0f);
        // The loaded clip has no stems, so the stem fill reports 0 frames even though the song's
        // own thumbnail is ready.
        if (! layout.loadedGivesFrames)
        {
            EXPECT_EQ (written, 0);
            continue;
        }
        EXPECT_EQ (written, frames);
        // Beats −4 to 0 lie before the bound start (1 s) and stay zero; beats 0 to 4 (1 s to 3 s) hold 0.5.
        for (int i = 0; i < frames; ++i)
        {
            const auto* frame = out.data() + i * layout.floatsPerFrame;
            // Taking the largest float of a frame makes one check fit both layouts, whatever each
            // float in the frame holds.
            const auto peak = *std::max_element (frame, frame + layout.floatsPerFrame);
            if (i < 4)
                EXPECT_EQ (peak, 0.0f) << i;
            else
                EXPECT_GT (peak, 0.0f) << i;
        }
    }
}

// A gain of -30 dB gives a factor of 30 / 60 = 0.5, which turns the song's 0.5 into 0.25. The
// first flag applies that factor; with it false the peak stays at 0.5.
TEST_F (MixClipInterfaceTest, PlainFillScalesByTheGainFactor)
{
    auto& clip = loadedClip();
    mixClip_changeGaindB (handleOf (clip), -30.0f);
    float out[2] {};
    ASSERT_EQ (mixClip_fillAudioThumbnailPeakFrameBeats (handleOf (clip), 0.0, 1.0, 1, true, false, out), 1);
    // In the plain layout the second float of a frame holds the upper peak.
    EXPECT_NEAR (out[1], 0.25f, 0.03f);
    EXPECT_NEAR (mixClip_audioThumbnailPeakAmplitudeBeats (handleOf (clip), timeRange_create (0, 2), true, false), 0.25f, 0.03f);
    EXPECT_NEAR (mixClip_audioThumbnailPeakAmplitude (handleOf (clip), timeRange_create (0, 4), false, false), 0.5f, 0.05f);
}

// A clip made from XML has the given mix as its parent but is not added to it, so the caller must
// free it. The copy's XML is identical while its unique id differs, so the id is not carried by
// the XML.
TEST_F (MixClipInterfaceTest, StateXmlRoundTripsThroughAnOwnedClip)
{
    const auto song = f->makeSong (songSpec ("Café"));
    auto& clip = f->addClip (*song, beatRange (4.0, 12.0), 2);
    juce::ValueTree (clip.getState()).setProperty ("title", juce::String::fromUTF8 ("Café"), nullptr);
    const auto xml = takeText (mixClip_stateXml (handleOf (clip)));

    auto* copy = mixClip_fromStateXml (xml.c_str(), reinterpret_cast<MixHandle> (f->mix));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (takeText (mixClip_stateXml (copy)), xml);
    EXPECT_EQ (reinterpret_cast<mix::Clip*> (copy)->getState()["title"].toString(), juce::String::fromUTF8 ("Café"));
    EXPECT_NE (mixClip_uniqueId (copy), mixClip_uniqueId (handleOf (clip)));
    EXPECT_EQ (mixClip_laneIndex (copy), 2);
    EXPECT_EQ (mixClip_parentMix (copy), reinterpret_cast<MixHandle> (f->mix));
    mixClip_free (copy);
    // Freeing null is allowed and does nothing.
    mixClip_free (nullptr);

    // Unreadable XML still yields a handle, not null. Its state text is empty, and it has to be
    // freed like any other.
    auto* invalid = mixClip_fromStateXml ("<not xml", reinterpret_cast<MixHandle> (f->mix));
    ASSERT_NE (invalid, nullptr);
    EXPECT_EQ (takeText (mixClip_stateXml (invalid)), "");
    mixClip_free (invalid);
}

// The free call may come from any thread, but it only queues the destruction. The clip dies when
// the queue is drained on the UI thread, which is the test's own thread here.
TEST_F (MixClipInterfaceTest, FreeOffTheUiThreadDestroysTheClipOnTheUiThread)
{
    // The clip owns this listener and destroys it along with itself, so the destructor reveals
    // which thread the clip was destroyed on.
    struct ThreadRecorder final : core::OwnedListener<mix::Clip::Listener>
    {
        std::thread::id* destroyedOn;
        explicit ThreadRecorder (std::thread::id* where) : destroyedOn (where) {}
        ~ThreadRecorder() override { *destroyedOn = std::this_thread::get_id(); }
        void mixClipChanged (mix::Clip&) override {}
    };

    auto* clip = mixClip_fromStateXml (takeText (mixClip_stateXml (handleOf (addSongless (0, 120.0)))).c_str(),
                                       reinterpret_cast<MixHandle> (f->mix));
    // A default thread id stands for no thread, which lets the test tell "not destroyed yet" from
    // "destroyed somewhere". It must outlive the clip, because the listener writes through its
    // address.
    std::thread::id destroyedOn;
    reinterpret_cast<mix::Clip*> (clip)->ownedListeners.add (new ThreadRecorder (&destroyedOn));

    std::thread collector ([clip] { mixClip_free (clip); });
    // Joining ensures that the free call has returned before its effect is checked, and makes
    // reading destroyedOn free of a race.
    collector.join();
    EXPECT_EQ (destroyedOn, std::thread::id());
    // Exactly one queued job is run: the destruction of the clip.
    EXPECT_EQ (runtime.drain(), 1);
    EXPECT_EQ (destroyedOn, std::this_thread::get_id());
}

// The clip keeps a grid of its own, apart from the song's. The view edits the clip's grid, and the
// two copy functions move a grid one way or the other only when asked.
TEST_F (MixClipInterfaceTest, LocalGridViewEditsTheClipAndCopiesBetweenClipAndSong)
{
    const auto song = f->makeSong (songSpec ("grid", 0.25f, 16.0));
    auto& clip = f->addClip (*song, beatRange (0.0, 8.0));
    auto* view = mixClip_localBeatMap (handleOf (clip));
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (beatMap_bpm (view), 120.0);

    // An edit through the view is the clip's alone, and the player's conversions follow it.
    beatMap_changeBpm (view, 100.0);
    // 8 beats at 100 BPM last 8 * 60 / 100 = 4.8 s.
    EXPECT_DOUBLE_EQ (mixClip_lengthOnMixInSecsAtSourceTempo (handleOf (clip)), 4.8);
    EXPECT_EQ (song->beatMap()->tempoIfConstant().beatsPerMinute(), 120.0);
    // The handle stays the same across edits, and after the copies below the old view also reads
    // the new tempo, so callers may hold on to it.
    EXPECT_EQ (mixClip_localBeatMap (handleOf (clip)), view);

    mixClip_copyLocalPropertiesToSource (handleOf (clip));
    EXPECT_EQ (song->beatMap()->tempoIfConstant().beatsPerMinute(), 100.0);

    song->setBeatMap (musical::BeatMap (units::Tempo { 128.0 }, units::Seconds { 0.0 }, units::Seconds { 16.0 }));
    mixClip_copySourcePropertiesToLocal (handleOf (clip));
    EXPECT_EQ (beatMap_bpm (view), 128.0);

    // A song without a grid (not analysed yet) leaves the clip's grid as it is.
    song->setBeatMap (std::nullopt);
    mixClip_copySourcePropertiesToLocal (handleOf (clip));
    EXPECT_EQ (beatMap_bpm (view), 128.0);
    // The copy also works towards a song that has no grid, giving it the clip's.
    mixClip_copyLocalPropertiesToSource (handleOf (clip));
    ASSERT_TRUE (song->beatMap().has_value());
    EXPECT_EQ (song->beatMap()->tempoIfConstant().beatsPerMinute(), 128.0);

    // Saving writes one "LocalBeatMap" into the clip's "AudioClip" node, outside the history.
    auto& undo = f->mix->undoContext.undoManager;
    // Emptied first, so that canUndo afterwards speaks only for the two saves.
    undo.clearUndoHistory();
    mixClip_saveLocalPropertiesToClip (handleOf (clip));
    // The second save must replace the saved grid and not add another one beside it.
    mixClip_saveLocalPropertiesToClip (handleOf (clip));
    EXPECT_FALSE (undo.canUndo());
    const auto audioClipNode = clip.getState().getChildWithName ("AudioClip");
    int savedGrids = 0;
    for (const auto& child : audioClipNode)
        savedGrids += child.hasType ("LocalBeatMap") ? 1 : 0;
    EXPECT_EQ (savedGrids, 1);
    EXPECT_EQ (static_cast<double> (audioClipNode.getChildWithName ("LocalBeatMap")["tempo"]), 128.0);

    // No grid, no song: no view, and the copies and the save do nothing.
    auto& bare = addSongless (1, 0.0);
    EXPECT_EQ (mixClip_localBeatMap (handleOf (bare)), nullptr);
    // The whole state is compared as text, so that any node or property added by the three calls
    // would show.
    const auto before = bare.getState().toXmlString();
    mixClip_copySourcePropertiesToLocal (handleOf (bare));
    mixClip_copyLocalPropertiesToSource (handleOf (bare));
    mixClip_saveLocalPropertiesToClip (handleOf (bare));
    EXPECT_EQ (mixClip_localBeatMap (handleOf (bare)), nullptr);
    EXPECT_EQ (bare.getState().toXmlString(), before);
}

// Bounds are kept in both seconds and beats of the file. At 120 BPM, 1 to 3 s are beats 2 to 6.
// Moving them to 2.5 s keeps the 2 s length and gives 2.5 to 4.5 s, or beats 5 to 9.
TEST_F (MixClipInterfaceTest, BoundsMoveKeepingTheirLengthAndFollowTheirBeats)
{
    const auto song = f->makeSong (songSpec ("bounds", 0.25f, 16.0));
    auto& clip = f->addClip (*song, beatRange (0.0, 4.0), 0, juce::Range<double> { 1.0, 3.0 });
    // Reads the bounds anew at each call, so the same lambda serves before and after an edit.
    const auto secs = [&] { return std::pair { mixClip_boundsInSecs (handleOf (clip)).start, mixClip_boundsInSecs (handleOf (clip)).end }; };
    const auto beats = [&] { return std::pair { mixClip_boundsInBeats (handleOf (clip)).start, mixClip_boundsInBeats (handleOf (clip)).end }; };
    ASSERT_EQ (beats(), std::pair (2.0, 6.0));

    mixClip_moveBoundsToStartAt (handleOf (clip), 2.5);
    EXPECT_EQ (secs(), std::pair (2.5, 4.5));
    EXPECT_EQ (beats(), std::pair (5.0, 9.0));
    // A start that is not finite is ignored, and the bounds keep their last good position.
    for (const auto bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        mixClip_moveBoundsToStartAt (handleOf (clip), bad);
    EXPECT_EQ (secs(), std::pair (2.5, 4.5));

    // After the grid halves its tempo, the same beats lie twice as far into the file.
    beatMap_changeBpm (mixClip_localBeatMap (handleOf (clip)), 60.0);
    // Changing the tempo is followed by this explicit call, which works the seconds out from the
    // beats: beats 5 to 9 at one second each become 5 to 9 s.
    mixClip_setBoundsInSecsFromBoundsInBeats (handleOf (clip), false);
    EXPECT_EQ (secs(), std::pair (5.0, 9.0));
    EXPECT_EQ (beats(), std::pair (5.0, 9.0));

    auto& bare = addSongless (1, 0.0);
    const auto bareBounds = mixClip_boundsInSecs (handleOf (bare));
    // Without a grid, beats cannot be turned into seconds, so the stored bounds must survive.
    mixClip_setBoundsInSecsFromBoundsInBeats (handleOf (bare), true);
    EXPECT_EQ (mixClip_boundsInSecs (handleOf (bare)).end, bareBounds.end);
}

// The four states are separate: stems may be available while stem playback is off, and losing a
// stem file leaves the clip playable from its main file. A clip without a song reports false for
// all of them.
TEST_F (MixClipInterfaceTest, PlayabilityAndStemsFollowTheFilesOnDisk)
{
    auto spec = songSpec ("stems", 0.25f, 4.0);
    spec.stemValues = std::array<float, 4> { 0.1f, 0.2f, 0.4f, 0.8f };
    const auto song = f->makeSong (spec);
    auto& clip = f->addClip (*song, beatRange (0.0, 8.0));
    auto& bare = addSongless (1, 120.0);

    // The order is playable, stems available, stem playback enabled, stems missing; the tuples
    // below are read in that order.
    const auto states = [] (MixClipHandle handle) {
        return std::tuple { mixClip_isPlayable (handle), mixClip_areStemsAvailable (handle), mixClip_isStemPlaybackEnabled (handle),
                            mixClip_hasMissingStems (handle) };
    };
    EXPECT_EQ (states (handleOf (bare)), std::tuple (false, false, false, false));
    EXPECT_EQ (states (handleOf (clip)), std::tuple (true, true, false, false));
    mixClip_enableStemMode (handleOf (clip), true);
    EXPECT_EQ (states (handleOf (clip)), std::tuple (true, true, true, false));

    // With stem playback the thumbnails of all four stems count.
    EXPECT_FALSE (mixClip_isAudioThumbnailFullyLoaded (handleOf (clip)));
    mixClip_startLoadingAudioThumbnail (handleOf (clip));
    EXPECT_TRUE (pumpUntil ([&] { return mixClip_isAudioThumbnailFullyLoaded (handleOf (clip)); }, 20000));
    // Fatal on failure, because the checks after it read four stem peaks.
    ASSERT_EQ (clip.getStemCaches().size(), 4u);

    const auto peaks = mixClip_stemAudioThumbnailPeakAmplitudeBeats (handleOf (clip), timeRange_create (0, 4), false, false);
    const float expected[] = { 0.1f, 0.2f, 0.4f, 0.8f };
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR (peaks.peaks[k], expected[k], 0.02f) << k;
    mixClip_changeGaindB (handleOf (clip), -30.0f);
    mixClip_setAutoGainEnabled (handleOf (clip), false);
    // The gain factor of 0.5 applies to stems as well, so the last stem's 0.8 reads as 0.4.
    EXPECT_NEAR (mixClip_stemAudioThumbnailPeakAmplitudeBeats (handleOf (clip), timeRange_create (0, 4), true, false).peaks[3],
                 0.4f, 0.02f);
    // An empty range, and a clip without stems or without a grid, give zeros.
    for (const auto& [handle, range] : { std::pair { handleOf (clip), timeRange_create (2, 2) },
                                         std::pair { handleOf (bare), timeRange_create (0, 4) },
                                         std::pair { handleOf (addSongless (2, 0.0)), timeRange_create (0, 4) } })
    {
        const auto none = mixClip_stemAudioThumbnailPeakAmplitudeBeats (handle, range, false, true);
        EXPECT_EQ (std::vector<float> (none.peaks, none.peaks + 4), std::vector<float> (4, 0.0f));
    }

    // A lost stem: missing and not available.
    const auto drums = f->songFolder.file ("stems_stems").getChildFile (musical::stemTypeName (musical::allStemTypes()[1]) + ".wav");
    ASSERT_TRUE (drums.deleteFile());
    // The stem remembers whether its file exists, so it has to look again before the clip can see
    // the loss.
    song->stems()[1]->refreshExistsOnDisk();
    EXPECT_EQ (states (handleOf (clip)), std::tuple (true, false, false, true));
    // While separation is under way, absent stems are expected and are not reported as missing.
    song->setAnnotationStage (musical::AnnotationStage::stemSeparation);   // new stems on their way
    EXPECT_FALSE (mixClip_hasMissingStems (handleOf (clip)));
    song->setAnnotationStage (std::nullopt);
    EXPECT_FALSE (mixClip_isAudioThumbnailFullyLoaded (handleOf (bare)));
}

// The clip is created while its file is away and must pick the file up later without being
// rebuilt. The tempo of 100 set in between is the evidence: a fresh clip would have taken the
// song's grid again.
TEST_F (MixClipInterfaceTest, AClipWhoseFileWasMissingPlaysOnceTheFileIsBack)
{
    const auto song = f->makeSong (songSpec ("returning", 0.5f, 4.0));
    const auto file = song->getURL().getLocalFile();
    const auto aside = file.getSiblingFile ("aside.wav");
    ASSERT_TRUE (file.moveFileTo (aside));
    // Existence is remembered, not read from disk each time, so the song is told to look again
    // after each move.
    song->refreshExistsOnDisk();

    auto& clip = f->addClip (*song, beatRange (0.0, 4.0), 0, juce::Range<double> { 1.0, 3.0 });
    clip.autoGain.setValue (0, nullptr);
    EXPECT_FALSE (mixClip_isPlayable (handleOf (clip)));
    beatMap_changeBpm (mixClip_localBeatMap (handleOf (clip)), 100.0);

    ASSERT_TRUE (aside.moveFileTo (file));
    song->refreshExistsOnDisk();
    // The clip learns of the returned file through the message loop, so playability is waited for
    // and not read at once.
    ASSERT_TRUE (pumpUntil ([&] { return mixClip_isPlayable (handleOf (clip)); }));

    // The same clip, its grid edit and bounds kept, now reads the file.
    EXPECT_EQ (beatMap_bpm (mixClip_localBeatMap (handleOf (clip))), 100.0);
    EXPECT_EQ (mixClip_boundsInSecs (handleOf (clip)).start, 1.0);
    mixClip_startLoadingAudioThumbnail (handleOf (clip));
    ASSERT_TRUE (pumpUntil ([&] { return mixClip_isAudioThumbnailFullyLoaded (handleOf (clip)); }, 20000));
    // Seconds 1 to 3 are the kept bounds, and the song's level of 0.5 there shows that real audio
    // is read and not just silence.
    EXPECT_NEAR (mixClip_audioThumbnailPeakAmplitude (handleOf (clip), timeRange_create (1.0, 3.0), false, false), 0.5f, 0.02f);
}

// The audio clip's handle points at the very object the mix clip holds, so a loop or playhead set
// on the C++ side is seen at once through the C functions.
TEST_F (MixClipInterfaceTest, AudioClipReadsBoundsLoopAndPlayhead)
{
    auto& clip = addSongless (0, 120.0);
    auto* audioClip = mixClip_audioClip (handleOf (clip));
    ASSERT_EQ (reinterpret_cast<audio::Clip*> (audioClip), clip.getAudioClip());
    clip.getAudioClip()->setLoop ({ 1.0, 2.0 }, true);
    clip.getAudioClip()->setPlayheadPositionInSecs (1.5f);

    EXPECT_EQ (audioClip_boundsInSecs (audioClip).end, 4.0);
    EXPECT_EQ (mixClip_boundsInSecs (handleOf (clip)).end, 4.0);
    EXPECT_TRUE (audioClip_loopEnabled (audioClip));
    EXPECT_EQ (audioClip_loopInSecs (audioClip).start, 1.0);
    // Exact comparison works because 1.5 has an exact float form.
    EXPECT_EQ (audioClip_playheadPositionInSecs (audioClip), 1.5f);
    audioClip_signalPhaseSync (audioClip);   // no players: nothing to tell
}
} // namespace
} // namespace kelvo::testing
