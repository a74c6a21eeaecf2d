/*
 * Runs a LaneHeaderColumn against a scripted fake engine and checks where it puts its children,
 * what it paints, which engine calls its taps cause and which callbacks it fires. Data goes one
 * way: a test sets engine values, show() computes a canvas layout and builds the column from it,
 * and a later change reaches the headers through refresh(). Engine values therefore have to be set
 * before show() or before the next refresh(). Clicks are sent as real Qt mouse events at areas the
 * headers report themselves. The fake engine is shared by the tests of the process, so the fixture
 * resets it before and after each one.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/BeatsDivisionMenu.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/LaneHeader.h"
#include "ui/editor/LaneHeaderColumn.h"
#include "ui/editor/LaneResizeDivider.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;

// The header's plain fill. The tests read a pixel of this colour as a place where neither a tint
// nor the meter has drawn.
const QColor headerBackground (0x17, 0x1A, 0x1C);

// Blends a translucent colour over an opaque one, channel by channel, and gives an opaque result
// to compare with rendered pixels. The muted tint (0x48, 0x09, 0x1A) at alpha 100 over (0x13,
// 0x15, 0x17) has a = 100 / 255 = 0.392, so red is 19 × 0.608 + 72 × 0.392 = 39.8, rounded to 40,
// and the whole colour is (40, 16, 24).
QColor over (QColor below, QColor colour)
{
    const double a = colour.alphaF();
    const auto mix = [a] (int under, int on) { return static_cast<int> (std::lround (under * (1.0 - a) + on * a)); };
    return QColor (mix (below.red(), colour.red()), mix (below.green(), colour.green()), mix (below.blue(), colour.blue()));
}

// The column of a mix on the fake engine beside an 800 × 600 canvas with intervals off, its
// lanes' rows as the canvas lays them out.
class LaneHeaderColumnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        // Drops what an earlier test scripted or recorded; the values below are set on the emptied
        // fake.
        fake.reset();
        fake.setInt ("mix_intervalsEnabled", 0);
        fake.setInt ("mix_deckPairEnabled", 0);
        // The level for lanes without one of their own. At -60 dB the meter shows its bare track,
        // so no bar disturbs the pixel tests.
        fake.setReal ("mixPlayer_lastLeveldBForLane", -60);
        // The callbacks only record into the fixture. They carry out nothing, so the engine's lane
        // values stay as scripted after a tap on an icon or a menu entry.
        callbacks.removeLane = [this] (std::int64_t lane) { removed.push_back (lane); };
        callbacks.startLaneResize = [this] { ++resizeStarts; };
        callbacks.updateLaneResize = [this] (double dy) { resizeMoves.push_back (dy); };
        callbacks.setLaneCollapsed = [this] (std::int64_t lane, bool collapsed) { collapses.push_back ({ lane, collapsed }); };
    }
    void TearDown() override
    {
        // The column goes first: it holds callbacks into this fixture and a pointer to its menus,
        // and the vectors declared after it would otherwise be destroyed before it.
        column.reset();
        FakeEngine::instance().reset();
    }

    // Builds the column for a number of lanes; a second call replaces it. The collapsed list may
    // be shorter than the number of lanes: resize() fills it up with expanded lanes, so show (3)
    // means three expanded ones.
    void show (int lanes, double height = 600, std::vector<bool> collapsed = {})
    {
        FakeEngine::instance().setInt ("mix_numLanes", lanes);
        collapsed.resize (static_cast<std::size_t> (lanes), false);
        layout = editor::computeCanvasLayout (collapsed, false, 800, height);
        column = std::make_unique<editor::LaneHeaderColumn> (mix, callbacks);
        column->setServices (&menus, nullptr);
        column->resize (48, static_cast<int> (height));
        column->show();
        // The headers and dividers get their places from this layout, so it must have as many rows
        // as mix_numLanes says.
        column->refresh (layout);
        uitest::UiTestApp::processEvents();
    }

    // Renders the whole column, so pixel positions are in the column's coordinates and fit those
    // of the layout's rows.
    QImage shown() { return uitest::UiTestApp::render (*column, column->size()); }

    // at() makes a lane without a header throw instead of reading past the end.
    editor::LaneHeader& header (std::size_t lane) { return *column->headers().at (lane); }

    /** A click on a header at a point of its own, with the button and modifiers given. */
    void click (editor::LaneHeader& target, QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        {
            // The press lives in a block of its own, so it is gone before the release is made. The
            // press names its button as held and the release names none, as in a real click.
            QMouseEvent press (QEvent::MouseButtonPress, at, target.mapToGlobal (at), button, button, modifiers);
            QCoreApplication::sendEvent (&target, &press);
        }
        QMouseEvent release (QEvent::MouseButtonRelease, at, target.mapToGlobal (at), button, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent (&target, &release);
    }

    // The calls recorded since the log had the given length. A test notes calls().size() before an
    // action and passes it here after it. The min() keeps the start inside the log if it has
    // become shorter, which then gives an empty list.
    std::vector<std::string> callsFrom (std::size_t first) const
    {
        const auto all = FakeEngine::instance().calls();
        return { all.begin() + static_cast<std::ptrdiff_t> (std::min (first, all.size())), all.end() };
    }
    // Compares the whole text of a call, arguments included, so a call with another lane or
    // another state does not count.
    static bool has (const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find (calls.begin(), calls.end(), call) != calls.end();
    }

    // The address appears as the first argument in the expected call texts, as in
    // mix_setLaneMuteState(0x700, 0, 1).
    const bridge::Handle<MixHandle> mix = handleAt<MixHandle> (0x700);
    uitest::FakeMenuHost menus;
    editor::LaneHeaderCallbacks callbacks;
    editor::CanvasLayout layout;
    std::unique_ptr<editor::LaneHeaderColumn> column;
    std::vector<std::int64_t> removed;
    int resizeStarts = 0;
    // One entry for each move handed on, so an unwanted extra move shows up as well as a wrong
    // distance.
    std::vector<double> resizeMoves;
    std::vector<std::pair<std::int64_t, bool>> collapses;
};
} // namespace

