/*
 * Tests how a drag changes a transition's curve point or one of its edges, from the pure axis and
 * snap rules up to whole edit sessions. A session starts on a scripted transition, takes pixel
 * movements together with an `EditFrame`, and is checked through the engine calls it leaves in the
 * log. The scripted points and ranges don't follow the calls a session makes, so expected numbers
 * are worked out from the values set at the top of each test. `markLog` comes before the step
 * under test wherever earlier calls of the same name must not count.
 */
#include "ui/transitions/tests/TransitionCanvasFixture.h"

#include "ui/transitions/TransitionEditSession.h"

#include <gtest/gtest.h>

#include <array>

namespace transitiontest
{
namespace
{
    using transitions::DragAxis;
    using transitions::EditFrame;
    using transitions::TransitionEditSession;

    constexpr std::uintptr_t edited = 0x9100, other = 0x9200;

    // One step of the axis lock: the axis held before, the movement in pixels, and the axis that
    // must hold after it.
    struct AxisCase
    {
        DragAxis current;
        double dx, dy;
        DragAxis expected;
    };

    TEST (TransitionPointDrag, LocksToAnAxisAndSwitchesOnlyWhenTheCrossMovementIsTwiceTheAlong)
    {
        // With no axis yet, the larger movement wins and a tie goes to vertical, as 4 against -4
        // shows; signs don't matter. A held axis gives way only when the cross movement is more
        // than twice the other: 4.0 against 2.0 stays horizontal, 4.1 switches, and -7 against 3
        // leaves vertical because 7 > 6. With no movement the held axis stays.
        const std::array cases {
            AxisCase { DragAxis::none, 5.0, 3.0, DragAxis::horizontal },  AxisCase { DragAxis::none, 3.0, 5.0, DragAxis::vertical },
            AxisCase { DragAxis::none, 4.0, -4.0, DragAxis::vertical },   AxisCase { DragAxis::horizontal, 2.0, 4.0, DragAxis::horizontal },
            AxisCase { DragAxis::horizontal, 2.0, 4.1, DragAxis::vertical }, AxisCase { DragAxis::vertical, -7.0, 3.0, DragAxis::horizontal },
            AxisCase { DragAxis::vertical, 0.5, 0.0, DragAxis::horizontal }, AxisCase { DragAxis::vertical, 0.0, 0.0, DragAxis::vertical },
        };
        for (const auto& row : cases)
            EXPECT_EQ (transitions::lockedAxis (row.current, row.dx, row.dy), row.expected) << row.dx << ", " << row.dy;
    }

    TEST (TransitionPointDrag, SnapsAValueStrictlyWithinAHundredthOfTwentyOfATarget)
    {
        // 0.53 and 0.23 lie 0.03 from a target and land on it, while 0.56 lies 0.06 from the
        // nearest and passes unchanged. An empty list of targets is allowed and leaves the value
        // as it is.
        const std::array targets { 0.2, 0.5 };
        EXPECT_DOUBLE_EQ (transitions::snappedValue (0.53, targets), 0.5);
        EXPECT_DOUBLE_EQ (transitions::snappedValue (0.23, targets), 0.2);
        EXPECT_DOUBLE_EQ (transitions::snappedValue (0.56, targets), 0.56);
        EXPECT_DOUBLE_EQ (transitions::snappedValue (0.9, std::span<const double> {}), 0.9);
    }

    class TransitionDrag : public TransitionCanvas
    {
    protected:
        static bridge::Handle<MixClipTransitionHandle> handle (std::uintptr_t address)
        {
            return uitest::handleAt<MixClipTransitionHandle> (address);
        }

        // Only the scale and the snapping switch differ between tests. The fine grid is one beat
        // throughout, so at 10 px a beat a grid step is 10 px of movement.
        EditFrame frameAt (double pixelsPerBeat, bool free = false) const
        {
            EditFrame edit;
            edit.pixelsPerBeat = pixelsPerBeat;
            edit.free = free;
            edit.fineGridStep = 1.0;
            return edit;
        }

        // Gives the newest point update since the mark, or an empty string when there was none, so
        // a missing call shows up as a failed comparison instead of reading the back of an empty
        // vector.
        std::string lastUpdate() const
        {
            const auto updates = callsOf ("effectParameterAutomation_updatePoint");
            return updates.empty() ? std::string() : updates.back();
        }
    };

