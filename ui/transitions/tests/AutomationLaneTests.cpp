/*
 * Checks an automation lane on the transition canvas: when it shows and takes clicks, and what
 * hovering, clicking and dragging do near its curve or on a point. The gesture tests script the
 * fake engine's answers, rebuild the canvas, send pointer moves at normalised lane positions, then
 * look at the canvas elements and at the log of engine calls. Where a new point is to be dragged,
 * the test scripts that point itself before the press.
 */
#include "ui/transitions/tests/TransitionCanvasFixture.h"

#include "ui/transitions/AutomationLaneView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace transitiontest
{
namespace
{
    constexpr std::uintptr_t shown = 0x9100;

    class AutomationLane : public TransitionCanvas
    {
    protected:
        // Dereferenced unchecked, so the canvas must have been rebuilt with the transition first.
        const kit::CanvasElement& area() { return *element (key (false, shown)); }
        /** The pixel of a normalised point in the lane. */
        QPointF at (double x, double y)
        {
            // Values grow upwards while pixels grow downwards: y = 1 is the lane's top edge, y = 0
            // its bottom.
            const auto rect = area().rect;
            return { rect.left() + rect.width() * x, rect.top() + rect.height() * (1.0 - y) };
        }
        QImage paintedAlone (const kit::CanvasElement& painted, QColor background)
        {
            // Nothing but the given element is drawn, so a probed pixel shows that element over
            // the chosen background.
            QImage image (800, 600, QImage::Format_ARGB32);
            image.fill (background);
            QPainter painter (&image);
            cliptest::paintTree (painter, painted);
            return image;
        }
    };

    struct SizeCase
    {
        double width, height;
        bool anything, takesClicks;
    };

    TEST_F (AutomationLane, ASmallLaneShowsTheCurveAloneAndANarrowOneNothing)
    {
        const auto transition = addTransition (shown, 1, 8.0, 24.0, false);
        rebuild();
        // Each pair straddles one limit: at 200 wide, 20 high shows the curve without clicks and
        // 21 takes them; at 100 high, 32 wide builds nothing and 33 builds a lane that takes
        // clicks.
        for (const auto& row : { SizeCase { 200.0, 20.0, true, false }, SizeCase { 200.0, 21.0, true, true }, SizeCase { 32.0, 100.0, false, false },
                                 SizeCase { 33.0, 100.0, true, true } })
        {
            transitions::AutomationLaneView lane;
            lane.transition = transition;
            std::vector<kit::CanvasElement> overlay;
            const auto built = lane.elements (canvas(), "lane", QRectF (0.0, 0.0, row.width, row.height), overlay);
            ASSERT_EQ (! built.empty(), row.anything) << row.width << " × " << row.height;
            if (! built.empty())
            {
                // An element without a pointer handler takes no clicks, so the handler's presence
                // is what is compared.
                EXPECT_EQ (static_cast<bool> (built.front().onPointer), row.takesClicks) << row.width << " × " << row.height;
            }
        }
    }

    TEST_F (AutomationLane, AClickNearAFlatUnassignedCurveAddsAPointAndDragsItInOneStep)
    {
        addTransition (shown, 1, 8.0, 24.0, false);
        auto& fake = FakeEngine::instance();
        fake.setRealFor ("effectParameter_currentValue", parameterAddress, 0.5);
        // The index reported for the new point, which the drag further down then moves.
        fake.setIntFor ("effectParameterAutomation_addPoint", automationAddress, 0);
        rebuild();

        hover (at (0.5, 0.5) + QPointF (0.0, 6.0));
        const auto* dot = element (key (false, shown) + ".preview");
        ASSERT_NE (dot, nullptr);
        EXPECT_EQ (dot->rect.size(), QSizeF (20.0, 20.0));
        uitest::expectPixel (paintedAlone (*dot, Qt::black), static_cast<int> (dot->rect.center().x()), static_cast<int> (dot->rect.center().y()),
                             QColor (0xF4, 0xF7, 0xF7));
        // 6 px off the curve still offered a point, 12 px does not.
        hover (at (0.5, 0.5) + QPointF (0.0, 12.0));
        EXPECT_EQ (element (key (false, shown) + ".preview"), nullptr);

        // Leaving the lane sideways at the curve's height, or leaving the canvas, takes the dot.
        hover (at (0.98, 0.5));
        ASSERT_NE (element (key (false, shown) + ".preview"), nullptr);
        hover (at (1.0, 0.5) + QPointF (30.0, 0.0));
        EXPECT_EQ (element (key (false, shown) + ".preview"), nullptr);
        hover (at (0.5, 0.5));
        ASSERT_NE (element (key (false, shown) + ".preview"), nullptr);
        QEvent leave (QEvent::Leave);
        QCoreApplication::sendEvent (&surface(), &leave);
        // The elements are read after a frame has run, not straight after the event.
        clock.frame();
        EXPECT_EQ (element (key (false, shown) + ".preview"), nullptr);
        hover (at (0.5, 0.5) + QPointF (0.0, 6.0));

        markLog();
        // Beat 16 is the middle of 8 to 24, where the press at x = 0.5 lands.
        setPoints ({ { 16.0, 0.5f } });
        press (at (0.5, 0.5) + QPointF (0.0, 6.0));
        EXPECT_EQ (callsOf ("mix_beginNewTransaction"), std::vector<std::string> { "mix_beginNewTransaction(0x700, Added automation for level)" });
        EXPECT_EQ (callsOf ("effectParameterAutomation_assign").size(), 1u);
        // The press was 6 px below the curve, yet the point takes the curve's own value of 0.5.
        EXPECT_EQ (callsOf ("effectParameterAutomation_addPoint"), std::vector<std::string> { "effectParameterAutomation_addPoint(0xa10, 16, 0.5)" });
        // The automation becomes the selection, while the transition it belongs to stays the
        // primary item.
        ASSERT_EQ (editorState->selection().size(), 1u);
        EXPECT_EQ (editorState->selection().front(), editing::EditItem::ofAutomation (uitest::handleAt<EffectParameterAutomationHandle> (automationAddress)));
        EXPECT_EQ (editorState->primaryItem(), editing::EditItem::ofClipTransition (uitest::handleAt<MixClipTransitionHandle> (shown)));

        drag (at (0.5, 0.5) + QPointF (0.0, -14.0));
        release (at (0.5, 0.5) + QPointF (0.0, -14.0));
        EXPECT_FALSE (callsOf ("effectParameterAutomation_updatePoint").empty());
        // Still one after the drag, so adding and moving form a single step.
        EXPECT_EQ (callsOf ("mix_beginNewTransaction").size(), 1u);
        EXPECT_FALSE (callsOf ("mixClipTransition_trimAutomationsTo").empty());
    }

    TEST_F (AutomationLane, AnAddThatAddsNothingDragsNoPoint)
    {
        addTransition (shown, 1, 8.0, 24.0, false);
        auto& fake = FakeEngine::instance();
        fake.setRealFor ("effectParameter_currentValue", parameterAddress, 0.5);
        // A negative index stands for an add that put no point in; the drag that follows must then
        // neither read nor update one.
        fake.setIntFor ("effectParameterAutomation_addPoint", automationAddress, -1);
        rebuild();
        hover (at (0.5, 0.5));
        markLog();
        press (at (0.5, 0.5));
        drag (at (0.5, 0.5) + QPointF (0.0, -20.0));
        release (at (0.5, 0.5) + QPointF (0.0, -20.0));
        EXPECT_EQ (callsOf ("effectParameterAutomation_addPoint").size(), 1u);
        EXPECT_TRUE (callsOf ("effectParameterAutomation_updatePoint").empty());
        EXPECT_TRUE (callsOf ("effectParameterAutomation_point").empty());
    }

    TEST_F (AutomationLane, AClickOnAPointRemovesItAndAMoveDragsIt)
    {
        addTransition (shown, 1, 8.0, 24.0);
        setPoints ({ { 16.0, 0.5f } });
        rebuild();
        const auto* handle = element (key (false, shown) + ".point.0");
        ASSERT_NE (handle, nullptr);
        // Kept by value, since the gestures below may replace the elements.
        const QPointF centre = handle->rect.center();
        EXPECT_EQ (centre, at (0.5, 0.5));
        hover (centre);
        // On an existing point a click removes, so no dot offers an add there.
        EXPECT_EQ (element (key (false, shown) + ".preview"), nullptr);

        markLog();
        press (centre);
        // 1 px of travel still counts as a click; the 3 px further down count as a drag.
        drag (centre + QPointF (1.0, 0.0));
        release (centre + QPointF (1.0, 0.0));
        EXPECT_EQ (callsOf ("effectParameterAutomation_removePoint"), std::vector<std::string> { "effectParameterAutomation_removePoint(0xa10, 0)" });
        EXPECT_EQ (callsOf ("mix_beginNewTransaction"), std::vector<std::string> { "mix_beginNewTransaction(0x700, Transition point changed)" });

        // A new mark keeps the removal above out of the check that this gesture removes nothing.
        markLog();
        press (centre);
        drag (centre + QPointF (3.0, 0.0));
        release (centre + QPointF (3.0, 0.0));
        EXPECT_TRUE (callsOf ("effectParameterAutomation_removePoint").empty());
        EXPECT_FALSE (callsOf ("effectParameterAutomation_updatePoint").empty());
    }

    TEST_F (AutomationLane, AHoveredPointShowsItsValueAboveAndRightOfIt)
    {
        addTransition (shown, 1, 8.0, 24.0);
        setPoints ({ { 16.0, 0.5f } });
        FakeEngine::instance().setText ("effectParameterSpec_uniqueId", "level");
        rebuild();
        const QPointF centre = element (key (false, shown) + ".point.0")->rect.center();
        hover (centre);
        const auto* label = element ("automationValueLabel");
        ASSERT_NE (label, nullptr);
        // Pixel y grows downwards, so -28 places the label above the point.
        EXPECT_EQ (label->rect.topLeft(), centre + QPointF (8.0, -28.0));
        // 0C0D0E at 0.75 over white.
        uitest::expectPixel (paintedAlone (*label, Qt::white), static_cast<int> (label->rect.left()) + 2, static_cast<int> (label->rect.center().y()),
                             QColor (0x49, 0x4A, 0x4A), 4);
        hover (centre + QPointF (40.0, 40.0));
        EXPECT_EQ (element ("automationValueLabel"), nullptr);
    }
} // namespace
} // namespace transitiontest
