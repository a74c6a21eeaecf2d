#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/DragController.h"
#include "ui/testing/UiTestApp.h"

#include <QAbstractScrollArea>  // the registry's header needs it whole
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

std::string at (QPointF point)
{
    return uitest::pointText (point);
}

// Logs "<name>:move(x,y)", "<name>:left", "<name>:drop(x,y)" with local positions.
struct RecordingArea : kit::DropArea
{
    RecordingArea (Log& log, std::string name, bool takes = true) : log (log), name (std::move (name)), takes (takes) {}

    bool dragMoved (const kit::DragData&, QPointF local, QPointF, Qt::KeyboardModifiers) override
    {
        log.push_back (name + ":move" + at (local));
        return takes;
    }
    void dragLeft() override { log.push_back (name + ":left"); }
    bool dropped (const kit::DragData& data, QPointF local, QPointF, Qt::KeyboardModifiers) override
    {
        log.push_back (name + ":drop" + at (local) + data.kind.toStdString());
        return takes;
    }

    Log& log;
    std::string name;
    bool takes;
};

// A window with two areas side by side: "Left" (0..100) and "Right" (100..200, refusing drops).
struct TwoAreas
{
    Log log;
    QWidget window;
    QWidget* left = new QWidget (&window);
    QWidget* right = new QWidget (&window);
    RecordingArea leftArea { log, "Left" };
    RecordingArea rightArea { log, "Right", false };
    kit::DragController drags;
    int changes = 0;
    kit::Listening changing = drags.changed.listen ([this] { ++changes; });

    TwoAreas()
    {
        left->setGeometry (0, 0, 100, 50);
        right->setGeometry (100, 0, 100, 50);
        drags.registerArea (*left, leftArea);
        drags.registerArea (*right, rightArea);
        uitest::UiTestApp::render (window, { 300, 50 });
    }

    QPoint global (int x, int y) const { return window.mapToGlobal (QPoint (x, y)); }
};

kit::DragData songs()
{
    return { QStringLiteral ("songs"), 7, {} };
}
} // namespace

// Moves reach the area under the pointer in its own coordinates; changing areas tells the one
// before `dragLeft` exactly once, and moving about outside every area tells nobody.
TEST (DragController, MovesGoToTheAreaUnderThePointerAndLeavingTellsOnce)
{
    TwoAreas fixture;
    fixture.drags.begin (songs());
    EXPECT_EQ (fixture.changes, 1);
    ASSERT_TRUE (fixture.drags.isDragging());
    EXPECT_EQ (std::any_cast<int> (fixture.drags.data()->value), 7);

    for (const QPoint point : { QPoint (10, 10), QPoint (20, 30), QPoint (150, 5), QPoint (250, 5), QPoint (260, 5),
                                QPoint (99, 49) })
        fixture.drags.moveTo (fixture.global (point.x(), point.y()));

    EXPECT_EQ (fixture.log, (Log { "Left:move(10,10)", "Left:move(20,30)", "Left:left", "Right:move(50,5)", "Right:left",
                                   "Left:move(99,49)" }));
    EXPECT_EQ (fixture.changes, 1);
}

// A drop lands on the area under the point, which says whether it was taken; an area hovered
// before and left by the drop is told it was left, and every drop ends the drag, its auto-scroll
// and tells `changed`.
TEST (DragController, DropReturnsWhetherTakenAndEndsTheDrag)
{
    struct Case
    {
        QPoint dropAt;
        bool taken;
        Log log;
    };
    for (const Case& c : { Case { { 30, 20 }, true, { "Left:move(10,10)", "Left:drop(30,20)songs" } },
                           Case { { 120, 20 }, false, { "Left:move(10,10)", "Left:left", "Right:drop(20,20)songs" } },
                           Case { { 280, 20 }, false, { "Left:move(10,10)", "Left:left" } } })
    {
        SCOPED_TRACE (c.dropAt.x());
        TwoAreas fixture;
        kit::DragAutoScrollRegistry autoScroll;
        fixture.drags.setAutoScroll (&autoScroll);

        fixture.drags.begin (songs());
        fixture.drags.moveTo (fixture.global (10, 10));
        EXPECT_TRUE (autoScroll.isTicking());

        EXPECT_EQ (fixture.drags.drop (fixture.global (c.dropAt.x(), c.dropAt.y())), c.taken);
        EXPECT_FALSE (fixture.drags.isDragging());
        EXPECT_EQ (fixture.drags.data(), nullptr);
        EXPECT_FALSE (autoScroll.isTicking());
        EXPECT_EQ (fixture.changes, 2);
        EXPECT_EQ (fixture.log, c.log);

        // Over: later moves, drops and cancels reach nobody.
        fixture.drags.moveTo (fixture.global (10, 10));
        EXPECT_FALSE (fixture.drags.drop (fixture.global (10, 10)));
        fixture.drags.cancel();
        EXPECT_EQ (fixture.log, c.log);
        EXPECT_EQ (fixture.changes, 2);
    }
}

