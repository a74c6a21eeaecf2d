#include "engine/capi/EngineLifecycle.h"
#include "engine/mix/Mix.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/WaveformPeakReader.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/RemoveCommands.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{
using editing::EditItem;

bridge::Handle<MixClipHandle> clipAt (bridge::Handle<MixHandle> mix, std::int64_t lane, double beat)
{
    return bridge::clipAt ({ mix, lane, { beat, beat } }, true).value_or (bridge::Handle<MixClipHandle> {});
}

// The engine renders the loaded mix block after block, as the device's callback pulls it, and
// builds the clips' and songs' thumbnails on its own threads, while the GUI thread moves and
// removes clips, undoes both and reads the peaks the painters would read. Every cycle ends
// where it began, so the mix's tree after the run is the one before it.
TEST (EditCommandStress, TheEngineRendersAndBuildsThumbnailsWhileTheGuiEditsUndoesAndReadsPeaks)
{
    realtests::StressMix stress;
    ASSERT_NO_FATAL_FAILURE (realtests::makeStressMix ("Edit stress", 4, stress));
    if (stress.engine == nullptr)
        GTEST_SKIP() << "this machine has an audio device, which already renders";
    ASSERT_EQ (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), realtests::EngineFixture::songCount);
    auto* engine = stress.engine;
    const auto project = stress.project;
    const auto mix = stress.mix;
    // Songs 1 and 2 only: the library's first song keeps its thumbnail unbuilt for the tests
    // that read a clip whose thumbnail is not built (one process runs them all).
    const std::int64_t lanes[] = { 0, 1, 0, 2, 3, 1 };
    std::vector<bridge::Handle<SongThumbnailHandle>> songThumbnails;
    for (int i = 0; i < 6; ++i)
    {
        const auto song = MIXWELL_ENGINE (musicLibrary_songInfo) (1 + i % 2);
        ASSERT_FALSE (MIXWELL_ENGINE (mix_cueSong) (mix, song, TimeSpan { 4.0 * i, 4.0 }, lanes[i]).isNull());
        if (i < 2)
            songThumbnails.push_back (bridge::Handle<SongThumbnailHandle> (songAudioThumbnail_startLoading (song.song).thumbnail));
    }
    const auto treeBefore = realtests::stateTreeOf (mix);

    // The player starts on the prepared engine, then the device's thread pulls its blocks.
    mixPlayer_loadProject (project.get());
    mixPlayer_setAutoStop (false);
    mixPlayer_play();

    realtests::DeviceThread device (*engine);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([] { return mixPlayer_playheadPositionInBeats() > 0.0; },
                                               std::chrono::seconds (10)))
        << "the device's thread renders the mix";

    editing::MixEditorState editor (mix);
    bridge::WaveformPeakReader reader;
    int cycles = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);
    while (std::chrono::steady_clock::now() < end || cycles == 0)
    {
        // A move and a removal, then both undone: new clip objects each time, each starting
        // its thumbnail again.
        editor.refreshSongs();
        const auto moved = clipAt (mix, 2, 12.0);
        ASSERT_FALSE (moved.isNull()) << "cycle " << cycles;
        editing::MoveOperation move (editor, { EditItem::ofClip (moved) }, editor.songsByLane(), 2, EditItem::ofClip (moved), 12.0);
        move.updateTarget (2, 28.0);
        move.apply();

        editor.refreshSongs();
        editor.setSelection ({ EditItem::ofClip (clipAt (mix, 3, 16.0)) });
        editing::removeItems (editor);
        ASSERT_EQ (bridge::clipCountOf (mix), 5);

        for (int undo = 0; undo < 2; ++undo)
        {
            editing::undo (mix);
            for (std::int64_t i = 0; i < bridge::clipCountOf (mix); ++i)
            {
                const auto clip = bridge::clipOf (mix, i);
                mixClip_startLoadingAudioThumbnail (clip.get());
                reader.clipPlainFrames (clip, 0.0, 0.25, 64);
                reader.clipMultibandFrames (clip, 0.0, 0.125, 128);
                reader.clipStemFrames (clip, 0.0, 0.5, 32);
            }
            for (const auto thumbnail : songThumbnails)
            {
                reader.songFrames (thumbnail, 0.0, 0.01, 200);
                bridge::WaveformPeakReader::songPeakAmplitude (thumbnail, 0.0, 2.0);
            }
            uitest::UiTestApp::processEvents();
        }
        if (mixPlayer_playheadPositionInBeats() > 20.0)
            mixPlayer_seekToBeat (0.0);
        ++cycles;
    }

    // Rendering goes on while the last thumbnails finish; then they read as the sine they are.
    const auto clip = bridge::clipOf (mix, 0);
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return mixClip_isAudioThumbnailFullyLoaded (clip.get()); },
                                               std::chrono::seconds (30)));
    const auto frames = reader.clipPlainFrames (clip, 0.0, 0.25, 8);
    EXPECT_GT (*std::max_element (frames.begin(), frames.end()), 0.0f);

    device.stop();
    realtests::endStressPlayback (stress);

    EXPECT_GT (device.blocks(), 0);
    EXPECT_GT (cycles, 1);
    EXPECT_EQ (realtests::stateTreeOf (mix), treeBefore);
}
} // namespace
