/*
 * Runs a whole LanesView, the header column and the canvas together, and checks what its layout
 * passes and its header callbacks write to the engine, the viewport and the preferences. A pass
 * runs on a frame of the manual clock: lanes() scripts the mix, show() builds the view and runs
 * the first pass, and settle() runs the next one after a resize or a changed value. User actions
 * are made by calling the column's callbacks directly, without mouse events. Some effects have to
 * be there at once and others after the next pass, so the place of settle() in a test is part of
 * what it checks.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/PreferenceKeys.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/LaneHeaderColumn.h"
#include "ui/editor/LanesView.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;

// Stands for an engine that cannot tell the mix's end yet.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The lanes view of a mix on the fake engine, its canvas 800 px wide beside the 48 px column,
// with intervals on: a height of 600 gives a lane area of 376 px, 570 one of 346, 400 one of 176.
class LanesViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        // Without clips the passes have lanes alone to lay out.
        fake.setInt ("mix_nrOfClips", 0);
        fake.setInt ("mix_intervalsEnabled", 1);
        fake.setInt ("mix_deckPairEnabled", 0);
        // A failed ASSERT in SetUp() keeps the test body from running, so no test works with a
        // store that has no folder.
        ASSERT_TRUE (folder.isValid());
        // A new folder for each test means that no preference is stored yet and the defaults apply
        // until a test writes one.
        store = toolkit::PreferenceStore::load (folder.filePath ("ui_preferences.json").toStdString());
        preferences = std::make_unique<bridge::UiPreferences> (*store);
    }
    void TearDown() override
    {
        // The view holds references to the editor state, the viewport and the song list and a
        // pointer to the preferences, so it goes while they all exist.
        view.reset();
        FakeEngine::instance().reset();
    }

    // Scripts the number of lanes and the state of each. Writing the expanded ones as well matters
    // when a test calls this twice: a lane collapsed earlier would otherwise stay so.
    void lanes (std::vector<bool> collapsed)
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_numLanes", static_cast<std::int64_t> (collapsed.size()));
        for (std::size_t lane = 0; lane < collapsed.size(); ++lane)
            fake.setIntFor ("mix_laneCollapsedState", lane, collapsed[lane] ? 1 : 0);
    }

    // Builds the view at a size and runs its first pass. The column takes 48 px of the width, so
    // 848 leaves a canvas of 800. In each of the heights named above the lane area is the height
    // less 224 px.
    void show (int width, int height)
    {
        editor::LanesView::Services services;
        services.preferences = preferences.get();
        // Counts first and then runs the test's hook, if there is one. The hook can resize the
        // view while the expand that asked for it is still running, as a closing panel would.
        services.collapseBottomPanel = [this] {
            ++bottomPanelCollapses;
            if (onBottomPanelCollapse)
                onBottomPanelCollapse();
        };
        // On a second call the old view lives until the new one is built, and is then destroyed.
        view = std::make_unique<editor::LanesView> (editorState, viewport, songList, services, editor::mixEditorCanvasLayers(),
                                                    clock.clock());
        view->resize (width, height);
        view->show();
        // Events first, so the resize has arrived when the frame runs the pass.
        uitest::UiTestApp::processEvents();
        clock.frame();
    }

    // Runs one more pass; until then lastLayout() describes the one before.
    void settle()
    {
        uitest::UiTestApp::processEvents();
        clock.frame();
    }

    // Calling these is what a tap or drag on a header leads to.
    const editor::LaneHeaderCallbacks& header() { return view->headerColumn().callbacks(); }

    // Reads the engine and not the view's layout, so it shows what was written even before the
    // next pass has picked it up.
    std::vector<bool> collapsedNow() const
    {
        std::vector<bool> states;
        const auto count = FakeEngine::instance().intResult ("mix_numLanes");
        for (std::int64_t lane = 0; lane < count; ++lane)
            states.push_back (FakeEngine::instance().intResultFor ("mix_laneCollapsedState", static_cast<std::uint64_t> (lane)) != 0);
        return states;
    }

    // The bracket belongs to the prefix, so a function whose name merely starts with this one is
    // not counted.
    std::vector<std::string> callsNamed (const std::string& name) const
    {
        std::vector<std::string> found;
        for (const auto& call : FakeEngine::instance().calls())
            if (call.starts_with (name + "("))
                found.push_back (call);
        return found;
    }

    const bridge::Handle<MixHandle> mix = handleAt<MixHandle> (0x700);
    uitest::ManualFrameClock clock;
    QTemporaryDir folder;
    // Declared before the preferences, which refer to it, and so destroyed after them. Tests also
    // write to it directly to set a stored value.
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> preferences;
    editing::MixEditorState editorState { mix };
    // 800 px wide at 10 px a beat; a zoom still at 10 is how the tests see that no fit happened.
    editing::TimelineViewport viewport { 800.0, 10.0 };
    editing::SongListModel songList { mix };
    std::unique_ptr<editor::LanesView> view;
    int bottomPanelCollapses = 0;
    std::function<void()> onBottomPanelCollapse;
};
} // namespace

TEST_F (LanesViewTest, TheColumnStandsLeftOfTheCanvasOnItsOwnColour)
{
    lanes ({ false, false });
    show (848, 600);
    EXPECT_EQ (view->headerColumn().geometry(), QRect (0, 0, 48, 600));
    EXPECT_EQ (view->canvas().geometry(), QRect (48, 0, 800, 600));
    EXPECT_EQ (view->headerColumn().canvasLayout().laneRows, view->lastLayout().laneRows) << "the column is given each pass's layout";
    // Lanes stack upwards, with lane 0 at the bottom, so the point 4 px above lane 0's row lies in
    // the gap under lane 1.
    const QImage shown = uitest::UiTestApp::render (*view, QSize (848, 600));
    // Between the two lanes' headers.
    uitest::expectPixel (shown, 24, static_cast<int> (view->lastLayout().laneRows[0].top) - 4, QColor (0x13, 0x15, 0x17));
}

// The first fit waits for a pass that can fit: a width above 0 and a finite end.
TEST_F (LanesViewTest, TheFirstFitShowsTheMixWithRoomAfterItOnceAPassCanFitIt)
{
    struct Case
    {
        const char* what;
        int viewWidth;
        double last;
        double zoom;
        bool done;
    };
    // The room makes 100 beats count as 115, so the zoom becomes 800 / 115 = 6.96 px a beat. The
    // second and third cases stay undone, which leaves the fit to a later pass; the empty mix
    // counts as done although its zoom did not change.
    const Case cases[] = {
        { "a mix of 100 beats fills 800 px with 15 % room", 848, 100, 800 / 115.0, true },
        { "a canvas 0 px wide keeps the zoom", 48, 100, 10, false },
        { "an end that is not a number keeps the zoom", 848, notANumber, 10, false },
        { "an empty mix is fitted by keeping the zoom", 848, 0, 10, true },
    };
    for (const auto& c : cases)
    {
        // The editor state remembers that the first fit is done, so sharing one between the cases
        // would keep the later ones from being fitted.
        editing::MixEditorState freshEditor (mix);
        editing::TimelineViewport freshViewport (800.0, 10.0);
        FakeEngine::instance().setInt ("mix_numLanes", 1);
        FakeEngine::instance().setReal ("mix_positionOfLastSignificantItemInBeats", c.last);
        // Built without services and canvas layers: the fit has to work with neither.
        editor::LanesView lanesView (freshEditor, freshViewport, songList, {}, {}, clock.clock());
        lanesView.resize (c.viewWidth, 600);
        lanesView.show();
        settle();
        EXPECT_DOUBLE_EQ (freshViewport.zoom(), c.zoom) << c.what;
        EXPECT_EQ (freshEditor.isFirstFitDone(), c.done) << c.what;
    }
}

TEST_F (LanesViewTest, AMixFirstFittedLaterIsFittedOnceAndNeverAgain)
{
    lanes ({ false });
    FakeEngine::instance().setReal ("mix_positionOfLastSignificantItemInBeats", 100);
    show (48, 600);
    EXPECT_DOUBLE_EQ (viewport.zoom(), 10) << "no width yet";

    FakeEngine::instance().setReal ("mix_positionOfLastSignificantItemInBeats", notANumber);
    view->resize (848, 600);
    settle();
    EXPECT_DOUBLE_EQ (viewport.zoom(), 10) << "no end yet";

    FakeEngine::instance().setReal ("mix_positionOfLastSignificantItemInBeats", 100);
    view->resize (948, 600);
    settle();
    // The canvas is now 948 - 48 = 900 px wide, and the fit uses this width and not the one of the
    // passes that could not fit.
    EXPECT_DOUBLE_EQ (viewport.zoom(), 900 / 115.0);

    FakeEngine::instance().setReal ("mix_positionOfLastSignificantItemInBeats", 400);
    // A second fit would show here as 1000 / 460 = 2.17.
    view->resize (1048, 600);
    settle();
    EXPECT_DOUBLE_EQ (viewport.zoom(), 900 / 115.0) << "a later pass leaves the zoom to the user";
}

// 600 px high fits two of six lanes expanded: (376 − 40 − 6 × 30) ÷ 64 = 2.4.
TEST_F (LanesViewTest, TooManyExpandedLanesCollapseFromTheTopAndTheOneJustExpandedStays)
{
    // The 64 in the sum above is what a lane of the least height, 94, needs beyond the 30 already
    // counted for it. The 2.4 is rounded down, as a lane that fits in part cannot be shown
    // expanded.
    lanes (std::vector<bool> (6, false));
    show (848, 600);
    EXPECT_EQ (view->lastLayout().expandableLaneCount, 2);
    // The highest lane has the highest number, so 5 goes first, and the collapsing stops as soon
    // as two are left.
    EXPECT_EQ (callsNamed ("mix_setLaneCollapsedState"),
               (std::vector<std::string> { "mix_setLaneCollapsedState(0x700, 5, 1)", "mix_setLaneCollapsedState(0x700, 4, 1)",
                                           "mix_setLaneCollapsedState(0x700, 3, 1)", "mix_setLaneCollapsedState(0x700, 2, 1)" }));
    EXPECT_EQ (view->lastLayout().collapsed, (std::vector<bool> { false, false, true, true, true, true }))
        << "the pass lays out again after collapsing";
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0) << "a layout's collapses open no step";

    // Empties the log, so the counts below cover the user's action alone; the lanes are then
    // scripted afresh.
    FakeEngine::instance().reset();
    lanes ({ false, false, true, true, true, true });
    // Lanes 0, 1 and 4 would now be expanded where two fit, so one has to go, and it must not be
    // the one the user has just opened.
    header().setLaneCollapsed (4, false);
    EXPECT_EQ (collapsedNow(), (std::vector<bool> { false, true, true, true, false, true }))
        << "lane 1, the highest other expanded lane, gives way";
    EXPECT_EQ (callsNamed ("mix_beginNewTransaction"), (std::vector<std::string> { "mix_beginNewTransaction(0x700, )" }))
        << "the user's expand is a step of its own";
    // The next pass finds two expanded lanes, as many as fit, and has nothing to undo.
    settle();
    EXPECT_EQ (view->lastLayout().collapsed, (std::vector<bool> { false, true, true, true, false, true })) << "and stays so";
}

// 400 px high fits no lane expanded: expanding one collapses the bottom panel instead, and the
// next pass fits the lanes into the height that gives.
TEST_F (LanesViewTest, ExpandingWhenNoneFitCollapsesTheBottomPanelInstead)
{
    // Here the sum is (176 - 40 - 180) ÷ 64, which is below 0 and counts as no lane.
    lanes (std::vector<bool> (6, true));
    show (848, 400);
    ASSERT_EQ (view->lastLayout().expandableLaneCount, 0);
    // Set after show(), so it answers the expand alone. At 700 px the lane area is 476, and (476 -
    // 40 - 180) ÷ 64 = 4 lanes fit, enough for lane 2.
    onBottomPanelCollapse = [this] { view->resize (848, 700); };

    header().setLaneCollapsed (2, false);
    EXPECT_EQ (bottomPanelCollapses, 1);
    // Read before the next pass: the expand is already in the engine although the last layout had
    // room for none.
    EXPECT_EQ (collapsedNow(), (std::vector<bool> { true, true, false, true, true, true })) << "no other lane collapsed";
    settle();
    EXPECT_EQ (view->lastLayout().collapsed, collapsedNow());
    EXPECT_FALSE (collapsedNow()[2]) << "the taller canvas keeps the lane expanded";

    header().setLaneCollapsed (2, true);
    EXPECT_EQ (bottomPanelCollapses, 1) << "collapsing asks nothing more";
}

TEST_F (LanesViewTest, AResizeDragWritesTheLargestLaneHeightAtOnce)
{
    struct Case
    {
        const char* what;
        int height;
        std::vector<bool> collapsed;
        double stored;
        // Distances since the move before, negative upwards: -5 and then -15 add up to 20 px more
        // height, so 120 becomes 140.
        std::vector<double> moves;
        double written;
    };
    // The height stored is held at 94 or more: 120 - 200 would be below 0. A stored 300 that the
    // lanes cannot reach gives way to the 110 they are shown at as soon as the drag starts, even
    // without a move. Otherwise the first 190 px of a drag down would change nothing on screen.
    const Case cases[] = {
        { "20 px up from 120 writes 140", 600, { false }, 120, { -5, -15 }, 140 },
        { "far down stops at 94", 600, { false }, 120, { 200 }, 94 },
        { "300 over lanes 110 high starts at 110", 570, { false, false, false }, 300, {}, 110 },
        { "from 110, 10 px up writes 120", 570, { false, false, false }, 300, { -10 }, 120 },
    };
    for (const auto& c : cases)
    {
        lanes (c.collapsed);
        // Stored before show(), so the first pass lays out with it and the drag starts from the
        // height that is seen.
        store->setDouble (bridge::preferenceKeys::mixClipLaneMaxHeight, c.stored);
        show (848, c.height);
        header().startLaneResize();
        for (const double dy : c.moves)
            header().updateLaneResize (dy);
        // Checked before settle(): the move itself writes the preference, not the next pass.
        EXPECT_DOUBLE_EQ (preferences->mixClipLaneMaxHeight(), c.written) << c.what;
        settle();
        // The lanes take the written height up to the even share of the area, and at least 94. In
        // the last case 120 is written, but the lanes stay at 110.
        EXPECT_DOUBLE_EQ (view->lastLayout().laneHeight, std::max (94.0, std::min (c.written, view->lastLayout().evenLaneHeight)))
            << c.what << ": the lanes follow";
    }
}

TEST_F (LanesViewTest, NoResizeWhileEveryLaneIsCollapsed)
{
    lanes ({ true, true });
    store->setDouble (bridge::preferenceKeys::mixClipLaneMaxHeight, 130);
    show (848, 600);
    // With no expanded lane there is no height to start from, so the moves after it must be
    // ignored as well; otherwise -40 would write 170.
    header().startLaneResize();
    header().updateLaneResize (-40);
    EXPECT_DOUBLE_EQ (preferences->mixClipLaneMaxHeight(), 130);
}

TEST_F (LanesViewTest, RemovingALaneIsTheStepRemoveLaneAndClearsTheRange)
{
    lanes ({ false, false, false });
    show (848, 600);
    // A range on the lane about to go, so that its clearing can be seen.
    editorState.setRangeSelection (1, 8.0);
    FakeEngine::instance().reset();
    lanes ({ false, false, false });

    header().removeLane (1);
    // Compares the whole log and with it the order: the count is read to check the lane, then the
    // named step is opened, then the lane goes. A step opened after the removal would not contain
    // it.
    EXPECT_EQ (FakeEngine::instance().calls(),
               (std::vector<std::string> { "mix_numLanes(0x700)", "mix_beginNewTransaction(0x700, Remove Lane)", "mix_removeLane(0x700, 1)" }));
    EXPECT_FALSE (editorState.rangeSelection().has_value());

    FakeEngine::instance().reset();
    lanes ({ false, false, false });
    // The lanes are 0 to 2, so 3 is the first number past the end. The check has to come before
    // the transaction, or an empty step would be left behind.
    header().removeLane (3);
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0) << "a lane the mix lacks opens no step";
}
