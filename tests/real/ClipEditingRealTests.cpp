#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/ClipLayer.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <chrono>
#include <memory>
#include <string>

namespace
{
// A clip of an analysed 64-beat song on lane 1 of a four-lane mix, shown by the live canvas with
// the editor's layers at 10 px a beat and edited by mouse events sent to its surface, as a user
// would. Snapping is off (grid lock off), so that every pointer position is the beat it shows.
class ClipEditingReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mix = realtests::newFourLaneMix ("Clip editing");
        ASSERT_FALSE (mix.isNull());
        const auto song = realtests::addAnalysedSong (64);
        clip = MIXWELL_ENGINE (mix_cueSong) (mix, realtests::songInfoOf (song), TimeSpan { 8.0, 16.0 }, 1);
        ASSERT_FALSE (clip.isNull());
        editor = std::make_unique<editing::MixEditorState> (mix);
        songList = std::make_unique<editing::SongListModel> (mix);
        registry = std::make_unique<editing::EditorActionRegistry> (*editor, clipboard, bridge::Handle<ProjectHandle>(), songList.get());
        viewport.setContentLength (256);
        view = std::make_unique<editor::MixEditorCanvas> (*editor, viewport, *songList, editor::mixEditorCanvasLayers());
        view->state().menus = &menus;
        view->state().actions = registry.get();
        view->resize (800, 600);
        view->show();
        view->startLive ({});
        editor->freePositioning.set (true);
        settle();
        treeBefore = realtests::stateTreeOf (mix);
    }

    void TearDown() override
    {
        view.reset();
        registry.reset();
        songList.reset();
        editor.reset();
        realtests::removeAddedSongs();
    }

    // Until the canvas shows the clip as the engine has it now.
    void settle()
    {
        uitest::UiTestApp::waitUntil ([&] {
            const auto* shown = view->layerCanvas().elementFor (editor::clipKey (clip));
            const auto range = bridge::rangeOnMixInBeats (clip);
            return shown != nullptr && std::abs (shown->rect.left() - (range.start * viewport.zoom() + 1.0)) < 0.01;
        }, std::chrono::seconds (2));
        uitest::UiTestApp::processEvents();
    }

    double rowTop (std::int64_t lane) const { return view->lastFrame().layout.laneRows.at (static_cast<std::size_t> (lane)).top; }

    void mouse (QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        auto& surface = view->layerCanvas();
        QMouseEvent event (type, at, surface.mapToGlobal (at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent (&surface, &event);
        // The canvas builds at the next frame of the clock.
        uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (40));
    }

    void dragBy (QPointF from, QPointF to)
    {
        mouse (QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        mouse (QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse (QEvent::MouseMove, (from + to) / 2.0, Qt::NoButton, Qt::LeftButton);
        mouse (QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse (QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    void undoRestoresTheMix()
    {
        MIXWELL_ENGINE (mix_undo) (mix);
        EXPECT_EQ (realtests::stateTreeOf (mix), treeBefore);
    }

    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipHandle> clip;
    editing::MixClipboard clipboard;
    std::unique_ptr<editing::MixEditorState> editor;
    std::unique_ptr<editing::SongListModel> songList;
    std::unique_ptr<editing::EditorActionRegistry> registry;
    editing::TimelineViewport viewport { 800.0, 10.0 };
    uitest::FakeMenuHost menus;
    std::unique_ptr<editor::MixEditorCanvas> view;
    std::string treeBefore;
};

// The clip's header dragged a lane up and 80 px on moves it to lane 2 at beat 16 in one step,
// "Move items", which one undo takes back whole.
TEST_F (ClipEditingReal, DraggingTheHeaderMovesTheClipAsOneStep)
{
    const QPointF from (100.0, rowTop (1) + 12.0);
    const QPointF to = from + QPointF (80.0, rowTop (2) - rowTop (1));
    dragBy (from, to);
    EXPECT_EQ (bridge::laneIndexOf (clip), 2);
    EXPECT_DOUBLE_EQ (bridge::rangeOnMixInBeats (clip).start, 16.0);
    EXPECT_EQ (realtests::lastUndoName (mix), "Move items");
    undoRestoresTheMix();
}

// Its end edge dragged 20 px left trims it by two beats as "Mix Clip range changed".
TEST_F (ClipEditingReal, DraggingTheEndEdgeTrimsTheClipAsOneStep)
{
    const double end = bridge::rangeOnMixInBeats (clip).end * viewport.zoom();
    mouse (QEvent::MouseMove, QPointF (end - 60.0, rowTop (1) + 12.0), Qt::NoButton, Qt::NoButton);
    const QPointF handle (end - 7.0, rowTop (1) + 20.0);
    dragBy (handle, handle - QPointF (20.0, 0.0));
    EXPECT_DOUBLE_EQ (bridge::rangeOnMixInBeats (clip).end, 22.0);
    EXPECT_EQ (realtests::lastUndoName (mix), "Mix Clip range changed");
    undoRestoresTheMix();
}

// With the cursor inside the clip, "Split" from its context menu cuts it there.
TEST_F (ClipEditingReal, SplitFromTheClipMenuCutsTheClipAtTheCursor)
{
    editor->setRangeSelection (1, 14.0);
    const QPointF header (100.0, rowTop (1) + 12.0);
    mouse (QEvent::MouseButtonPress, header, Qt::RightButton, Qt::RightButton);
    mouse (QEvent::MouseButtonRelease, header, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ (menus.openCount(), 1);
    const auto* split = menus.last().menu.find (QStringLiteral ("Split"));
    ASSERT_NE (split, nullptr);
    ASSERT_TRUE (split->enabled);
    ASSERT_TRUE (menus.last().menu.choose (QStringLiteral ("Split")));
    EXPECT_EQ (bridge::clipsOf (mix).size(), 2u);
    EXPECT_EQ (realtests::lastUndoName (mix), "Split clip");
    undoRestoresTheMix();
}
} // namespace
