#include "ui/kit/LayerCanvas.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using kit::CanvasElement;
using kit::CanvasPointerEvent;
using kit::HitKind;
using Keys = std::vector<std::string>;

void send (kit::LayerCanvas& canvas, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event (type, at, canvas.mapToGlobal (at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent (&canvas, &event);
}

const char* nameOf (CanvasPointerEvent::Type type)
{
    switch (type)
    {
        case CanvasPointerEvent::Type::press: return "press";
        case CanvasPointerEvent::Type::move: return "move";
        case CanvasPointerEvent::Type::release: return "release";
        case CanvasPointerEvent::Type::cancel: return "cancel";
    }
    return "";
}

// An element that logs "<tag>:<event>" and holds the pointer on a press when `holds`.
CanvasElement logging (std::string key, QRectF rect, HitKind hit, Keys& log, std::string tag = {}, bool holds = false)
{
    CanvasElement element;
    element.key = key;
    element.rect = rect;
    element.hit = hit;
    element.onPointer = [&log, tag = tag.empty() ? key : tag, holds] (const CanvasPointerEvent& event)
    {
        log.push_back (tag + ":" + nameOf (event.type));
        return holds;
    };
    return element;
}

struct CanvasFixture
{
    uitest::ManualFrameClock frames;
    kit::LayerCanvas canvas;
    int builds = 0;

    explicit CanvasFixture (std::function<std::vector<CanvasElement>()> build, QSize size = { 400, 100 })
    {
        canvas.resize (size);
        canvas.setBuilder (
            [this, build = std::move (build)] (const QRectF&)
            {
                ++builds;
                return build();
            });
        frames.frame();
    }
};
} // namespace

// Top-down: a translucent element receives and passes on, a pass-through one is never hit, the
// first opaque one stops the run; children come before their parent and a clipping parent
// bounds its children's hits.
TEST (LayerCanvas, HitsRunTopDownUntilTheFirstOpaqueElement)
{
    Keys log;
    CanvasFixture fixture (
        [&log]
        {
            CanvasElement parent = logging ("Parent", { 200, 0, 100, 100 }, HitKind::opaque, log);
            parent.clip = true;
            parent.children.push_back (logging ("Child", { 250, 0, 100, 100 }, HitKind::translucent, log));
            return std::vector<CanvasElement> {
                logging ("Bottom", { 0, 0, 100, 100 }, HitKind::opaque, log),
                logging ("Glass", { 0, 0, 100, 100 }, HitKind::translucent, log),
                logging ("Paint", { 0, 0, 100, 100 }, HitKind::passThrough, log),
                logging ("Cover", { 50, 0, 50, 100 }, HitKind::opaque, log),
                parent,
            };
        });

    struct Case
    {
        QPointF at;
        Keys receivers;
    };
    for (const Case& c : { Case { { 10, 10 }, { "Glass", "Bottom" } }, Case { { 60, 10 }, { "Cover" } },
                           Case { { 100, 10 }, {} }, Case { { 260, 10 }, { "Child", "Parent" } },
                           Case { { 320, 10 }, {} }, Case { { 210, 10 }, { "Parent" } } })
    {
        SCOPED_TRACE (testing::Message() << c.at.x());
        EXPECT_EQ (fixture.canvas.receiversAt (c.at), c.receivers);
    }

    send (fixture.canvas, QEvent::MouseButtonPress, { 10, 10 }, Qt::LeftButton);
    send (fixture.canvas, QEvent::MouseButtonRelease, { 10, 10 }, Qt::NoButton);
    EXPECT_EQ (log, (Keys { "Glass:press", "Bottom:press", "Glass:release", "Bottom:release" }));
}

// An element above that declines the hover lets it fall to the one below; a rebuild that keeps
// the key keeps the hover without telling anyone, one that drops it ends it.
TEST (LayerCanvas, HoverFallsThroughAndIsKeptByKey)
{
    Keys told;
    bool keepClip = true;
    CanvasFixture fixture (
        [&]
        {
            std::vector<CanvasElement> list;
            if (keepClip)
            {
                CanvasElement clip = logging ("MixClip_1", { 0, 0, 100, 100 }, HitKind::opaque, told);
                clip.takesHover = true;
                clip.cursor = Qt::OpenHandCursor;
                clip.onHover = [&told] (bool on) { told.push_back (on ? "enter" : "leave"); };
                list.push_back (clip);
            }
            list.push_back (logging ("Overlay", { 0, 0, 400, 100 }, HitKind::translucent, told));
            return list;
        });

    send (fixture.canvas, QEvent::MouseMove, { 10, 10 }, Qt::NoButton);
    EXPECT_EQ (fixture.canvas.hoveredKey(), "MixClip_1");
    EXPECT_EQ (fixture.canvas.cursor().shape(), Qt::OpenHandCursor);

    fixture.canvas.requestRebuild();
    fixture.frames.frame();
    EXPECT_EQ (fixture.canvas.hoveredKey(), "MixClip_1");

    keepClip = false;
    fixture.canvas.requestRebuild();
    fixture.frames.frame();
    EXPECT_EQ (fixture.canvas.hoveredKey(), "");
    EXPECT_EQ (fixture.canvas.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ (told, (Keys { "Overlay:move", "MixClip_1:move", "enter", "leave" }));
}

// A receiver that takes no hover hears once when the moves stop reaching it: the pointer left
// its rect, or the canvas; nothing while it stays, or while another element holds the pointer.
TEST (LayerCanvas, AReceiverHearsOnceWhenThePointerLeavesIt)
{
    Keys log;
    CanvasFixture fixture (
        [&log]
        {
            CanvasElement lane = logging ("Lane", { 0, 0, 100, 100 }, HitKind::translucent, log);
            lane.onPointerExit = [&log] { log.push_back ("Lane:exit"); };
            return std::vector<CanvasElement> { logging ("Ground", { 0, 0, 400, 100 }, HitKind::opaque, log, {}, true), lane };
        });

    send (fixture.canvas, QEvent::MouseMove, { 10, 10 }, Qt::NoButton);
    send (fixture.canvas, QEvent::MouseMove, { 20, 10 }, Qt::NoButton);
    send (fixture.canvas, QEvent::MouseMove, { 150, 10 }, Qt::NoButton);
    send (fixture.canvas, QEvent::MouseMove, { 160, 10 }, Qt::NoButton);
    send (fixture.canvas, QEvent::MouseMove, { 10, 10 }, Qt::NoButton);
    QEvent leave (QEvent::Leave);
    QCoreApplication::sendEvent (&fixture.canvas, &leave);
    EXPECT_EQ (std::count (log.begin(), log.end(), "Lane:exit"), 2);

    // Held by the ground from outside the lane: moving over the lane and off it tells nothing.
    log.clear();
    send (fixture.canvas, QEvent::MouseButtonPress, { 150, 10 }, Qt::LeftButton);
    send (fixture.canvas, QEvent::MouseMove, { 10, 10 }, Qt::LeftButton);
    send (fixture.canvas, QEvent::MouseMove, { 150, 10 }, Qt::LeftButton);
    EXPECT_EQ (std::count (log.begin(), log.end(), "Lane:exit"), 0);
}

// The held pointer follows its key into a rebuilt list (the new element's handler hears the
// moves); when the key vanishes, the old element hears one cancel and the gesture is over.
TEST (LayerCanvas, HeldPointerFollowsItsKeyAndAVanishedKeyCancelsOnce)
{
    Keys log;
    int generation = 1;
    bool present = true;
    CanvasFixture fixture (
        [&]
        {
            std::vector<CanvasElement> list { logging ("Background", { 0, 0, 400, 100 }, HitKind::opaque, log) };
            if (present)
                list.push_back (logging ("MixClip_7", { 10.0 * generation, 0, 100, 100 }, HitKind::opaque, log,
                                         "clip" + std::to_string (generation), true));
            return list;
        });

    send (fixture.canvas, QEvent::MouseButtonPress, { 50, 50 }, Qt::LeftButton);
    EXPECT_EQ (fixture.canvas.heldKey(), "MixClip_7");

    generation = 2;
    fixture.canvas.requestRebuild();
    fixture.frames.frame();
    send (fixture.canvas, QEvent::MouseMove, { 350, 50 }, Qt::LeftButton);

    present = false;
    for (int rebuild = 0; rebuild < 2; ++rebuild)
    {
        fixture.canvas.requestRebuild();
        fixture.frames.frame();
    }
    EXPECT_EQ (fixture.canvas.heldKey(), "");
    send (fixture.canvas, QEvent::MouseMove, { 360, 50 }, Qt::LeftButton);
    send (fixture.canvas, QEvent::MouseButtonRelease, { 360, 50 }, Qt::NoButton);

    EXPECT_EQ (log, (Keys { "clip1:press", "clip2:move", "clip2:cancel", "Background:move", "Background:release" }));
}

// Requests and scrolls before a frame make one build at that frame, and none after it.
TEST (LayerCanvas, RequestsBeforeAFrameBuildOnce)
{
    CanvasFixture fixture ([] { return std::vector<CanvasElement> {}; });
    ASSERT_EQ (fixture.builds, 1);

    fixture.canvas.requestRebuild();
    fixture.canvas.requestRebuild();
    fixture.canvas.requestRebuild();
    fixture.canvas.scrollX().set (40.0);
    EXPECT_EQ (fixture.builds, 1);
    fixture.frames.frame();
    EXPECT_EQ (fixture.builds, 2);
    fixture.frames.frame();
    EXPECT_EQ (fixture.builds, 2);
}

// 30 000 beats at 800 px each: 24 million px of content. Scrolled to the end, the builder is
// asked only for the view and its margin, and hits and paint land on the exact pixel where
// one beat ends and the next begins.
TEST (LayerCanvas, StaysExactAtTheEndOfAVeryWideTimeline)
{
    constexpr int beats = 30000;
    constexpr double pixelsPerBeat = 800.0;
    uitest::ManualFrameClock frames;
    kit::LayerCanvas canvas;
    std::vector<QRectF> asked;
    int built = 0;
    QPointF pressedAt;
    canvas.setBuilder (
        [&] (const QRectF& range)
        {
            asked.push_back (range);
            std::vector<CanvasElement> list;
            const int first = std::max (0, int (std::floor (range.left() / pixelsPerBeat)));
            const int last = std::min (beats - 1, int (std::floor (range.right() / pixelsPerBeat)));
            for (int beat = first; beat <= last; ++beat)
            {
                CanvasElement element;
                element.key = "Beat_" + std::to_string (beat);
                element.rect = QRectF (beat * pixelsPerBeat, 0, pixelsPerBeat, 100);
                element.hit = HitKind::opaque;
                const QColor colour = beat % 2 == 0 ? Qt::blue : Qt::red;
                element.onPointer = [&pressedAt] (const CanvasPointerEvent& event)
                {
                    pressedAt = event.position;
                    return false;
                };
                element.paint = [colour] (QPainter& painter, const CanvasElement& self)
                { painter.fillRect (self.rect, colour); };
                list.push_back (element);
            }
            built += int (list.size());
            return list;
        });
    const QSize size (1000, 100);
    uitest::UiTestApp::render (canvas, size);
    canvas.scrollX().set (beats * pixelsPerBeat - size.width());
    frames.frame();

    ASSERT_FALSE (asked.empty());
    EXPECT_EQ (asked.back(), QRectF (23998900.0, -100.0, 1200.0, 300.0));
    EXPECT_LE (built, 8);
    EXPECT_EQ (canvas.receiversAt (canvas.contentPointAt ({ 199.5, 50 })), Keys { "Beat_29998" });
    EXPECT_EQ (canvas.receiversAt (canvas.contentPointAt ({ 200.0, 50 })), Keys { "Beat_29999" });

    send (canvas, QEvent::MouseButtonPress, { 999.25, 50 }, Qt::LeftButton);
    EXPECT_EQ (pressedAt, QPointF (23999999.25, 50.0));

    const QImage image = uitest::UiTestApp::render (canvas, size);
    uitest::expectPixel (image, 199, 50, Qt::blue, 0);
    uitest::expectPixel (image, 200, 50, Qt::red, 0);
    uitest::expectPixel (image, 999, 50, Qt::red, 0);
}

// A rect that is not finite (a NaN width from a zero zoom) is left out of the list rather than
// hiding or painting over what lies below it.
TEST (LayerCanvas, LeavesOutElementsWhoseRectIsNotFinite)
{
    Keys log;
    CanvasFixture fixture (
        [&log]
        {
            CanvasElement lane = logging ("Lane", { 0, 0, 400, 100 }, HitKind::opaque, log);
            lane.children.push_back (logging ("Infinite", { 0, 0, INFINITY, 100 }, HitKind::opaque, log));
            return std::vector<CanvasElement> { lane, logging ("Broken", { 0, 0, NAN, 100 }, HitKind::opaque, log) };
        });
    EXPECT_EQ (fixture.canvas.receiversAt ({ 10, 10 }), Keys { "Lane" });
    EXPECT_EQ (fixture.canvas.elementFor ("Broken"), nullptr);
    EXPECT_EQ (fixture.canvas.elementFor ("Infinite"), nullptr);
}
