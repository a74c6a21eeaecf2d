#include "ui/kit/LayerCanvas.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using kit::CanvasElement;
using kit::HitKind;
using Log = std::vector<std::string>;

std::string at (QPointF point)
{
    return uitest::pointText (point);
}

CanvasElement element (std::string key, QRectF rect, HitKind hit)
{
    CanvasElement made;
    made.key = std::move (key);
    made.rect = rect;
    made.hit = hit;
    return made;
}

// An element whose drop target accepts drags of `kind` and logs "<tag>:move(x,y)",
// "<tag>:leave" and "<tag>:drop(x,y)" in content coordinates.
CanvasElement target (std::string key, QRectF rect, HitKind hit, Log& log, QString kind = "songs", std::string tag = {})
{
    CanvasElement made = element (key, rect, hit);
    tag = tag.empty() ? key : tag;
    made.drop = kit::DropTarget {
        [kind] (const kit::DragData& data) { return data.kind == kind; },
        [&log, tag] (const kit::DragEvent& event) { log.push_back (tag + ":move" + at (event.position)); },
        [&log, tag] { log.push_back (tag + ":leave"); },
        [&log, tag] (const kit::DragEvent& event) { log.push_back (tag + ":drop" + at (event.position)); },
    };
    return made;
}

struct InputFixture
{
    uitest::ManualFrameClock frames;
    kit::DragController drags;
    kit::LayerCanvas canvas { frames.clock(), nullptr, drags };

    explicit InputFixture (std::function<std::vector<CanvasElement>()> build, QSize size = { 400, 100 })
    {
        canvas.setBuilder ([build = std::move (build)] (const QRectF&) { return build(); });
        uitest::UiTestApp::render (canvas, size);
        frames.frame();
    }

    void rebuild()
    {
        canvas.requestRebuild();
        frames.frame();
    }

    QPoint global (int x, int y = 50) const { return canvas.mapToGlobal (QPoint (x, y)); }
};

kit::DragData songs()
{
    return { QStringLiteral ("songs"), {}, {} };
}
} // namespace

// A drag goes to the topmost element under the pointer whose target accepts it, whatever its hit
// kind: an opaque element without a target hides nothing, a refusing target lets it fall
// through, a pass-through element's target takes it and a clipping parent bounds its child's.
// Moving to another target tells the one before `onLeave` once, leaving the canvas too, and a
// drop reaches the target under the point alone.
TEST (LayerCanvasInput, DragGoesToTheFirstAcceptingTargetTopmostFirst)
{
    Log log;
    InputFixture fixture (
        [&log]
        {
            CanvasElement clip = element ("Clip", { 1300, 0, 50, 100 }, HitKind::opaque);
            clip.clip = true;
            clip.children.push_back (target ("Child", { 1300, 0, 100, 100 }, HitKind::translucent, log));
            return std::vector<CanvasElement> {
                target ("Lane", { 1000, 0, 400, 100 }, HitKind::opaque, log),
                element ("Cover", { 1000, 0, 100, 100 }, HitKind::opaque),
                target ("Refuser", { 1100, 0, 100, 100 }, HitKind::translucent, log, "rows"),
                target ("Ghost", { 1200, 0, 100, 100 }, HitKind::passThrough, log),
                clip,
            };
        });
    fixture.canvas.scrollX().set (1000.0);
    fixture.frames.frame();

    fixture.drags.begin (songs());
    struct Case
    {
        int x;
        Log log;
    };
    for (const Case& c : { Case { 50, { "Lane:move(1050,50)" } }, Case { 150, { "Lane:move(1150,50)" } },
                           Case { 250, { "Lane:leave", "Ghost:move(1250,50)" } },
                           Case { 320, { "Ghost:leave", "Child:move(1320,50)" } },
                           Case { 370, { "Child:leave", "Lane:move(1370,50)" } }, Case { 600, { "Lane:leave" } },
                           Case { 250, { "Ghost:move(1250,50)" } } })
    {
        SCOPED_TRACE (c.x);
        log.clear();
        fixture.drags.moveTo (fixture.global (c.x));
        EXPECT_EQ (log, c.log);
    }
    EXPECT_EQ (fixture.canvas.dropKey(), "Ghost");

    log.clear();
    EXPECT_TRUE (fixture.drags.drop (fixture.global (260)));
    EXPECT_EQ (log, (Log { "Ghost:drop(1260,50)" }));
    EXPECT_EQ (fixture.canvas.dropKey(), "");

    // Dropped where the target under the point refuses and no other accepts: not taken.
    fixture.drags.begin ({ QStringLiteral ("rows"), {}, {} });
    fixture.drags.moveTo (fixture.global (150));
    log.clear();
    EXPECT_FALSE (fixture.drags.drop (fixture.global (50)));
    EXPECT_EQ (log, (Log { "Refuser:leave" }));
}