TEST_F (LaneHeaderColumnTest, EachLaneGetsAHeaderOverItsRowAndADividerOverItsTopEdge)
{
    show (3);
    ASSERT_EQ (column->headers().size(), 3u);
    ASSERT_EQ (column->dividers().size(), 3u);
    for (std::size_t lane = 0; lane < 3; ++lane)
    {
        const auto& row = layout.laneRows[lane];
        // Rows may start at fractions of a pixel; toAlignedRect() rounds outwards, so the header
        // covers its row completely.
        EXPECT_EQ (header (lane).geometry(), QRectF (0, row.top, 48, row.height()).toAlignedRect()) << lane;
        // The grip is 8 px high and centred on the row's top edge: 4 px reach above it and 4 px
        // into the lane.
        EXPECT_EQ (column->dividers()[lane]->geometry(), QRectF (0, row.top - 4, 48, 8).toAlignedRect()) << lane;
        EXPECT_EQ (column->dividers()[lane]->cursor().shape(), Qt::SizeVerCursor);
        EXPECT_EQ (header (lane).iconPath(), std::string ("assets/icons/samples.svg"));
    }
    // Rows 94 px and up carry the full header; below, the compact one.
    const struct
    {
        double height;
        bool compact;
    } rows[] = { { 93, true }, { 94, false } };
    // The state is set on the header directly, without a refresh, so the row height alone decides
    // the form. The compact header has no solo area, and its meter shrinks from 5 × 52 to 2 × 22.
    for (const auto& row : rows)
    {
        auto state = header (0).state();
        state.rowHeight = row.height;
        header (0).setState (state);
        EXPECT_EQ (header (0).isCompact(), row.compact) << row.height;
        EXPECT_EQ (header (0).soloArea().isEmpty(), row.compact) << row.height;
        EXPECT_EQ (header (0).meterArea().size(), row.compact ? QSizeF (2, 22) : QSizeF (5, 52)) << row.height;
    }

    // A divider's drag starts the resize at its press and hands on each move; its end does nothing.
    auto& divider = *column->dividers()[1];
    // On screen: the divider moves with the lanes it resizes.
    const QPointF at (20, 4);
    const QPointF onScreen (500, 500);
    // Each event is made as it is sent: Qt's events of one pointer share its last position.
    const auto send = [&] (QEvent::Type type, QPointF screen, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event (type, at, screen, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent (&divider, &event);
    };
    // The local point stays (20, 4) in all three events, so the expected -12 can come from the
    // screen positions alone: 488 - 500. The release lies at -20, which would show as a second
    // entry if it were handed on.
    send (QEvent::MouseButtonPress, onScreen, Qt::LeftButton, Qt::LeftButton);
    send (QEvent::MouseMove, onScreen + QPointF (0, -12), Qt::NoButton, Qt::LeftButton);
    send (QEvent::MouseButtonRelease, onScreen + QPointF (0, -20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ (resizeStarts, 1);
    EXPECT_EQ (resizeMoves, std::vector<double> { -12 }) << "the release adds nothing";

    // The icon toggles the lane's collapsed state.
    FakeEngine::instance().setIntFor ("mix_laneCollapsedState", 2, 1);
    // Lane 2 now reads as collapsed, so the tap asks for the opposite, { 2, false }.
    column->refresh (layout);
    click (header (2), header (2).iconArea().center());
    EXPECT_EQ (collapses, (std::vector<std::pair<std::int64_t, bool>> { { 2, false } }));

    // With preferences the beats-division button stands in the bottom corner.
    EXPECT_EQ (column->divisionButton(), nullptr) << "none without preferences";
    QTemporaryDir folder;
    const auto store = toolkit::PreferenceStore::load (folder.filePath ("ui_preferences.json").toStdString());
    bridge::UiPreferences preferences (*store);
    column->setServices (&menus, &preferences);
    ASSERT_NE (column->divisionButton(), nullptr);
    // The button starts 8 px into the bottom 32 px: y = 576, ending at 596. Its 40 px leave 4 px
    // on both sides of the 48 px column.
    EXPECT_EQ (column->divisionButton()->geometry(), QRect (4, 600 - 32 + 8, 40, 20));
    EXPECT_EQ (column->divisionButton()->text(), QStringLiteral ("•1"));

    // No lanes: an empty column.
    FakeEngine::instance().setInt ("mix_numLanes", 0);
    column->refresh (editor::computeCanvasLayout ({}, false, 800, 600));
    EXPECT_TRUE (column->headers().empty());
    EXPECT_TRUE (column->dividers().empty());
    // The preferences are local to this test while the column lives until TearDown(), so the
    // pointer is taken back before they go.
    column->setServices (&menus, nullptr);
}

TEST_F (LaneHeaderColumnTest, TintsAndTheDeckPairsGradientShowTheLanesState)
{
    // These values come before show(), whose refresh is the one that brings them to the headers.
    // With the pair on, lanes 0 and 1 become the decks and lane 2 stays a samples lane.
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_deckPairEnabled", 1);
    fake.setIntFor ("mix_laneSoloState", 1, 1);
    fake.setIntFor ("mix_laneMuteState", 1, 1);
    fake.setIntFor ("mix_laneMuteState", 2, 1);
    show (3, 700);
    const QImage image = shown();
    // Rounded up to the first pixel row wholly inside the lane; the tests then look one pixel
    // further down, clear of a blended edge.
    const auto top = [&] (std::size_t lane) { return static_cast<int> (std::ceil (layout.laneRows[lane].top)); };
    const auto middle = [&] (std::size_t lane) { return static_cast<int> (layout.laneRows[lane].top + layout.laneRows[lane].height() / 2); };
    // Hides the fixture's column for the rest of the test. The tints lie over this colour and not
    // over the header's fill: the solo tint at alpha 150 gives (30, 35, 18).
    const QColor column (0x13, 0x15, 0x17);

    EXPECT_EQ (header (0).iconPath(), std::string ("assets/icons/decks.svg"));
    EXPECT_EQ (header (1).iconPath(), std::string ("assets/icons/decks.svg"));
    EXPECT_EQ (header (2).iconPath(), std::string ("assets/icons/samples.svg"));
    // A deck's gradient is lighter at the lane's edge and reaches the plain fill at its middle,
    // hence one sample at each place.
    uitest::expectPixel (image, 2, top (0) + 1, QColor (0x1D, 0x21, 0x24), 3);
    uitest::expectPixel (image, 2, middle (0), headerBackground, 2);
    // Lane 1 is soloed and muted: the solo tint wins, at the deck's edges.
    uitest::expectPixel (image, 2, top (1) + 1, over (column, QColor (0x26, 0x2C, 0x0F, 150)), 3);
    // Lane 2 is muted: a plain fill of the muted tint.
    uitest::expectPixel (image, 2, middle (2), over (column, QColor (0x48, 0x09, 0x1A, 100)), 2);
}

TEST_F (LaneHeaderColumnTest, TheMeterClampsItsLevelsCapsAClipAndATapClearsBothChannels)
{
    auto& fake = FakeEngine::instance();
    show (1);
    const auto meterTop = [&] { return header (0).meterArea().top(); };
    // Sets the level, lets the column read it and renders the header alone, so the y values below
    // count from the header's top and not from the column's.
    const auto meterImage = [&] (double leftDb) {
        fake.setRealFor ("mixPlayer_lastLeveldBForLane", 0, leftDb);
        column->refresh (layout);
        return uitest::UiTestApp::render (header (0), header (0).size());
    };
    // The leftmost pixel column of the meter belongs to the left channel; 3 px further right lies
    // the right channel's bar.
    const int leftBar = static_cast<int> (header (0).meterArea().left());
    const int capY = static_cast<int> (meterTop());
    const QImage twelve = meterImage (12);
    const QImage twenty = meterImage (20);
    // The scale puts 60 dB on 52 px, with 0 dB at the meter's top: 12 × 52 / 60 = 10.4. A pixel 9
    // above the top is therefore filled, and one 12 above is free.
    EXPECT_NE (twelve.pixelColor (leftBar, capY - 9), headerBackground) << "+12 dB reaches 10.4 px above the meter";
    EXPECT_EQ (twelve.pixelColor (leftBar, capY - 12), headerBackground);
    // Without the clamp +20 dB would reach 17.3 px up and colour the rows from capY - 14 that +12
    // dB leaves free, so the comparison starts above the bar's end.
    for (int y = capY - 14; y < capY + 52; ++y)
        EXPECT_EQ (twenty.pixelColor (leftBar, y), twelve.pixelColor (leftBar, y)) << "+20 dB draws as +12, y " << y;
    const QImage quiet = meterImage (-60);
    EXPECT_EQ (quiet.pixelColor (leftBar, capY + 30), QColor (0x0C, 0x0D, 0x0E)) << "-60 dB: the track alone";

    fake.setIntFor ("mixPlayer_wasClippingForLane", 0, 1);
    const QImage clipped = meterImage (-60);
    EXPECT_EQ (clipped.pixelColor (leftBar, capY), QColor (0xC0, 0x37, 0x51)) << "the left channel clipped";
    EXPECT_EQ (clipped.pixelColor (leftBar + 3, capY), QColor (0x0C, 0x0D, 0x0E)) << "the right one did not";

    const auto before = fake.calls().size();
    click (header (0), header (0).meterArea().center());
    const auto calls = callsFrom (before);
    EXPECT_TRUE (has (calls, "mixPlayer_clearClippingForLane(0, 0)"));
    EXPECT_TRUE (has (calls, "mixPlayer_clearClippingForLane(0, 1)"));
    // No refresh comes before this check: the tap itself has to bring the header's state up to
    // date.
    EXPECT_FALSE (header (0).state().meter.leftClipping) << "the column reads the cleared flag again";
}

// The toggles change the mix through its undo manager: without a transaction of their own they
// would join the previous command's step and be undone with it.
TEST_F (LaneHeaderColumnTest, SoloAndMuteToggleTheLaneInAStepOfTheirOwn)
{
    auto& fake = FakeEngine::instance();
    // Another lane is soloed beforehand, so it matters whether a click on lane 1 keeps it.
    fake.setIntFor ("mix_laneSoloState", 0, 1);
    show (2);
    const struct
    {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        // The arguments are the mix, the lane, the new state and whether this lane is to be the
        // only one soloed: 1 for a plain click, 0 with a modifier.
        const char* call;
    } cases[] = {
        { "a plain click: only this lane", {}, "mix_setLaneSoloState(0x700, 1, 1, 1)" },
        { "Ctrl keeps the others soloed", Qt::ControlModifier, "mix_setLaneSoloState(0x700, 1, 1, 0)" },
        { "so does Meta", Qt::MetaModifier, "mix_setLaneSoloState(0x700, 1, 1, 0)" },
    };
    // Every pass expects lane 1 to be switched on, so the test relies on the lane still reading as
    // not soloed after the click before.
    for (const auto& c : cases)
    {
        const auto before = fake.calls().size();
        click (header (1), header (1).soloArea().center(), Qt::LeftButton, c.modifiers);
        const auto calls = callsFrom (before);
        EXPECT_TRUE (has (calls, c.call)) << c.what;
        const auto transaction = std::find (calls.begin(), calls.end(), "mix_beginNewTransaction(0x700, )");
        const auto batch = std::find (calls.begin(), calls.end(), "mix_startNotificationIgnoreState(0x700)");
        const auto change = std::find (calls.begin(), calls.end(), c.call);
        // find() gives end() for a missing call. A missing transaction or batch fails one of the
        // two comparisons, but a missing change would pass them, which is why it is looked for by
        // itself above.
        EXPECT_TRUE (transaction < batch && batch < change) << c.what << ": an unnamed step, then the batch, then the change";
        EXPECT_TRUE (has (calls, "mix_endNotificationIgnoreState(0x700)")) << c.what;
    }
    const auto before = fake.calls().size();
    // Muting runs in an unnamed step too. Lane 0 is not muted, so the new state is 1.
    click (header (0), header (0).muteArea().center());
    const auto calls = callsFrom (before);
    EXPECT_TRUE (has (calls, "mix_beginNewTransaction(0x700, )"));
    EXPECT_TRUE (has (calls, "mix_setLaneMuteState(0x700, 0, 1)"));
}

TEST_F (LaneHeaderColumnTest, ASecondaryTapOpensTheLaneMenu48PxRight)
{
    auto& fake = FakeEngine::instance();
    fake.setIntFor ("mix_laneMuteState", 0, 1);
    show (1);
    const QPointF at (10, 50);
    click (header (0), at, Qt::RightButton);
    ASSERT_EQ (menus.openCount(), 1);
    // The menu opens beside the column instead of over it: a tap at x = 10 gives x = 58 in the
    // header's terms, past its 48 px.
    EXPECT_EQ (menus.last().position, header (0).mapToGlobal (at).toPoint() + QPoint (48, 0));
    const auto& menu = menus.last().menu;
    ASSERT_NE (menu.find ("Solo lane"), nullptr);
    ASSERT_NE (menu.find ("Unmute lane"), nullptr) << "the muted lane offers to unmute";
    const auto* remove = menu.find ("Remove lane");
    ASSERT_NE (remove, nullptr);
    // A mix keeps at least one lane, so the entry is shown but cannot be chosen.
    EXPECT_FALSE (remove->enabled) << "the only lane";
    EXPECT_EQ (remove->textColour, QColor (0xE7, 0x35, 0x50));

    FakeEngine::instance().setInt ("mix_numLanes", 2);
    // The engine's count and the layout change together; the refresh then makes the second header
    // that the next click needs.
    layout = editor::computeCanvasLayout ({ false, false }, false, 800, 600);
    column->refresh (layout);
    click (header (1), at, Qt::RightButton);
    ASSERT_EQ (menus.openCount(), 2);
    // Asked from last() again, since the menu and entry held above belong to the first opening.
    ASSERT_TRUE (menus.last().menu.find ("Remove lane")->enabled);
    EXPECT_TRUE (menus.last().menu.choose (QStringLiteral ("Remove lane")));
    // The callback gets the lane whose header was tapped, not the lane the menu was first opened
    // for.
    EXPECT_EQ (removed, std::vector<std::int64_t> { 1 });
}
