/*
 * Runs a clip editor on the GUI thread while a DeviceThread renders the same mix for two seconds.
 * The test cues one clip, prepares both players, loads the project and starts playback before the
 * first block is pulled. Each turn of the loop then waits about a frame and notes the playhead
 * that the view reports. Rendering stops before the view is destroyed and before the engine's
 * resources are released.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/mix/Mix.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/ClipEditor.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/FakePointerService.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace
{
// The device's thread renders the mix while the clip editor reads its clip's playhead at every
// frame (the engine moves it without telling), rebuilding as the thumbnails load.
TEST (ClipEditorStress, TheEditorFollowsThePlayheadWhileTheEngineRenders)
{
    auto& fixture = realtests::EngineFixture::instance();
    auto* bridge = fixture.startedBridge();
    ASSERT_NE (bridge, nullptr);
    auto* engine = kelvo::capi::currentEngine();
    ASSERT_NE (engine, nullptr);
    if (engine->deviceManager.getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has an audio device, which already renders";
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
        bridge::loadEngineDataFromDisk();
    ASSERT_GE (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), realtests::EngineFixture::songCount);

    const auto project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) ("Clip editor stress");
    const auto mix = MIXWELL_ENGINE (mixProject_loadMix) (project);
    ASSERT_FALSE (mix.isNull());
    const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, MIXWELL_ENGINE (musicLibrary_songInfo) (1), TimeSpan { 0.0, 32.0 }, 0);
    ASSERT_FALSE (clip.isNull());

    // Both players get the rate, block size and channel count before the device thread exists, so
    // its first block already finds them prepared.
    const juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    engine->mixPlayer.prepare (spec);
    engine->songPlayer.prepare (spec);
    mixPlayer_loadProject (project.get());
    mixPlayer_setAutoStop (false);

    editing::MixEditorState editorState (mix);
    editorState.setSelection ({ editing::EditItem::ofClip (clip) });
    uitest::FakeMenuHost menus;
    uitest::FakePointerService pointer;
    {
        // Not shown: a shown window hands its painting to Qt's pool threads, which the thread
        // checker does not see into.
        editor::ClipEditor view (mix, clip, editorState, {}, { &menus, &pointer, &toolkit::FrameClock::shared() });
        view.resize (900, 300);

        mixPlayer_play();
        realtests::DeviceThread device (*engine);
        std::set<double> seen;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (2000);
        while (std::chrono::steady_clock::now() < end)
        {
            // The condition never holds, so each wait runs to its 16 ms timeout, about one frame
            // at 60 Hz.
            uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (16));
            seen.insert (view.state().playheadSecs.get());
            // The clip covers beats 0 to 32. Seeking back once the playhead passes 24 leaves eight
            // beats of margin, so playback stays on the clip for the whole run.
            if (mixPlayer_playheadPositionInBeats() > 24.0)
                mixPlayer_seekToBeat (0.0);
        }
        device.stop();
        mixPlayer_stop();
        EXPECT_GT (device.blocks(), 0);
        EXPECT_GT (seen.size(), 3u) << "the playhead moved under the editor, frame by frame";
    }
    engine->releaseResources();
    mixPlayer_loadProject (nullptr);
    uitest::UiTestApp::processEvents();
}
} // namespace