// The accepting target is kept by key: a rebuilt element with the key hears the leave, while
// a key rebuilt away is forgotten without any of its handlers running.
TEST (LayerCanvasInput, TheAcceptingTargetFollowsItsKeyAndARebuiltAwayOneHearsNothing)
{
    Log log;
    int generation = 1;
    bool present = true;
    InputFixture fixture (
        [&]
        {
            std::vector<CanvasElement> list { target ("Lane", { 0, 0, 400, 100 }, HitKind::opaque, log) };
            if (present)
                list.push_back (target ("MixClip_3", { 100, 0, 100, 100 }, HitKind::translucent, log, "songs",
                                        "clip" + std::to_string (generation)));
            return list;
        });

    fixture.drags.begin (songs());
    fixture.drags.moveTo (fixture.global (150));
    generation = 2;
    fixture.rebuild();
    fixture.drags.moveTo (fixture.global (50));
    fixture.drags.moveTo (fixture.global (160));
    EXPECT_EQ (log, (Log { "clip1:move(150,50)", "clip2:leave", "Lane:move(50,50)", "Lane:leave", "clip2:move(160,50)" }));

    log.clear();
    present = false;
    fixture.rebuild();
    EXPECT_EQ (fixture.canvas.dropKey(), "");
    fixture.drags.moveTo (fixture.global (170));
    fixture.drags.cancel();
    EXPECT_EQ (log, (Log { "Lane:move(170,50)", "Lane:leave" }));
}

// Files dragged in from the desktop arrive as a "files" drag with their URLs and take the same
// route; the Qt event is accepted only where a target accepts, and a drag without URLs is not.
TEST (LayerCanvasInput, DesktopFileDropReachesTheTargetWithEveryUrl)
{
    Log log;
    QList<QUrl> received;
    InputFixture fixture (
        [&]
        {
            CanvasElement files = target ("FileDrop", { 0, 0, 200, 100 }, HitKind::passThrough, log, kit::DragData::files);
            files.drop->onDrop = [&] (const kit::DragEvent& event)
            {
                log.push_back ("FileDrop:drop" + at (event.position));
                received = event.data->urls;
            };
            return std::vector<CanvasElement> { files };
        });

    const QList<QUrl> urls { QUrl::fromLocalFile ("/music/one.wav"), QUrl::fromLocalFile ("/music/two tracks.mp3") };
    QMimeData mime;
    mime.setUrls (urls);
    QMimeData textOnly;
    textOnly.setText ("not a file");

    QDragEnterEvent plainEnter (QPoint (50, 50), Qt::CopyAction, &textOnly, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&fixture.canvas, &plainEnter);
    EXPECT_FALSE (plainEnter.isAccepted());
    QDragLeaveEvent plainLeave;
    QCoreApplication::sendEvent (&fixture.canvas, &plainLeave);
    EXPECT_TRUE (log.empty());

    QDragEnterEvent enter (QPoint (50, 50), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&fixture.canvas, &enter);
    EXPECT_TRUE (enter.isAccepted());
    QDragMoveEvent away (QPoint (300, 50), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&fixture.canvas, &away);
    EXPECT_FALSE (away.isAccepted());
    QDragMoveEvent back (QPoint (60, 50), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&fixture.canvas, &back);
    EXPECT_TRUE (back.isAccepted());
    QDropEvent drop (QPointF (70, 40), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&fixture.canvas, &drop);
    EXPECT_TRUE (drop.isAccepted());

    EXPECT_EQ (log, (Log { "FileDrop:move(50,50)", "FileDrop:leave", "FileDrop:move(60,50)", "FileDrop:drop(70,40)" }));
    EXPECT_EQ (received, urls);
}