    TEST_F (TransitionDrag, AValueLandsOnAnotherPointOrTheCentreUnlessSnappingIsOff)
    {
        addTransition (edited, 0, 0.0, 32.0);
        setPoints ({ { 8.0, 0.25f }, { 16.0, 0.5f }, { 24.0, 0.8f } });
        auto& fake = FakeEngine::instance();
        // The centre value is a snap target next to the other points' values. 0.375 is clear of
        // 0.25 and 0.5, so a result there can only come from the centre.
        fake.setIntFor ("effectParameterSpec_hasCentreValue", specAddress, 1);
        fake.setRealFor ("effectParameterSpec_centreValue", specAddress, 0.375);

        struct Row
        {
            double dy;
            bool free;
            const char* expected;
        };
        // The area is 100 px high and the point starts at 0.5, with upward movement raising it.
        // -27 px wants 0.77, which is 0.03 from the point at 0.8 and lands there; 10 px wants 0.4
        // and lands on the centre at 0.375. With snapping off 0.77 stays, and 31 px wants 0.19,
        // which is 0.06 from 0.25 and too far to snap.
        const std::array rows { Row { -27.0, false, "0xa10, 1, 16, 0.8" }, Row { 10.0, false, "0xa10, 1, 16, 0.375" },
                                Row { -27.0, true, "0xa10, 1, 16, 0.77" }, Row { 31.0, false, "0xa10, 1, 16, 0.19" } };
        for (const auto& row : rows)
        {
            // A new session for each row makes every drag begin at the scripted 0.5 instead of
            // carrying on from the row before.
            auto session = TransitionEditSession::startPointDrag (*editorState, handle (edited), 1, true);
            ASSERT_TRUE (session.has_value());
            session->updatePoint (0.0, row.dy, 100.0, frameAt (10.0, row.free));
            EXPECT_EQ (lastUpdate(), std::string ("effectParameterAutomation_updatePoint(") + row.expected + ")") << row.dy;
        }
    }

    TEST_F (TransitionDrag, TheFirstPointMovesTheStartOutAndNeverShrinksTheTransitionBack)
    {
        addTransition (edited, 0, 8.0, 32.0);
        setPoints ({ { 8.0, 0.5f }, { 20.0, 0.5f } });
        auto session = TransitionEditSession::startPointDrag (*editorState, handle (edited), 0, true);
        ASSERT_TRUE (session.has_value());
        markLog();
        // 40 px left at 10 px a beat is 4 beats, so the point goes from 8 to 4, outside the
        // transition. The range has to grow to 4 with it, while the end stays at 32.
        session->updatePoint (-40.0, 0.0, 100.0, frameAt (10.0));
        EXPECT_EQ (callsOf ("mixClipTransition_setRangeOnMix"), std::vector<std::string> { "mixClipTransition_setRangeOnMix(0x9100, 4, 32)" });
        EXPECT_EQ (lastUpdate(), "effectParameterAutomation_updatePoint(0xa10, 0, 4, 0.5)");
        markLog();
        // Movements add up over the session: -40 + 100 = 60 px, which is 6 beats right of where
        // the point began, 8 + 6 = 14. Counted from the last call alone it would be 18.
        session->updatePoint (100.0, 0.0, 100.0, frameAt (10.0));
        // Back right, to beat 14: the transition keeps the range it had when the drag began.
        EXPECT_EQ (callsOf ("mixClipTransition_setRangeOnMix"), std::vector<std::string> { "mixClipTransition_setRangeOnMix(0x9100, 8, 32)" });
        EXPECT_EQ (lastUpdate(), "effectParameterAutomation_updatePoint(0xa10, 0, 14, 0.5)");
    }

    TEST_F (TransitionDrag, AnInnerPointStaysBetweenItsNeighboursAndLeavesTheRange)
    {
        addTransition (edited, 0, 0.0, 32.0);
        setPoints ({ { 4.0, 0.5f }, { 16.0, 0.5f }, { 24.0, 0.5f } });
        auto session = TransitionEditSession::startPointDrag (*editorState, handle (edited), 1, true);
        ASSERT_TRUE (session.has_value());
        markLog();
        // 20 beats right of 16 would be 36, so the point stops at its right neighbour on 24, and
        // it may share that position. The 10 px downwards change nothing, because the larger
        // sideways movement locks the drag to horizontal and the value stays 0.5.
        session->updatePoint (200.0, 10.0, 100.0, frameAt (10.0));
        EXPECT_EQ (lastUpdate(), "effectParameterAutomation_updatePoint(0xa10, 1, 24, 0.5)");
        EXPECT_TRUE (callsOf ("mixClipTransition_setRangeOnMix").empty());
    }

