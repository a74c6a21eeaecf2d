#include "engine/capi/EngineLifecycle.h"
#include "engine/mix/Mix.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/ClipLayer.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/DragController.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <chrono>
#include <string>

namespace
{
// The engine renders the loaded mix on the device's thread while the canvas's clips are trimmed
// by their edge handles and moved by their headers, every step an edit of the mix as the user
// makes it, and every edit undone again. The canvas counts as shown, so that the drags route
// through the drag controller as on screen, but is put on no screen and never paints itself (a
// painted window hands work to Qt's pool threads, whose hand-overs would read as races): after
// every step its display list paints into strips of an image. The mix ends as it began.
TEST (ClipDragStress, TheDeviceThreadRendersWhileClipsAreTrimmedAndMoved)
{
    realtests::StressMix stress;
    ASSERT_NO_FATAL_FAILURE (realtests::makeStressMix ("Clip drag stress", 4, stress));
    if (stress.engine == nullptr)
        GTEST_SKIP() << "this machine has an audio device, which already renders";
    auto* engine = stress.engine;
    const auto project = stress.project;
    const auto mix = stress.mix;
    // Songs long enough for every trim and move below.
    for (int i = 0; i < 2; ++i)
        ASSERT_FALSE (MIXWELL_ENGINE (mix_cueSong) (mix, realtests::songInfoOf (realtests::addAnalysedSong (64)), TimeSpan { 4.0 + 20.0 * i, 12.0 }, 1)
                          .isNull());
    const auto treeBefore = realtests::stateTreeOf (mix);

    mixPlayer_loadProject (project.get());
    mixPlayer_setAutoStop (false);

    editing::MixEditorState editor (mix);
    editing::TimelineViewport viewport (800.0, 10.0);
    editing::SongListModel songList (mix);
    editor::MixEditorCanvas view (editor, viewport, songList, editor::mixEditorCanvasLayers());
    view.setAttribute (Qt::WA_DontShowOnScreen);
    view.setUpdatesEnabled (false);
    view.resize (600, 400);
    view.show();
    QImage strip (600, 64, QImage::Format_ARGB32_Premultiplied);
    view.startLive ({});
    editor.freePositioning.set (true);

    mixPlayer_play();
    realtests::DeviceThread device (*engine);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([] { return mixPlayer_playheadPositionInBeats() > 0.0; }, std::chrono::seconds (5)))
        << "the device's thread renders the mix";

    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return view.lastFrame().layout.laneRows.size() == 4; }, std::chrono::seconds (2)))
        << "the canvas is laid out";
    auto& surface = view.layerCanvas();
    const auto send = [&] (QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event (type, at, surface.mapToGlobal (at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent (&surface, &event);
        uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (20));
        realtests::paintCanvasInStrips (view, strip);
    };
    const auto dragFrom = [&] (QPointF from, QPointF by) {
        send (QEvent::MouseMove, from, Qt::NoButton);
        send (QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send (QEvent::MouseMove, from + by * (step / 4.0), Qt::LeftButton);
        send (QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    };

    int edits = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (2500);
    while (std::chrono::steady_clock::now() < end || edits == 0)
    {
        const auto& rows = view.lastFrame().layout.laneRows;
        ASSERT_GE (rows.size(), 3u);
        const auto clip = bridge::clipAt ({ mix, 1, { 6.0, 6.0 } }, true).value_or (bridge::Handle<MixClipHandle> {});
        ASSERT_FALSE (clip.isNull()) << "edit " << edits;
        const double endX = bridge::rangeOnMixInBeats (clip).end * viewport.zoom();

        // Trim the end by two beats: hover the header so the handles show, then drag the end handle.
        send (QEvent::MouseMove, QPointF (endX - 40.0, rows[1].top + 12.0), Qt::NoButton);
        dragFrom (QPointF (endX - 7.0, rows[1].top + 20.0), QPointF (-20.0, 0.0));
        EXPECT_DOUBLE_EQ (bridge::rangeOnMixInBeats (clip).end, 14.0) << "edit " << edits;

        // Move it a lane up and eight beats on by its header.
        dragFrom (QPointF (60.0, rows[1].top + 12.0), QPointF (80.0, rows[2].top - rows[1].top));
        EXPECT_EQ (bridge::laneIndexOf (clip), 2) << "edit " << edits;

        MIXWELL_ENGINE (mix_undo) (mix);
        MIXWELL_ENGINE (mix_undo) (mix);
        editor.pruneSelection();
        uitest::UiTestApp::processEvents();
        if (mixPlayer_playheadPositionInBeats() > 30.0)
            mixPlayer_seekToBeat (0.0);
        ++edits;
    }

    device.stop();
    realtests::endStressPlayback (stress);

    EXPECT_GT (device.blocks(), 0);
    EXPECT_GT (edits, 1);
    EXPECT_EQ (realtests::stateTreeOf (mix), treeBefore);
    realtests::removeAddedSongs();
}
} // namespace
