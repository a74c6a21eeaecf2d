#include "engine/capi/EngineLifecycle.h"
#include "engine/mix/Mix.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/SnapDraggedClip.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using editing::EditItem;

// The engine renders the loaded mix while the live canvas follows its playhead (each tick
// scrolls the viewport and rebuilds the stack) and a scripted clip drag snaps, rebuilds with its
// guides, drops and is undone, over and over. The mix ends as it began.
TEST (CanvasPlaybackStress, TheCanvasFollowsRebuildsAndSnapsDragsWhileTheEngineRenders)
{
    auto* engine = realtests::engineWithoutDevice();
    if (engine == nullptr)
        GTEST_SKIP() << "this machine has an audio device, which already renders";
    const auto [project, mix] = realtests::newFourLaneProject ("Canvas stress", false);
    ASSERT_FALSE (mix.isNull());
    for (int i = 0; i < 4; ++i)
    {
        const auto song = MIXWELL_ENGINE (musicLibrary_songInfo) (1 + i % 2);
        ASSERT_FALSE (MIXWELL_ENGINE (mix_cueSong) (mix, song, TimeSpan { 8.0 * i, 8.0 }, i % 2).isNull());
    }
    const auto treeBefore = realtests::stateTreeOf (mix);

    realtests::loadProjectToRender (*engine, project.get());

    // 200 px a beat on a 400 px canvas: the playhead passes the middle within a beat. The canvas
    // is not shown: after every build its display list paints into strips of an image. A shown
    // window, and any fill of more than 96 lines, hand work to Qt's pool threads, which are not
    // instrumented and whose hand-overs would read as races.
    editing::MixEditorState editor (mix);
    editing::TimelineViewport viewport (800.0, 200.0);
    editing::SongListModel songList (mix);
    int builds = 0;
    auto table = realtests::countingCanvasLayers (builds);
    int dragBuilds = 0;
    table[editor::CanvasLayer::itemDropTarget] = [&dragBuilds] (editor::CanvasState&, const editor::CanvasFrame&) {
        ++dragBuilds;
        return std::vector<kit::CanvasElement> {};
    };
    editor::MixEditorCanvas view (editor, viewport, songList, table);
    view.resize (400, 300);
    QImage strip (400, 64, QImage::Format_ARGB32_Premultiplied);
    editing::MixEditorState::LiveSources sources;
    sources.player = &realtests::EngineFixture::instance().startedBridge()->mixPlayerModel();
    view.startLive (std::move (sources));
    editor.followMode.set (editing::FollowMode::following);

    mixPlayer_play();
    realtests::DeviceThread device (*engine);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([] { return mixPlayer_playheadPositionInBeats() > 0.0; }, std::chrono::seconds (5)))
        << "the device's thread renders the mix";

    auto& canvas = view.state();
    // Each step of a drag is drawn: the next frame's build runs before the step after it.
    const auto rebuilt = [&] {
        const int before = builds;
        view.requestRebuild();
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return builds > before; }, std::chrono::seconds (2)));
        realtests::paintCanvasInStrips (view, strip);
    };
    int drags = 0;
    double furthestScroll = 0.0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (2500);
    while (std::chrono::steady_clock::now() < end || drags == 0)
    {
        editor.refreshSongs();
        const auto clip = bridge::clipAt ({ mix, 1, { 12.0, 12.0 } }, true).value_or (bridge::Handle<MixClipHandle> {});
        ASSERT_FALSE (clip.isNull()) << "drag " << drags;
        const auto item = EditItem::ofClip (clip);
        canvas.move = std::make_unique<editing::MoveOperation> (editor, std::vector { item }, editor.songsByLane(), 1, item, 12.0);
        rebuilt();

        // The pointer proposes a start a little off each beat; the drop lands where it snapped.
        const auto& frame = view.lastFrame();
        const auto range = bridge::rangeOnMixInBeats (clip);
        double start = range.start;
        for (const double proposed : { 17.2, 23.9, 24.1 })
        {
            editor::ClipSnapContext context;
            context.visibleBeats = frame.visibleBeats();
            context.bypass = canvas.editor.freePositioning.get();
            context.snapPoints = canvas.move->snapPoints();
            context.moveStart = 12.0;
            const auto snap = editor::snapDraggedClip (context, clip, proposed, range.length());
            start = snap.start;
            canvas.snapGuides = snap.guides;
            canvas.move->updateTarget (1, 12.0 + (snap.start - range.start));
            rebuilt();
        }
        canvas.move->apply();
        canvas.move.reset();
        canvas.snapGuides.clear();
        rebuilt();
        EXPECT_EQ (bridge::rangeOnMixInBeats (clip).start, start) << "drag " << drags;
        editing::undo (mix);
        uitest::UiTestApp::processEvents();

        furthestScroll = std::max (furthestScroll, viewport.scrollPosition());
        if (mixPlayer_playheadPositionInBeats() > 24.0)
            mixPlayer_seekToBeat (0.0);
        ++drags;
    }

    realtests::stopRendering (*engine, device);

    EXPECT_GT (device.blocks(), 0);
    EXPECT_GT (drags, 1);
    EXPECT_GE (builds, 5 * drags) << "every step of every drag was drawn";
    EXPECT_GE (dragBuilds, 4 * drags) << "with the item drop target while the drag ran";
    EXPECT_GT (furthestScroll, 0.0) << "the canvas followed the playhead";
    EXPECT_EQ (realtests::stateTreeOf (mix), treeBefore);
}
} // namespace
