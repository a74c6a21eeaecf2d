/*
 * Drives the lanes view with synthetic mouse events and checks that tempo and lane edits reach the
 * engine as single undo steps. An input helper sends an event to the layer canvas, then lets
 * pending events and one frame run, so that the next lookup meets a rebuilt canvas. Elements are
 * found by string key and their rectangles give the points to press. Many checks compare the mix's
 * state tree from before an edit with the one after its undo, so the snapshot has to be taken
 * before the edit.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TempoCommands.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/LaneHeaderColumn.h"
#include "ui/editor/LanesView.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace
{
// The mix's tree without lane flags that are off: undoing a lane's removal gives back the
// lanes it renumbered with their flags written out, off as they were.
std::string withoutUnsetLaneFlags (const std::string& tree)
{
    // The leading space belongs to the match, so a removed flag leaves no gap behind. A flag of
    // lane 3 with the value "0" goes, while the same flag with "1" stays and still counts in the
    // comparison.
    static const std::regex unset (R"( lane\d+[A-Za-z]+="0")");
    return std::regex_replace (tree, unset, "");
}

// The key has to equal the one the tempo row gives its box. It is built from the handle's address,
// so it finds the box of this very target; the step arrow's key adds ".up" to it.
std::string boxKey (bridge::Handle<TempoTargetHandle> target)
{
    return "TempoTargetBox_" + std::to_string (target.address());
}

// The lanes view over a new four-lane mix of the real engine, its canvas 800 × 600 at 10 px a
// beat, live: the engine's reports rebuild it.
class TempoAndLaneReal : public ::testing::Test
{
protected:
    // The order matters: the bridge has to be started before a mix is made, and the view is built
    // from the state, the viewport and the song list. The last settle gives the live canvas its
    // first frame, without which a test could find no elements.
    void SetUp() override
    {
        bridge = realtests::EngineFixture::instance().startedBridge();
        ASSERT_NE (bridge, nullptr);
        mix = realtests::newFourLaneMixOverAnyLibrary ("Tempo and lanes");
        ASSERT_FALSE (mix.isNull());
        timeline = MIXWELL_ENGINE (mix_timeline) (mix);
        editorState = std::make_unique<editing::MixEditorState> (mix);
        songList = std::make_unique<editing::SongListModel> (mix);
        view = std::make_unique<editor::LanesView> (*editorState, viewport, *songList, editor::LanesView::Services {},
                                                    editor::mixEditorCanvasLayers(), clock.clock());
        view->resize (848, 600);
        view->show();
        view->canvas().startLive ({});
        settle();
    }
    // Takes down in the reverse of the order of building, so the view is gone before the state and
    // the song list it was given. The added songs go last, once no view shows them.
    void TearDown() override
    {
        view.reset();
        songList.reset();
        editorState.reset();
        realtests::removeAddedSongs();
    }

    // Events first, then the frame: a report that the engine has queued is delivered before the
    // frame that should show its effect.
    void settle()
    {
        QApplication::processEvents();
        clock.frame();
    }

    kit::LayerCanvas& surface() { return view->canvas().layerCanvas(); }
    // Gives null when the canvas has no element of that key. Look an element up again after a
    // settle, as a rebuild may have replaced it.
    const kit::CanvasElement* element (const std::string& key) { return surface().elementFor (key); }

    void mouse (QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event (type, at, surface().mapToGlobal (at), button, held, Qt::NoModifier);
        QApplication::sendEvent (&surface(), &event);
        settle();
    }
    void click (QPointF at)
    {
        mouse (QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // The release names the left button as its cause but lists none as held, since Qt leaves
        // the released button out of the held ones.
        mouse (QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void drag (QPointF from, QPointF to)
    {
        mouse (QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // Two moves, the midpoint and then the end, so that a drag makes more than one change and
        // a test can tell whether they fold into one undo step. From x 200 to 600 the moves land
        // on 400 and 600.
        for (const QPointF at : { (from + to) / 2, to })
            mouse (QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        mouse (QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    bridge::Handle<TempoTargetHandle> targetAt (std::int64_t index) { return MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, index); }

    // Adds a target through the jump button at `beat` and returns it.
    bridge::Handle<TempoTargetHandle> jumpAt (double beat)
    {
        // The range selection on lane 0 is what brings up the jump button at this beat; the settle
        // lets the canvas build it before the lookup.
        editorState->setRangeSelection (0, beat);
        settle();
        const auto* button = element ("TempoJumpButton");
        EXPECT_NE (button, nullptr) << "a jump button at beat " << beat;
        if (button == nullptr)
            return {};
        const auto before = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
        click (button->rect.center());
        EXPECT_EQ (MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline), before + 1);
        // Searches by position, so nothing is assumed about where the new target lands in the
        // engine's order. The comparison is exact: pass a beat that the engine keeps unchanged,
        // such as a whole one, or the result is a null handle.
        for (std::int64_t i = 0; i < MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline); ++i)
            if (MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (targetAt (i)) == beat)
                return targetAt (i);
        return {};
    }

    bridge::AudioEngineBridge* bridge = nullptr;
    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixHandle> timeline;
    uitest::ManualFrameClock clock;
    editing::TimelineViewport viewport { 800.0, 10.0 };
    std::unique_ptr<editing::MixEditorState> editorState;
    std::unique_ptr<editing::SongListModel> songList;
    std::unique_ptr<editor::LanesView> view;
};
} // namespace

TEST_F (TempoAndLaneReal, TheJumpButtonAddsATargetAsOneUndoableStep)
{
    const auto tree = realtests::stateTreeOf (mix);
    // Read before the jump, because the new target is itself what sets the tempo at beat 32
    // afterwards.
    const double tempo = editing::wholeTempoAt (mix, 32.0);
    const auto target = jumpAt (32.0);
    ASSERT_FALSE (target.isNull());
    EXPECT_EQ (realtests::lastUndoName (mix), "Added Tempo target");
    EXPECT_EQ (MIXWELL_ENGINE (mixTempoTarget_bpm) (target), tempo);
    EXPECT_FALSE (MIXWELL_ENGINE (mixTempoTarget_isRamp) (target));
    EXPECT_NE (element (boxKey (target)), nullptr) << "the timeline's report rebuilds the row";

    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_EQ (realtests::stateTreeOf (mix), tree);
}

TEST_F (TempoAndLaneReal, RemovingALaneIsOneUndoableStep)
{
    const auto tree = realtests::stateTreeOf (mix);
    // The selection is put on the lane about to go, to show that the removal clears it instead of
    // leaving it on an index that now means another lane.
    editorState->setRangeSelection (2, 16.0);
    view->headerColumn().callbacks().removeLane (2);
    EXPECT_EQ (realtests::lastUndoName (mix), "Remove Lane");
    EXPECT_EQ (MIXWELL_ENGINE (mix_numLanes) (mix), 3);
    EXPECT_FALSE (editorState->rangeSelection().has_value());
    // The engine counts three lanes at once, but the layout follows only after the reports and a
    // frame have run.
    settle();
    EXPECT_EQ (view->lastLayout().laneRows.size(), 3u);

    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_EQ (MIXWELL_ENGINE (mix_numLanes) (mix), 4);
    EXPECT_EQ (withoutUnsetLaneFlags (realtests::stateTreeOf (mix)), withoutUnsetLaneFlags (tree));
}

TEST_F (TempoAndLaneReal, APinDraggedPastItsNeighbourStopsThereInOneStep)
{
    const auto first = jumpAt (20.0);
    const auto second = jumpAt (40.0);
    ASSERT_FALSE (first.isNull());
    ASSERT_FALSE (second.isNull());
    const auto tree = realtests::stateTreeOf (mix);

    const auto& row = view->lastLayout().tempoRow;
    // At 10 px a beat, x 200 is the pin at beat 20 and x 600 asks for beat 60. The midway move at
    // x 400 already reaches the neighbour at beat 40, and the last one must not carry the pin past
    // it.
    drag (QPointF (200, row.bottom), QPointF (600, row.bottom));
    EXPECT_EQ (MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (first), 40.0) << "60 beats wanted, the neighbour at 40 holds it";

    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_EQ (realtests::stateTreeOf (mix), tree) << "the drag's moves are one step";
}

// A clip that plays at its original speed follows the tempo a box drag sets.
TEST_F (TempoAndLaneReal, ABoxDragRetimesAClipAtItsOriginalSpeed)
{
    const auto song = realtests::addAnalysedSong (64, 120.0);
    // Cues the library's last song, index count − 1, which relies on the song just added standing
    // at the end. The span is a start and a length: beats 0 to 32.
    const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, MIXWELL_ENGINE (musicLibrary_songInfo) (MIXWELL_ENGINE (musicLibrary_numberOfSongs) () - 1),
                                                    TimeSpan { 0.0, 32.0 }, 0);
    ASSERT_FALSE (clip.isNull());
    MIXWELL_ENGINE (mixClip_setPlayAtOriginalSpeed) (clip, true);
    ASSERT_FALSE (song.isNull());
    // A target at beat 0 sets the tempo from the clip's first beat on.
    const auto target = jumpAt (0.0);
    ASSERT_FALSE (target.isNull());
    const double before = MIXWELL_ENGINE (mixTempoTarget_bpm) (target);

    const QPointF at = element (boxKey (target))->rect.center();
    // Up is negative y, and 5 px make one BPM: 30 px upwards ask for 6 more, so 120 would become
    // 126 before boxTempo is applied.
    drag (at, at + QPointF (0, -30));
    EXPECT_EQ (MIXWELL_ENGINE (mixTempoTarget_bpm) (target), editing::boxTempo (before + 6));
    EXPECT_EQ (MIXWELL_ENGINE (beatMap_bpm) (MIXWELL_ENGINE (mixClip_localBeatMap) (clip)), MIXWELL_ENGINE (mixTempoTarget_bpm) (target))
        << "the clip's grid follows the new tempo";

    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_EQ (MIXWELL_ENGINE (mixTempoTarget_bpm) (target), before) << "the drag was one step";
}

// A step arrow's edit is a step of its own: undoing it leaves the command before it done.
TEST_F (TempoAndLaneReal, AStepArrowUndoesAloneLeavingThePreviousStep)
{
    const auto target = jumpAt (24.0);
    ASSERT_FALSE (target.isNull());
    const double before = MIXWELL_ENGINE (mixTempoTarget_bpm) (target);
    const auto* up = element (boxKey (target) + ".up");
    ASSERT_NE (up, nullptr);
    click (up->rect.center());
    EXPECT_EQ (MIXWELL_ENGINE (mixTempoTarget_bpm) (target), editing::boxTempo (before + 1));

    MIXWELL_ENGINE (mix_undo) (mix);
    ASSERT_EQ (MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline), 1) << "the target added before stays";
    // After the undo, the newest step left to take back is the jump's add, which shows that the
    // arrow had not joined it.
    EXPECT_EQ (realtests::lastUndoName (mix), "Added Tempo target");
    EXPECT_EQ (MIXWELL_ENGINE (mixTempoTarget_bpm) (target), before);
}