// A wheel event goes to the elements under the pointer that have a wheel handler, topmost first
// whatever their hit kind, until one takes it; one nobody takes is left to the parent.
TEST (LayerCanvasInput, WheelGoesToTheTopmostHandlerThatTakesIt)
{
    Log log;
    kit::CanvasWheelEvent seen;
    const auto wheeled = [&] (std::string key, QRectF rect, HitKind hit, bool takes)
    {
        CanvasElement made = element (key, rect, hit);
        made.onWheel = [&log, &seen, key, takes] (const kit::CanvasWheelEvent& event)
        {
            log.push_back (key);
            seen = event;
            return takes;
        };
        return made;
    };
    InputFixture fixture (
        [&]
        {
            return std::vector<CanvasElement> {
                wheeled ("Navigation", { 0, 0, 250, 100 }, HitKind::passThrough, true),
                element ("Clip", { 0, 0, 250, 100 }, HitKind::opaque),
                wheeled ("Decliner", { 0, 0, 100, 100 }, HitKind::translucent, false),
                wheeled ("Far", { 300, 0, 100, 100 }, HitKind::opaque, true),
            };
        });
    fixture.canvas.scrollX().set (40.0);
    fixture.frames.frame();

    struct Case
    {
        int x;
        Log log;
        bool accepted;
    };
    for (const Case& c : { Case { 20, { "Decliner", "Navigation" }, true }, Case { 150, { "Navigation" }, true },
                           Case { 265, { "Far" }, true }, Case { 230, {}, false } })
    {
        SCOPED_TRACE (c.x);
        log.clear();
        const QPointF position (c.x, 30);
        QWheelEvent wheel (position, fixture.canvas.mapToGlobal (position), QPoint (0, 3), QPoint (0, -120),
                           Qt::NoButton, Qt::ShiftModifier, Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent (&fixture.canvas, &wheel);
        EXPECT_EQ (log, c.log);
        EXPECT_EQ (wheel.isAccepted(), c.accepted);
    }
    EXPECT_EQ (seen.position, QPointF (305, 30));
    EXPECT_EQ (seen.globalPosition, fixture.canvas.mapToGlobal (QPointF (265, 30)));
    EXPECT_EQ (seen.angleDelta, QPoint (0, -120));
    EXPECT_EQ (seen.pixelDelta, QPoint (0, 3));
    EXPECT_EQ (seen.phase, Qt::ScrollUpdate);
    EXPECT_EQ (seen.modifiers, Qt::ShiftModifier);
}

// The bar follows and sets the scroll over a double range: at 30 000 beats of 800 px its last
// step is the content's last pixel exactly (where the last element is hit), a scroll set by the
// owner is not rounded by the bar, and content that fits hides it.
TEST (LayerCanvasInput, ScrollBarReachesTheLastPixelOfAVeryWideContent)
{
    constexpr double contentWidth = 30000 * 800.0;
    InputFixture fixture (
        [contentWidth]
        { return std::vector<CanvasElement> { element ("Last", { contentWidth - 1, 0, 1, 100 }, HitKind::opaque) }; },
        { 1000, 100 });
    QScrollBar& bar = fixture.canvas.horizontalScrollBar();
    EXPECT_FALSE (bar.isVisible());

    struct Case
    {
        double content;
        int maximum;
        int step;
        double scrollAtStep;
    };
    // Wider than a million pixels, each step spans several; below, steps are whole pixels while
    // the content's width is whole.
    for (const Case& c : { Case { contentWidth, kit::LayerCanvas::scrollBarSteps, 1, 23.999 },
                           Case { 1500.5, 501, 250, 250 * 500.5 / 501 }, Case { 1500, 500, 250, 250 } })
    {
        SCOPED_TRACE (c.content);
        fixture.canvas.setContentWidth (c.content);
        EXPECT_TRUE (bar.isVisible());
        constexpr int barHeight = kit::LayerCanvas::scrollBarHeight;
        EXPECT_EQ (bar.geometry(), QRect (0, 100 - barHeight, 1000, barHeight));
        EXPECT_EQ (bar.maximum(), c.maximum);
        bar.setValue (c.step);
        EXPECT_DOUBLE_EQ (fixture.canvas.scrollX().get(), c.scrollAtStep);
        bar.setValue (bar.maximum());
        EXPECT_EQ (fixture.canvas.scrollX().get(), c.content - 1000);
    }

    fixture.canvas.setContentWidth (contentWidth);
    bar.setValue (bar.maximum());
    fixture.frames.frame();
    EXPECT_EQ (fixture.canvas.receiversAt (fixture.canvas.contentPointAt ({ 999.5, 50 })),
               (std::vector<std::string> { "Last" }));

    fixture.canvas.scrollX().set (12000000.25);
    EXPECT_EQ (fixture.canvas.scrollX().get(), 12000000.25);
    EXPECT_EQ (bar.value(), int (std::lround (12000000.25 / 23.999)));

    for (const double fits : { 1000.0, 10.0, double (NAN) })
    {
        fixture.canvas.setContentWidth (fits);
        EXPECT_FALSE (bar.isVisible());
    }
    fixture.canvas.setContentWidth (1500);
    fixture.canvas.resize (1600, 100);
    EXPECT_FALSE (bar.isVisible());
}

// An element's tooltip shows once it has had the hover for the usual delay and goes as soon as
// the hover moves to an element without one.
TEST (LayerCanvasInput, ToolTipShowsAfterTheDelayAndGoesWithTheHover)
{
    InputFixture fixture (
        []
        {
            CanvasElement clip = element ("MixClip_1", { 0, 0, 200, 100 }, HitKind::opaque);
            clip.takesHover = true;
            clip.toolTip = "Song A";
            CanvasElement plain = element ("Plain", { 200, 0, 200, 100 }, HitKind::opaque);
            plain.takesHover = true;
            return std::vector<CanvasElement> { clip, plain };
        });
    const auto move = [&] (QPointF to)
    {
        QMouseEvent event (QEvent::MouseMove, to, fixture.canvas.mapToGlobal (to), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent (&fixture.canvas, &event);
    };

    const auto started = std::chrono::steady_clock::now();
    move ({ 50, 50 });
    EXPECT_EQ (fixture.canvas.shownToolTip(), "");
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! fixture.canvas.shownToolTip().isEmpty(); },
                                               std::chrono::milliseconds (3000)));
    EXPECT_GE (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (995));
    EXPECT_EQ (fixture.canvas.shownToolTip(), "Song A");
    EXPECT_EQ (QToolTip::text(), "Song A");

    move ({ 250, 50 });
    EXPECT_EQ (fixture.canvas.shownToolTip(), "");
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([] { return ! QToolTip::isVisible(); }, std::chrono::milliseconds (2000)));
}

