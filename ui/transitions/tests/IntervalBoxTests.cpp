/*
 * Drives the live canvas over the scripted fake engine and checks the row of interval boxes: their
 * geometry, culling, add button, selection, moves and edge drags. A test scripts intervals with
 * addInterval, calls rebuild so the canvas reads them, then sends pointer events and looks at the
 * built elements, the editor state or the engine's call log. Unless a fixture sets another zoom,
 * one beat is 10 pixels wide, which is how the expected x values follow from beats. Tests that
 * build a MoveOperation themselves set the selection first, because the operation is handed that
 * selection when constructed.
 */
#include "ui/transitions/tests/TransitionCanvasFixture.h"

#include "ui/editing/MoveOperation.h"
#include "ui/editor/ItemDropTarget.h"
#include "ui/transitions/IntervalBoxLayer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace transitiontest
{
namespace
{
    using editing::EditItem;

    // Made-up handle values that are only compared and printed. The same number is the key of an
    // interval's scripted spans and the tail of its box's key.
    constexpr std::uintptr_t first = 0x8100, second = 0x8200, far = 0x8300;

    /** The live canvas with the structure's row shown and intervals scripted by handle. */
    class IntervalBoxes : public TransitionCanvas
    {
    protected:
        void arrange() override
        {
            // Switches the intervals on and gives one name that is not tied to an address, so it
            // serves whichever interval is asked for.
            auto& fake = FakeEngine::instance();
            fake.setInt ("mix_intervalsEnabled", 1);
            fake.setText ("structureInterval_name", "Intro");
        }

        // Takes a start and a length in beats, not an end: (8, 16) covers beats 8 to 24. The
        // engine finds the handle by index and the spans by address, so both are scripted. Call it
        // before rebuild, or the canvas is built without the new interval.
        bridge::Handle<StructureIntervalHandle> addInterval (std::uintptr_t address, double start, double length, double seconds = 20.0)
        {
            auto& fake = FakeEngine::instance();
            // Read before the push, so it is the new interval's own index, while the count
            // scripted below already includes it: the first call gives index 0 and count 1.
            const auto index = static_cast<std::uint64_t> (intervals.size());
            intervals.push_back (address);
            fake.setInt ("mix_numIntervals", static_cast<std::int64_t> (intervals.size()));
            fake.setPointerFor ("mix_interval", index, reinterpret_cast<void*> (address));
            fake.setRecord ("mix_intervalSpanInBeats", TimeSpan { start, length }, address);
            fake.setRecord ("mix_intervalSpanInSecs", TimeSpan { 0.0, seconds }, address);
            return bridge::Handle<StructureIntervalHandle> (reinterpret_cast<StructureIntervalHandle> (address));
        }

        // The address goes into the key in decimal: 0x8100 gives "IntervalBox_33024".
        static std::string boxKey (std::uintptr_t address) { return "IntervalBox_" + std::to_string (address); }
        double rowTop() const { return frame().layout.intervalsRow.top; }
        // Fifteen pixels down is half of the 30 pixel height that the add button is expected to
        // have in this row.
        double rowMiddle() const { return frame().layout.intervalsRow.top + 15.0; }

        // Keys in child order, which the test of moving boxes relies on. The result is empty when
        // the layer is not built.
        std::vector<std::string> layerKeys()
        {
            std::vector<std::string> keys;
            if (const auto* layer = element (editor::canvasLayerKey (editor::CanvasLayer::intervalBoxes)))
                for (const auto& child : layer->children)
                    keys.push_back (child.key);
            return keys;
        }

        /** Moves the pointer over the row at `x` (content coordinates). */
        void hoverRow (double x)
        {
            hover ({ x, rowMiddle() });
            // The hover alone is not enough for the tests that follow: a frame has to run before
            // they look for the button.
            clock.frame();
        }

        std::vector<std::uintptr_t> intervals;
    };

    TEST_F (IntervalBoxes, EachBoxSpansItsBeatsLessAGapOverTheRow)
    {
        addInterval (first, 8.0, 16.0);
        rebuild();
        const auto* box = element (boxKey (first));
        ASSERT_NE (box, nullptr);
        const auto& row = frame().layout.intervalsRow;
        // Beat 8 starts at x 80 and 16 beats are 160 pixels wide, of which 3 are left as the gap
        // before a following box, so the box ends at 237 rather than 240.
        EXPECT_EQ (box->rect, QRectF (80.0, row.top, 160.0 - 3.0, row.height()));
    }

    TEST_F (IntervalBoxes, MovingBoxesComeLastAndShadeWhatTheyWouldCover)
    {
        const auto moved = addInterval (first, 0.0, 8.0);
        addInterval (second, 16.0, 16.0);
        rebuild();
        const auto item = EditItem::ofInterval (moved);
        editorState->setSelection ({ item });
        // The operation starts from the selection set just above, with the interval as the grabbed
        // item, held at beat 0 on lane 0. Setting the target to beat 12 then shifts the interval
        // from 0 to 8 to 12 to 20.
        canvas().move = std::make_unique<editing::MoveOperation> (*editorState, editorState->selection(), editorState->songsByLane(), 0,
                                                                  item, 0.0);
        canvas().move->updateTarget (0, 12.0);
        view->requestRebuild();
        clock.frame();

        const auto keys = layerKeys();
        ASSERT_FALSE (keys.empty());
        // The moved interval was added first, so plain index order would put it before the other
        // box. Finding it last shows that moving boxes are put behind the rest in the list.
        EXPECT_EQ (keys.back(), boxKey (first));
        const auto* shade = element (boxKey (second) + ".covered");
        ASSERT_NE (shade, nullptr);
        // The moved interval now spans beats 12 to 20: beats 16 to 20 of the other one.
        const auto& row = frame().layout.intervalsRow;
        EXPECT_EQ (shade->rect, QRectF (160.0, row.top, 40.0, row.height()));
        // The element paints in canvas coordinates, so the image has to be large enough to hold x
        // 160 to 200 at the row's height.
        QImage image (800, 600, QImage::Format_ARGB32);
        image.fill (Qt::white);
        QPainter painter (&image);
        shade->paint (painter, *shade);
        painter.end();
        // Pixel 170 lies inside the shade. On white, a shade that takes a quarter of the light
        // leaves 255 * 0.75, about 191; the tolerance of 2 allows for rounding.
        EXPECT_NEAR (qRed (image.pixel (170, static_cast<int> (row.top) + 10)), 255 * 0.75, 2.0);
        // Ends the move by hand, since no mouse release follows that would do it.
        canvas().move.reset();
    }

    // A box far outside the window is left out, unless an interval is being dragged: then every
    // box is built, so the one dragged never loses its gesture to culling.
    TEST_F (IntervalBoxes, FarBoxesAreBuiltWhileAnIntervalDrags)
    {
        addInterval (first, 4.0, 16.0);
        // Beat 400 is x 4000, far outside the window, so the box is missing until a drag begins.
        addInterval (far, 400.0, 8.0);
        rebuild();
        EXPECT_EQ (element (boxKey (far)), nullptr);

        // The box covers x 40 to 197, that is beats 4 to 20 less the gap of 3. The point 6 pixels
        // inside its right edge, x 191, grabs the end and not the whole interval.
        const QPointF handle (4.0 * 10.0 + 16.0 * 10.0 - 3.0 - 6.0, rowMiddle());
        hover (handle);
        press (handle);
        drag (handle + QPointF (5.0, 0.0));
        EXPECT_NE (element (boxKey (far)), nullptr) << "during the edge drag";
        release (handle + QPointF (5.0, 0.0));
        EXPECT_EQ (element (boxKey (far)), nullptr) << "after it";
    }

    // One pointer position over the row. The name also becomes the suffix of the test's name, so
    // it must be unique and made of characters that GoogleTest accepts there.
    struct ButtonCase
    {
        const char* name;
        double pointerX;
        bool shown;
    };

    class AddIntervalButton : public IntervalBoxes, public ::testing::WithParamInterface<ButtonCase>
    {
    };

    // The interval's box takes beats 20 to 30 (x 200 to 297).
    TEST_P (AddIntervalButton, ShowsAtTheHoveredBeatUnlessABoxLiesUnderIt)
    {
        const auto& row = GetParam();
        addInterval (first, 20.0, 10.0);
        rebuild();
        hoverRow (row.pointerX);
        const auto* button = element (transitions::addIntervalButtonKey);
        // Compares presence with the expectation in both directions, so the rectangle below is
        // checked only where a button is wanted.
        ASSERT_EQ (button != nullptr, row.shown);
        if (button != nullptr)
        {
            EXPECT_EQ (button->rect, QRectF (row.pointerX, rowTop(), 48.0, 30.0));
        }
    }

    // The whole 48 pixel button must be clear, not just the pointer. From 100 it ends at 148,
    // before the box at 200; from 160 it would end at 208 and overlap; 300 is past the box's right
    // edge at 297.
    INSTANTIATE_TEST_SUITE_P (Pointer, AddIntervalButton,
                              ::testing::Values (ButtonCase { "clearOfTheBox", 100.0, true }, ButtonCase { "afterTheBox", 300.0, true },
                                                 ButtonCase { "buttonReachesIntoTheBox", 160.0, false }),
                              [] (const auto& info) { return std::string (info.param.name); });

    TEST_F (IntervalBoxes, TheButtonGoesWhenThePointerLeavesTheRow)
    {
        rebuild();
        hoverRow (100.0);
        ASSERT_NE (element (transitions::addIntervalButtonKey), nullptr);
        // The pointer keeps its x and moves down into a lane, so leaving the row is the one thing
        // that can remove the button.
        hover ({ 100.0, laneRow (1).top + 40.0 });
        EXPECT_EQ (element (transitions::addIntervalButtonKey), nullptr);
    }

    struct AddCase
    {
        const char* name;
        double nextStart;   // < 0: no interval
        // The complete log entry of the expected call, in which the start beat and the length
        // follow the first argument.
        const char* added;
    };

    class AddIntervalAtHover : public IntervalBoxes, public ::testing::WithParamInterface<AddCase>
    {
    protected:
        // 20 visible beats: a coarse grid step of 4.
        double initialZoom() const override { return 40.0; }
    };

    TEST_P (AddIntervalAtHover, AddsACoarseStepOrFillsTheGapInItsOwnStep)
    {
        const auto& row = GetParam();
        // A negative start stands for an empty row, so no interval is scripted and nothing limits
        // the new one's length.
        if (row.nextStart >= 0.0)
            addInterval (first, row.nextStart, 4.0);
        rebuild();
        // At 40 pixels a beat this is beat 10, the start expected in each case.
        hoverRow (10.0 * 40.0);
        const auto* button = element (transitions::addIntervalButtonKey);
        ASSERT_NE (button, nullptr);
        // Marks the log so that the checks below concern the click and not the calls made while
        // building.
        markLog();
        click (button->rect.center());
        EXPECT_EQ (callsOf ("mix_addNewInterval"), std::vector<std::string> { row.added });
        const auto begin = indexOf ("mix_beginNewTransaction");
        ASSERT_GE (begin, 0);
        // The transaction has to be opened first, or the new interval would fall into the step
        // before it.
        EXPECT_LT (begin, indexOf ("mix_addNewInterval"));
        EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Added interval");
    }

    INSTANTIATE_TEST_SUITE_P (
        Gap, AddIntervalAtHover,
        ::testing::Values (AddCase { "noInterval", -1.0, "mix_addNewInterval(0x700, 10, 4, New note, 0)" },
                           AddCase { "roomForAStep", 16.0, "mix_addNewInterval(0x700, 10, 4, New note, 0)" },
                           AddCase { "shorterGap", 11.5, "mix_addNewInterval(0x700, 10, 1.5, New note, 0)" }),
        [] (const auto& info) { return std::string (info.param.name); });

    TEST_F (IntervalBoxes, ATapPutsTheCursorOnLaneZeroAndSelectsTheIntervalAlone)
    {
        // A clip is given as address, lane, start and end, whereas addInterval takes a length.
        const auto clip = fakeMix->add ({ 0x5100, 2, 0.0, 8.0 });
        const auto interval = addInterval (first, 12.0, 16.0);
        rebuild();
        editorState->setSelection ({ EditItem::ofClip (clip) });
        // Puts the cursor on another lane and beat beforehand, so the checks fail if the tap
        // leaves it alone.
        editorState->setRangeSelection (2, 4.0);
        // This is beat 20, inside the interval of 12 to 28. The cursor is expected at the
        // interval's start, 12, and not at the beat that was tapped.
        click ({ 200.0, rowMiddle() });
        ASSERT_TRUE (editorState->rangeSelection());
        EXPECT_EQ (editorState->rangeSelection()->lane, 0);
        EXPECT_DOUBLE_EQ (editorState->rangeSelection()->range.start, 12.0);
        EXPECT_EQ (editorState->selection(), std::vector { EditItem::ofInterval (interval) });
    }

    TEST_F (IntervalBoxes, ARightClickTakesTheSelectionOnlyWhenTheIntervalIsNotInIt)
    {
        const auto clip = fakeMix->add ({ 0x5100, 2, 0.0, 8.0 });
        const auto interval = addInterval (first, 12.0, 16.0);
        rebuild();
        const std::vector both { EditItem::ofClip (clip), EditItem::ofInterval (interval) };
        editorState->setSelection (both);
        rightClick ({ 200.0, rowMiddle() });
        // The interval is already among the selected items, so the right click keeps both and a
        // menu could act on them together.
        EXPECT_EQ (editorState->selection(), both);
        editorState->setSelection ({ EditItem::ofClip (clip) });
        rightClick ({ 200.0, rowMiddle() });
        EXPECT_EQ (editorState->selection(), std::vector { EditItem::ofInterval (interval) });
        EXPECT_EQ (editorState->primaryItem(), EditItem::ofInterval (interval));
    }

    // The move snaps the interval's start to the grid (80 visible beats: a fine step of 2);
    // with Ctrl held it follows the pointer exactly. The edge drags snap either way.
    TEST_F (IntervalBoxes, ControlFreesAMoveButNotAnEdge)
    {
        addInterval (first, 10.0, 20.0);
        rebuild();
        // Drags the interval in two steps and returns the beat shift, read before the release
        // because the operation belongs to the running gesture. The fallbacks of -1 match no
        // expected value, so a missing operation fails the test instead of being dereferenced.
        const auto moveBy = [this] (double dx, Qt::KeyboardModifiers modifiers) {
            const QPointF from (150.0, rowMiddle());
            press (from, modifiers);
            drag (from + QPointF (dx / 2.0, 0.0), modifiers);
            drag (from + QPointF (dx, 0.0), modifiers);
            EXPECT_NE (canvas().move, nullptr);
            const double delta = canvas().move != nullptr ? canvas().move->beatDelta() : -1.0;
            EXPECT_EQ (canvas().move != nullptr ? canvas().move->laneDelta() : -1, 0);
            mouse (QEvent::MouseButtonRelease, from + QPointF (dx, 0.0), Qt::LeftButton, Qt::NoButton, modifiers);
            return delta;
        };
        // Thirteen pixels are 1.3 beats. With Ctrl that is the shift; without it the start at 11.3
        // goes to the nearest grid line, 12, which is a shift of 2 from 10.
        EXPECT_DOUBLE_EQ (moveBy (13.0, Qt::ControlModifier), 1.3);
        EXPECT_DOUBLE_EQ (moveBy (13.0, {}), 2.0);

        markLog();
        const QPointF handle (10.0 * 10.0 + 20.0 * 10.0 - 3.0 - 6.0, rowMiddle());
        hover (handle);
        press (handle, Qt::ControlModifier);
        drag (handle + QPointF (13.0, 0.0), Qt::ControlModifier);
        release (handle + QPointF (13.0, 0.0), Qt::ControlModifier);
        const auto calls = callsOf ("mix_changeIntervalSpanEnd");
        ASSERT_FALSE (calls.empty());
        // The end at 30 is asked to go to 31.3 and lands on the grid line at 32 although Ctrl is
        // held. Only the last call counts, since a drag may write on its way.
        EXPECT_EQ (calls.back(), "mix_changeIntervalSpanEnd(0x700, 0x8100, 32)");
    }

    // The engine keeps a start dragged past the end as an empty span, a box out of reach: the
    // dragged edge stops a fine grid step short of the other one. The drag is a step of its own.
    TEST_F (IntervalBoxes, AnEdgeStopsAGridStepShortOfTheOtherInItsOwnStep)
    {
        addInterval (first, 10.0, 20.0);
        rebuild();
        markLog();
        const QPointF handle (10.0 * 10.0 + 6.0, rowMiddle());
        hover (handle);
        press (handle);
        // The start is asked to go from 10 to 25, halfway between the grid lines at 24 and 26, and
        // 26 is expected. The next step asks for 50, far past the end, and is held at 28.
        drag (handle + QPointF (150.0, 0.0));
        drag (handle + QPointF (400.0, 0.0));
        release (handle + QPointF (400.0, 0.0));
        const auto calls = callsOf ("mix_changeIntervalSpanStart");
        // One write for each drag step: neither the press nor the release writes a start.
        ASSERT_EQ (calls.size(), 2u);
        EXPECT_EQ (calls[0], "mix_changeIntervalSpanStart(0x700, 0x8100, 26)");
        EXPECT_EQ (calls[1], "mix_changeIntervalSpanStart(0x700, 0x8100, 28)") << "the end (30) less the fine step (2)";
        const auto begin = indexOf ("mix_beginNewTransaction");
        ASSERT_GE (begin, 0);
        EXPECT_EQ (FakeEngine::instance().calls()[static_cast<std::size_t> (begin)], "mix_beginNewTransaction(0x700, )");
        EXPECT_LT (begin, indexOf ("mix_changeIntervalSpanStart"));
    }

    // One interval selected snaps by its own start and end; with a clip selected too, the whole
    // moving span's edges are tried as well: here the span's end meets a resting clip's end.
    TEST_F (IntervalBoxes, TwoSelectedItemsSnapByTheWholeSpansEdges)
    {
        fakeMix->add ({ 0x5100, 2, 0.0, 41.6 });
        const auto companion = fakeMix->add ({ 0x5200, 1, 30.0, 40.0 });
        const auto interval = addInterval (first, 10.0, 11.0);
        rebuild();
        const auto item = EditItem::ofInterval (interval);
        // Sets up a fresh move for the given selection and asks where it would snap. The selection
        // is set before the primary item so that the interval is the grabbed one in both runs, and
        // the move is dropped before the next run.
        const auto targetFor = [this, &item] (std::vector<EditItem> selection) {
            editorState->setSelection (selection);
            editorState->setPrimaryItem (item);
            canvas().move = std::make_unique<editing::MoveOperation> (*editorState, editorState->selection(), editorState->songsByLane(),
                                                                      0, item, 10.0);
            // The pointer asks for a start of 11.1 beats, 0.9 before the grid line at 12.
            const auto target = editor::snappedMoveTarget (canvas(), frame(), { 111.0, laneRow (3).top }, {});
            canvas().move.reset();
            return target;
        };
        const auto alone = targetFor ({ item });
        EXPECT_DOUBLE_EQ (alone.position, 12.0) << "its start on the grid";
        EXPECT_EQ (alone.lane, 0) << "an interval keeps its row, wherever the pointer is";
        // The span 10…40 moved by 1.1 ends at 41.1, half a beat before the resting clip's end.
        EXPECT_NEAR (targetFor ({ item, EditItem::ofClip (companion) }).position, 11.6, 1e-9);
    }
} // namespace
} // namespace transitiontest