// Where areas overlap, one inside another wins over its ancestor whichever registered first,
// and of two unrelated widgets the later registration wins; hidden widgets and the parts of a
// child outside its parent take nothing.
TEST (DragController, TheTopmostVisibleAreaTakesThePoint)
{
    TwoAreas fixture;
    RecordingArea earlyArea { fixture.log, "Early" };
    RecordingArea innerArea { fixture.log, "Inner" };
    RecordingArea overArea { fixture.log, "Over" };
    RecordingArea hiddenArea { fixture.log, "Hidden" };
    QWidget* early = new QWidget (fixture.left);    // registered before its parent
    early->setGeometry (0, 0, 20, 10);
    QWidget* inner = new QWidget (fixture.right);   // registered after its parent, half outside it
    inner->setGeometry (0, 0, 150, 10);
    QWidget* over = new QWidget (&fixture.window);  // over "Left"'s right half, registered later
    over->setGeometry (50, 20, 50, 30);
    QWidget* hidden = new QWidget (&fixture.window);
    hidden->setGeometry (0, 0, 300, 50);
    fixture.drags.unregisterArea (*fixture.left);
    fixture.drags.registerArea (*early, earlyArea);
    fixture.drags.registerArea (*fixture.left, fixture.leftArea);
    fixture.drags.registerArea (*inner, innerArea);
    fixture.drags.registerArea (*over, overArea);
    fixture.drags.registerArea (*hidden, hiddenArea);
    for (QWidget* shown : { early, inner, over })
        shown->show();

    fixture.drags.begin (songs());
    struct Case
    {
        QPoint at;
        Log log;
    };
    for (const Case& c : { Case { { 5, 5 }, { "Early:move(5,5)" } },
                           Case { { 150, 5 }, { "Early:left", "Inner:move(50,5)" } },
                           Case { { 150, 30 }, { "Inner:left", "Right:move(50,30)" } },
                           Case { { 220, 5 }, { "Right:left" } }, Case { { 60, 30 }, { "Over:move(10,10)" } },
                           Case { { 10, 30 }, { "Over:left", "Left:move(10,30)" } } })
    {
        SCOPED_TRACE (c.at.x());
        fixture.log.clear();
        fixture.drags.moveTo (fixture.global (c.at.x(), c.at.y()));
        EXPECT_EQ (fixture.log, c.log);
    }
}

// A widget destroyed while registered and hovered is never called again and its place takes
// nothing; a cancel tells the hovered area it was left, once, and ends the drag.
TEST (DragController, SkipsADestroyedWidgetAndCancelTellsTheHoveredAreaOnce)
{
    TwoAreas fixture;
    fixture.drags.begin (songs());
    fixture.drags.moveTo (fixture.global (150, 10));
    delete fixture.right;
    fixture.drags.moveTo (fixture.global (160, 10));
    EXPECT_FALSE (fixture.drags.drop (fixture.global (160, 10)));
    EXPECT_EQ (fixture.log, (Log { "Right:move(50,10)" }));
    EXPECT_EQ (fixture.changes, 2);

    fixture.log.clear();
    fixture.drags.begin (songs());
    fixture.drags.moveTo (fixture.global (10, 10));
    // A new drag while one runs cancels the first.
    fixture.drags.begin (songs());
    fixture.drags.moveTo (fixture.global (20, 10));
    fixture.drags.cancel();
    fixture.drags.cancel();
    EXPECT_FALSE (fixture.drags.isDragging());
    EXPECT_EQ (fixture.log, (Log { "Left:move(10,10)", "Left:left", "Left:move(20,10)", "Left:left" }));
    EXPECT_EQ (fixture.changes, 6);
}

// A drag's feedback window follows the pointer, lets it through to the areas below and ends
// with the drag, whether dropped or cancelled.
TEST (DragController, TheFeedbackWindowFollowsThePointerAndEndsWithTheDrag)
{
    for (const bool dropping : { true, false })
    {
        TwoAreas fixture;
        auto feedback = std::make_unique<QWidget>();
        feedback->resize (80, 32);
        QPointer<QWidget> shown = feedback.get();
        fixture.drags.begin (songs(), std::move (feedback));
        ASSERT_EQ (fixture.drags.feedback(), shown.data());
        EXPECT_TRUE (shown->isWindow());
        EXPECT_TRUE (shown->testAttribute (Qt::WA_TransparentForMouseEvents));

        const QPoint pointer = fixture.global (20, 10);
        fixture.drags.moveTo (pointer);
        EXPECT_TRUE (shown->isVisible());
        EXPECT_EQ (shown->pos(), pointer + kit::DragController::feedbackOffset);
        EXPECT_EQ (fixture.log, (Log { "Left:move(20,10)" })) << "the window is not a target";

        if (dropping)
            fixture.drags.drop (pointer);
        else
            fixture.drags.cancel();
        EXPECT_TRUE (shown.isNull());
        EXPECT_EQ (fixture.drags.feedback(), nullptr);
    }
}