// Every pointer event an element receives carries its point on screen, the cancel of a held
// element rebuilt away too (at the pointer's last point).
TEST (LayerCanvasInput, PointerEventsCarryTheirGlobalPosition)
{
    bool present = true;
    std::vector<std::pair<kit::CanvasPointerEvent::Type, QPointF>> seen;
    InputFixture fixture (
        [&]
        {
            std::vector<CanvasElement> list;
            if (present)
            {
                CanvasElement held = element ("Knob", { 0, 0, 400, 100 }, HitKind::opaque);
                held.onPointer = [&seen] (const kit::CanvasPointerEvent& event)
                {
                    seen.emplace_back (event.type, event.globalPosition);
                    return true;
                };
                list.push_back (held);
            }
            return list;
        });
    const auto send = [&] (QEvent::Type type, QPointF to, Qt::MouseButtons buttons)
    {
        QMouseEvent event (type, to, fixture.canvas.mapToGlobal (to), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent (&fixture.canvas, &event);
    };
    using Type = kit::CanvasPointerEvent::Type;
    const auto global = [&] (double x, double y) { return fixture.canvas.mapToGlobal (QPointF (x, y)); };

    send (QEvent::MouseButtonPress, { 10, 20 }, Qt::LeftButton);
    send (QEvent::MouseMove, { 30, 40 }, Qt::LeftButton);
    send (QEvent::MouseButtonRelease, { 35, 45 }, Qt::NoButton);
    send (QEvent::MouseButtonPress, { 60, 70 }, Qt::LeftButton);
    present = false;
    fixture.rebuild();

    const std::vector<std::pair<Type, QPointF>> expected { { Type::press, global (10, 20) },
                                                           { Type::move, global (30, 40) },
                                                           { Type::release, global (35, 45) },
                                                           { Type::press, global (60, 70) },
                                                           { Type::cancel, global (60, 70) } };
    EXPECT_EQ (seen, expected);
}