    TEST_F (TransitionDrag, AnExistingPointOpensItsStepAndANewOneKeepsTheAddersStep)
    {
        addTransition (edited, 0, 0.0, 32.0);
        setPoints ({ { 4.0, 0.5f } });
        markLog();
        ASSERT_TRUE (TransitionEditSession::startPointDrag (*editorState, handle (edited), 0, true));
        EXPECT_EQ (callsOf ("mix_beginNewTransaction"), std::vector<std::string> { "mix_beginNewTransaction(0x700, Transition point changed)" });
        markLog();
        // The last argument tells whether the drag opens an undo step. With false it joins the
        // step the caller has already opened, so that adding a point and dragging it can be undone
        // together.
        ASSERT_TRUE (TransitionEditSession::startPointDrag (*editorState, handle (edited), 0, false));
        EXPECT_TRUE (callsOf ("mix_beginNewTransaction").empty());
        // An add that added nothing gives no point to drag.
        EXPECT_FALSE (TransitionEditSession::startPointDrag (*editorState, handle (edited), -1, false));
    }

    // One edge drag on a transition over beats 16 to 32. `expected` holds just the end of the
    // logged call, the new range and the closing bracket.
    struct EdgeCase
    {
        bool startEdge;
        double dx;
        bool free;
        const char* expected;
    };

    TEST_F (TransitionDrag, AnEdgeSnapsToOtherEdgesAndKeepsOneBeat)
    {
        addTransition (edited, 0, 16.0, 32.0);
        // This one sits on another lane, so the first row also shows that snapping looks at edges
        // beyond the dragged transition's own lane.
        addTransition (other, 1, 40.25, 60.0);
        const std::array rows {
            EdgeCase { false, 82.0, false, "16, 40.25)" }, // 40.2 wanted: the other transition's start wins over beat 40
            EdgeCase { false, -300.0, false, "16, 17)" },  // past the start: one beat after the start it had
            EdgeCase { true, 300.0, false, "31, 32)" },    // past the end: one beat before it
            EdgeCase { true, -35.0, true, "12.5, 32)" },   // snapping off: the grid would give 12 or 13
        };
        for (const auto& row : rows)
        {
            auto session = TransitionEditSession::startRangeDrag (*editorState, handle (edited), row.startEdge);
            // Marked after the start, so that the single range call compared below is the one made
            // by the update.
            markLog();
            session.updateRange (row.dx, frameAt (10.0, row.free));
            EXPECT_EQ (callsOf ("mixClipTransition_setRangeOnMix"),
                       std::vector<std::string> { std::string ("mixClipTransition_setRangeOnMix(0x9100, ") + row.expected });
        }
    }

    TEST_F (TransitionDrag, AnEdgeOfAnUnassignedCurveAddsTheAutomationInTheSameStep)
    {
        // The final false leaves the curve unassigned. Starting an edge drag must then assign it,
        // and the one transaction in the log shows that this and the range change share a step,
        // named after the parameter's id.
        addTransition (edited, 0, 16.0, 32.0, false);
        markLog();
        TransitionEditSession::startRangeDrag (*editorState, handle (edited), false);
        EXPECT_EQ (callsOf ("mix_beginNewTransaction"), std::vector<std::string> { "mix_beginNewTransaction(0x700, Added automation for level)" });
        EXPECT_EQ (callsOf ("effectParameterAutomation_assign"), std::vector<std::string> { "effectParameterAutomation_assign(0xa10, 1)" });
        // The scripted state doesn't change when `assign` is called, so the test sets it by hand
        // before the second drag, which must open a plain range step and assign nothing.
        FakeEngine::instance().setIntFor ("effectParameterAutomation_isAssigned", automationAddress, 1);
        markLog();
        TransitionEditSession::startRangeDrag (*editorState, handle (edited), false);
        EXPECT_EQ (callsOf ("mix_beginNewTransaction"), std::vector<std::string> { "mix_beginNewTransaction(0x700, Transition range changed)" });
        EXPECT_TRUE (callsOf ("effectParameterAutomation_assign").empty());
    }

    TEST_F (TransitionDrag, FinishingTrimsTheCurvesAndCutsBackWhatItCovers)
    {
        addTransition (edited, 0, 16.0, 32.0);
        // On the same lane and overlapping beats 28 to 32 of the edited transition, so finishing
        // must move its start to 32 and leave its end at 48.
        addTransition (other, 0, 28.0, 48.0);
        auto session = TransitionEditSession::startRangeDrag (*editorState, handle (edited), false);
        markLog();
        // Finishing without any movement still does the closing work. The one range call is for
        // the other transition; the edited one only has its curves trimmed to its own range.
        session.finish();
        ASSERT_FALSE (callsOf ("mixClipTransition_trimAutomationsTo").empty());
        EXPECT_EQ (callsOf ("mixClipTransition_trimAutomationsTo").front(), "mixClipTransition_trimAutomationsTo(0x9100, 16, 32)");
        EXPECT_EQ (callsOf ("mixClipTransition_setRangeOnMix"), std::vector<std::string> { "mixClipTransition_setRangeOnMix(0x9200, 32, 48)" });
        EXPECT_GE (indexOf ("mix_sortClips"), 0);
    }
} // namespace
} // namespace transitiontest
