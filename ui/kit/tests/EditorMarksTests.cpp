/*
 * Checks the editor's small drawn marks and hover, tab and drag helpers by painting them into
 * offscreen images and by sending them hand-made pointer events. The drawing tests go through
 * painted(), which hands a painter over a blank image to the mark, and then compare single pixels
 * with expected colours. The interaction tests use send() and enter(), which deliver events
 * synchronously, so callbacks and hover state can be read on the next line. Canvas tests need one
 * step more: a LayerCanvas is rebuilt on a ManualFrameClock, so they run a frame before they read
 * what a build produced.
 */
#include "ui/kit/HoverBuilder.h"
#include "ui/kit/IconTabRail.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/kit/ListenablePaintView.h"
#include "ui/kit/RectHoverBuilder.h"
#include "ui/kit/SmallIconButton.h"
#include "ui/kit/StrokeIcon.h"
#include "ui/kit/TabContentView.h"
#include "ui/kit/ValueBuilderView.h"
#include "ui/kit/marks/ClipGroupFrame.h"
#include "ui/kit/marks/EdgeHandlePair.h"
#include "ui/kit/marks/OutsideRangeShade.h"
#include "ui/kit/marks/PinDiamond.h"
#include "ui/kit/marks/SelectionFrame.h"
#include "ui/kit/marks/SyncFreeSwitch.h"
#include "ui/kit/TimeTexts.h"
#include "ui/kit/marks/TimeBadge.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using uitest::expectPixel;

// Paints into an image that starts out transparent, so a pixel the mark never touched can be told
// from one it painted dark.
QImage painted (QSize size, const std::function<void (QPainter&)>& paint, QColor fill = Qt::transparent)
{
    QImage image (size, QImage::Format_ARGB32);
    image.fill (fill);
    QPainter painter (&image);
    paint (painter);
    // The painter is ended before the return, so the image handed back is no longer being painted
    // on.
    painter.end();
    return image;
}

// The colour is taken by value, so a base colour such as the selection frame's can be reused at
// several opacities.
QColor withAlpha (QColor colour, double opacity)
{
    colour.setAlphaF (static_cast<float> (opacity));
    return colour;
}

// Qt separates the button that caused an event from those held after it: a press passes the left
// button as both, a release passes it only as `button`, and a move in a drag passes it only as
// `held`. The event goes straight to the given widget, with no search for a child under the point.
void send (QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons held = {})
{
    QMouseEvent event (type, at, widget.mapToGlobal (at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent (&widget, &event);
}

// The local point also serves as the window position, which holds because the widgets entered here
// have no parent.
void enter (QWidget& widget, QPointF at)
{
    QEnterEvent event (at, at, widget.mapToGlobal (at));
    QCoreApplication::sendEvent (&widget, &event);
}
} // namespace

// Minutes are not folded into hours: 185 s is 3 × 60 + 5 and reads 03:05, while 6000 s reads
// 100:00 with three digits. Negative and NaN times fall back to 00:00.
TEST (EditorMarks, MinutesAndSecondsReadAsTwoDigitsEach)
{
    struct Case
    {
        double seconds;
        const char* text;
    };
    for (const Case& c : { Case { 59, "00:59" }, Case { 600, "10:00" }, Case { 185, "03:05" }, Case { 0, "00:00" },
                           Case { 6000, "100:00" }, Case { -3, "00:00" }, Case { std::numeric_limits<double>::quiet_NaN(), "00:00" } })
        EXPECT_EQ (kit::clockText (kit::minutesSeconds (c.seconds)), QString::fromLatin1 (c.text)) << c.seconds;
    // The badge rounds the time it is given first.
    EXPECT_EQ (kit::TimeBadge { 59.6 }.text(), QStringLiteral ("01:00"));
    // 59.6 becomes 60 and carries into the minute, whereas 59.4 becomes 59; together they pin
    // rounding to the nearest second against plain truncation or rounding up.
    EXPECT_EQ (kit::TimeBadge { 59.4 }.text(), QStringLiteral ("00:59"));
    EXPECT_DOUBLE_EQ (kit::TimeBadge { 1 }.size().height(), 20.0);
}

// The switch lights the upper dot for SYNC and the lower one for FREE; the unlit dot stays grey.
TEST (EditorMarks, SyncFreeSwitchLightsTheDotOfItsMode)
{
    const QRectF box (0, 0, 50, 20);
    const QRectF upper = kit::SyncFreeSwitch::upperDotRect (box);
    // The dots are 3 px wide: their middle pixels lie 1 px in from their corners.
    const QPoint upperCentre = upper.topLeft().toPoint() + QPoint (1, 1);
    // The lower dot is located from the upper one, in the same column 5 px down, so a change to
    // the dots' spacing has to be repeated here.
    const QPoint lowerCentre = upperCentre + QPoint (0, 5);
    const QColor unlit (0x3C, 0x45, 0x49);

    // The third argument chooses the mode: true lights the upper dot, and false, further down, the
    // lower one.
    const QImage sync = painted ({ 50, 20 }, [&] (QPainter& p) { kit::SyncFreeSwitch::paint (p, box, true, false); });
    expectPixel (sync, upperCentre.x(), upperCentre.y(), QColor (0xC3, 0xDA, 0xDE), 24);
    expectPixel (sync, lowerCentre.x(), lowerCentre.y(), unlit, 24);
    const QImage free = painted ({ 50, 20 }, [&] (QPainter& p) { kit::SyncFreeSwitch::paint (p, box, false, false); });
    expectPixel (free, lowerCentre.x(), lowerCentre.y(), QColor (0xFD, 0xE1, 0x8A), 24);
    expectPixel (free, upperCentre.x(), upperCentre.y(), unlit, 24);
    // Off the label and the dots, the box is its dark fill.
    expectPixel (sync, 30, 10, QColor (0x13, 0x15, 0x17));
}

// As widgets, the small icon button and the switch light while the pointer is over them (and no
// longer once hidden), and a release inside them taps, one outside does not.
TEST (EditorMarks, SmallControlsLightWhileHoveredAndTapOnARelease)
{
    // Both controls count into the same variable, which is why it is set back to 0 for each probe.
    int taps = 0;
    kit::SmallIconButton button ("assets/icons/split.png", "Split", false, [&] { ++taps; });
    kit::SyncFreeSwitch toggle (false, [&] { ++taps; });
    // `still` and `lit` are the colours expected at `at` without and with the pointer over the
    // widget. The hover state is read through a function because QWidget has no isHovered() the
    // two controls could share.
    struct Probe
    {
        QWidget& widget;
        std::function<bool()> hovered;
        QPoint at;
        QColor still;
        QColor lit;
    };
    // The button's hover is white at about 10 % (26 of 255) over nothing. The switch keeps its
    // dark fill at the probed point, so its hover is caught only by comparing the whole images.
    const Probe probes[] = {
        { button, [&] { return button.isHovered(); }, { 1, 10 }, QColor (0, 0, 0, 0), QColor (255, 255, 255, 26) },
        { toggle, [&] { return toggle.isHovered(); }, { 1, 10 }, QColor (0x13, 0x15, 0x17), QColor (0x13, 0x15, 0x17) },
    };
    for (const auto& probe : probes)
    {
        const QSize size = probe.widget.size();
        // Only DrawChildren is passed, which leaves out the window background; with it, the
        // button's resting pixel would be the palette's colour and not transparent.
        const auto shown = [&] {
            QImage image (size, QImage::Format_ARGB32);
            image.fill (Qt::transparent);
            probe.widget.render (&image, {}, {}, QWidget::DrawChildren);
            return image;
        };
        // The widget must be shown first, because hide() on a widget that is not visible sends no
        // hide event.
        probe.widget.show();
        const QImage still = shown();
        expectPixel (still, probe.at.x(), probe.at.y(), probe.still);
        enter (probe.widget, { 5, 5 });
        EXPECT_TRUE (probe.hovered());
        const QImage lit = shown();
        expectPixel (lit, probe.at.x(), probe.at.y(), probe.lit);
        EXPECT_NE (lit, still) << "the hover shows";
        probe.widget.hide();
        EXPECT_FALSE (probe.hovered()) << "hiding ends the hover";
        EXPECT_EQ (shown(), still);

        // The widget is still hidden here; sendEvent() delivers to it all the same, so the taps
        // are tested without the hover.
        taps = 0;
        send (probe.widget, QEvent::MouseButtonPress, { 5, 5 }, Qt::LeftButton, Qt::LeftButton);
        send (probe.widget, QEvent::MouseButtonRelease, { 5, 5 }, Qt::LeftButton);
        send (probe.widget, QEvent::MouseButtonPress, { 5, 5 }, Qt::LeftButton, Qt::LeftButton);
        // Adding the widget's own width puts the release 5 px past the right edge whatever the
        // control's size.
        send (probe.widget, QEvent::MouseButtonRelease, { 5.0 + size.width(), 5 }, Qt::LeftButton);
        EXPECT_EQ (taps, 1) << "only the release inside taps";
    }
}

// The frames draw inside their rectangles: the group frame's 2 px ring at 33 % with its two
// lines; the selection frame by state, a hovered unselected one dimmed, nothing for none.
TEST (EditorMarks, FramesDrawTheirColoursInsideTheirRectangles)
{
    const QImage group = painted ({ 100, 100 }, [] (QPainter& p) { kit::ClipGroupFrame::paint (p, QRectF (0, 0, 100, 100)); });
    const QColor groupColour = withAlpha (QColor (0x63, 0x92, 0xAB), 0.33);
    expectPixel (group, 0, 50, groupColour, 3);
    expectPixel (group, 1, 50, groupColour, 3);
    EXPECT_TRUE (uitest::pixelIs (group, 50, 24, groupColour, 3)) << "the upper line 24.5 px below the top";
    EXPECT_TRUE (uitest::pixelIs (group, 50, 72, groupColour, 3)) << "the lower line 27 px above the bottom";
    // The centre and column 3, just within the ring, stay empty, so the frame is an outline and
    // not a tinted box.
    expectPixel (group, 50, 50, Qt::transparent);
    expectPixel (group, 3, 50, Qt::transparent);

    const QColor light (0xEF, 0xFF, 0xAE);
    // `edge` is the colour expected in column 0 and `inside` the one in column 1. Two neighbouring
    // samples tell a 2 px frame, where both are coloured, from a 1 px one, where the second is
    // transparent.
    struct Case
    {
        const char* what;
        kit::SelectionFrame frame;
        QColor edge;
        QColor inside;
    };
    using State = kit::ItemSelectionState;
    for (const Case& c : {
             Case { "explicit: 2 px", { State::explicitly, false }, light, light },
             Case { "explicit and hovered: as explicit", { State::explicitly, true }, light, light },
             Case { "hovered, not selected: dimmed", { State::none, true }, withAlpha (light, 0.5), withAlpha (light, 0.5) },
             Case { "implicit: 1 px at 50 %", { State::implicitly, false }, withAlpha (light, 0.5), Qt::transparent },
             Case { "none: nothing", { State::none, false }, Qt::transparent, Qt::transparent },
         })
    {
        const QImage image = painted ({ 40, 40 }, [&] (QPainter& p) { c.frame.paint (p, QRectF (0, 0, 40, 40)); });
        EXPECT_TRUE (uitest::pixelIs (image, 0, 20, c.edge, 4)) << c.what;
        EXPECT_TRUE (uitest::pixelIs (image, 1, 20, c.inside, 4)) << c.what;
        EXPECT_TRUE (uitest::pixelIs (image, 20, 20, Qt::transparent)) << c.what;
    }

    // Unlike the selection frame, the pin is also drawn when nothing is selected, in grey.
    for (const auto state : { State::explicitly, State::none })
    {
        const QImage pin = painted ({ 22, 22 }, [&] (QPainter& p) { kit::PinDiamond { state }.paint (p, QRectF (0, 0, 22, 22)); });
        expectPixel (pin, 11, 11, state == State::explicitly ? light : QColor (0x66, 0x75, 0x79));
        // Turned by 45°, the square's corner area is left empty.
        expectPixel (pin, 1, 1, Qt::transparent);
    }
}

TEST (EditorMarks, OutsideRangeShadeCoversOnlyWhatLiesOutsideTheRange)
{
    const QColor shade = withAlpha (QColor (0x17, 0x1A, 0x1C), 128.0 / 255.0);
    const auto strip = [] (kit::OutsideRangeShade look) {
        return painted ({ 100, 10 }, [&] (QPainter& p) { look.paint (p, QRectF (0, 0, 100, 10)); });
    };
    // The range starts at 25 and is 50 long out of 100. On a strip 100 px wide it covers columns
    // 25 to 74, so 24 and 75 are the nearest shaded ones.
    const QImage part = strip ({ 25, 50, 100 });
    expectPixel (part, 24, 5, shade);
    expectPixel (part, 25, 5, Qt::transparent);
    expectPixel (part, 74, 5, Qt::transparent);
    expectPixel (part, 75, 5, shade);
    // Nothing is shaded when the range spans the whole, nor when the total is 0 and gives no scale
    // to place the range on.
    for (const auto& whole : { kit::OutsideRangeShade { 0, 100, 100 }, kit::OutsideRangeShade { 0, 10, 0 } })
    {
        const QImage image = strip (whole);
        for (const int x : { 0, 50, 99 })
            expectPixel (image, x, 5, Qt::transparent);
    }
}

// Each stroke icon parses into its own box: the paths' every command is read, none cut short.
TEST (EditorMarks, StrokeIconsParseIntoTheirBoxes)
{
    struct Case
    {
        const char* name;
        const kit::StrokeIcon& icon;
        int subpaths;
    };
    using kit::StrokeIcon;
    for (const Case& c : { Case { "copy", StrokeIcon::copy(), 4 }, Case { "copied", StrokeIcon::copied(), 3 },
                           Case { "chevron", StrokeIcon::chevron(), 1 }, Case { "dip", StrokeIcon::dip(), 1 },
                           Case { "fade out", StrokeIcon::fadeOut(), 1 }, Case { "fade in", StrokeIcon::fadeIn(), 1 },
                           Case { "crossfade", StrokeIcon::crossfade(), 3 } })
    {
        // An empty bounding rectangle would mean a path with no width or no height. The box is
        // widened by 0.01 on each side so that rounding at a point on its edge does not fail the
        // check.
        const QRectF bounds = c.icon.path().boundingRect();
        EXPECT_FALSE (bounds.isEmpty()) << c.name;
        EXPECT_TRUE (QRectF (QPointF (0, 0), c.icon.box()).adjusted (-0.01, -0.01, 0.01, 0.01).contains (bounds)) << c.name;
        // In a QPainterPath a subpath begins with a move element, so counting those counts the
        // subpaths. A parse that stopped early could still fit the box but would come up short
        // here.
        int moves = 0;
        for (int i = 0; i < c.icon.path().elementCount(); ++i)
            moves += c.icon.path().elementAt (i).isMoveTo() ? 1 : 0;
        EXPECT_EQ (moves, c.subpaths) << c.name;
    }
    // Fade in ends where fade out starts: one is the mirror of the other.
    const auto& in = StrokeIcon::fadeIn().path();
    EXPECT_EQ (in.elementAt (in.elementCount() - 1), QPointF (1, 1 + 10));
    // Relative commands and implicit repeats read as the path notation means them.
    const QPainterPath relative = StrokeIcon::parsePathData (QStringLiteral ("m1 1 2 0h3v-1z"));
    // The path starts at (1, 1). The second pair, 2 0, has no letter and continues as a relative
    // line to (3, 1); h3 leads to (6, 1), v-1 to (6, 0), and z adds the line back to the start as
    // the fifth element. The assertion guards the indexed reads that follow.
    ASSERT_EQ (relative.elementCount(), 5);
    EXPECT_EQ (QPointF (relative.elementAt (1)), QPointF (3, 1));
    EXPECT_EQ (QPointF (relative.elementAt (2)), QPointF (6, 1));
    EXPECT_EQ (QPointF (relative.elementAt (3)), QPointF (6, 0));

    // Stroked, never filled: the chevron's inside stays empty.
    const QImage chevron = painted ({ 10, 5 }, [] (QPainter& p) { StrokeIcon::chevron().paint (p, QPointF (0, 0), Qt::white); });
    expectPixel (chevron, 5, 0, Qt::transparent);
    // A lower bound on alpha is used because the stroke may cover this pixel only in part.
    EXPECT_GT (qAlpha (chevron.pixel (5, 4)), 100);
}

// A click on a tile selects it and tells the listeners, also when it was selected already;
// hovering the selected tile leaves its dark fill as it is, another tile lightens.
TEST (EditorMarks, IconTabRailTellsEveryClickAndHoverSparesTheSelectedTile)
{
    // This one value ties the test together: the rail writes the clicked index to it, and both the
    // counting listener and the content view below follow it.
    kit::Value<int> selected { 0 };
    int notices = 0;
    const auto listening = selected.listen ([&] { ++notices; });
    kit::IconTabRail rail ({ QStringLiteral ("assets/icons/music_library.svg"), QStringLiteral ("assets/icons/poll.png") }, selected);
    // On the dark panel the rail sits on.
    QPalette dark = rail.palette();
    // A black background makes the hover colour predictable: white at 8 % over black gives 255 ×
    // 0.08, about 20 per channel.
    dark.setColor (QPalette::Window, Qt::black);
    rail.setPalette (dark);
    rail.setAutoFillBackground (true);
    const QImage before = uitest::UiTestApp::render (rail, { 48, 100 });
    const QPoint first = rail.tileRect (0).topLeft() + QPoint (2, 2);
    const QPoint second = rail.tileRect (1).topLeft() + QPoint (2, 2);
    expectPixel (before, first.x(), first.y(), QColor::fromRgbF (0.090f, 0.102f, 0.110f));

    send (rail, QEvent::MouseMove, first);
    EXPECT_EQ (rail.hoveredIndex(), 0);
    expectPixel (uitest::UiTestApp::render (rail, { 48, 100 }), first.x(), first.y(), QColor::fromRgbF (0.090f, 0.102f, 0.110f));
    // The rail acts on the press: no release is sent, yet the notice arrives. The small controls
    // above wait for the release.
    send (rail, QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ (notices, 1) << "a re-click of the selected tile";
    EXPECT_EQ (selected.get(), 0);

    send (rail, QEvent::MouseMove, second);
    const QImage hovered = uitest::UiTestApp::render (rail, { 48, 100 });
    EXPECT_TRUE (uitest::pixelIs (hovered, second.x(), second.y(), QColor (20, 20, 20), 3)) << "white at 8 %";
    send (rail, QEvent::MouseButtonPress, second, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ (notices, 2);
    EXPECT_EQ (selected.get(), 1);

    // The content view follows every notice, the re-click's too.
    int builds = 0;
    kit::TabContentView content (selected, [&] (QWidget* parent, int) {
        ++builds;
        return new QWidget (parent);
    });
    // The count is taken after construction, so the check covers only the build caused by
    // notify(), which is sent without changing the value.
    const int first_builds = builds;
    selected.notify();
    EXPECT_EQ (builds, first_builds + 1);
}

// Entering the area outside its rectangle is not hovering until the pointer moves into it;
// moving out of the rectangle or leaving the area ends it. Widget and canvas forms alike.
TEST (EditorMarks, RectHoverCountsOnlyInsideItsRectangle)
{
    // The rectangle spans x 10 to 90 and y 0 to 30. Entering at (50, 60) is below it and reports
    // nothing; (50, 20) is in, (5, 20) is out to the left, (50, 10) is in again and the leave
    // event ends it. The callback therefore runs four times, on changes only.
    std::vector<bool> told;
    kit::RectHoverBuilder area ({ [] (QWidget* parent, bool) { return new QWidget (parent); }, QRectF (10, 0, 80, 30),
                                  [&] (bool hovered) { told.push_back (hovered); } });
    uitest::UiTestApp::render (area, { 100, 100 });
    enter (area, { 50, 60 });
    EXPECT_FALSE (area.hovered().get());
    send (area, QEvent::MouseMove, { 50, 20 });
    EXPECT_TRUE (area.hovered().get());
    send (area, QEvent::MouseMove, { 5, 20 });
    EXPECT_FALSE (area.hovered().get());
    send (area, QEvent::MouseMove, { 50, 10 });
    QEvent leave (QEvent::Leave);
    QCoreApplication::sendEvent (&area, &leave);
    EXPECT_EQ (told, (std::vector { true, false, true, false }));

    uitest::ManualFrameClock frames;
    kit::HoverFlags flags;
    kit::LayerCanvas canvas (frames.clock());
    // A hover change merely requests a rebuild, which takes place in the next frames.frame();
    // `built` would be out of date if it were read before that.
    flags.changed = [&canvas] { canvas.requestRebuild(); };
    std::vector<bool> built;
    // The element has two nested zones with a flag each: the 100 × 100 area sets the watcher key,
    // and the smaller rectangle sets "Clip" itself. The flag for the rectangle is what the content
    // builder receives.
    canvas.setBuilder ([&] (const QRectF&) {
        return std::vector { kit::RectHoverBuilder::element ("Clip", QRectF (0, 0, 100, 100), QRectF (10, 0, 80, 30), flags,
                                                            [&] (bool inRect) {
                                                                built.push_back (inRect);
                                                                return std::vector<kit::CanvasElement> {};
                                                            }) };
    });
    uitest::UiTestApp::render (canvas, { 200, 200 });
    frames.frame();
    send (canvas, QEvent::MouseMove, { 50, 60 });
    frames.frame();
    EXPECT_FALSE (flags.isHovered ("Clip"));
    EXPECT_TRUE (flags.isHovered (kit::HoverBuilder::watcherKey ("Clip"))) << "over the area";
    send (canvas, QEvent::MouseMove, { 50, 20 });
    frames.frame();
    EXPECT_TRUE (flags.isHovered ("Clip"));
    EXPECT_TRUE (built.back()) << "the content was built hovered";
    // x = 150 is beyond the 100 px area but still on the 200 px canvas, so the hover ends through
    // a move alone, without a leave event.
    send (canvas, QEvent::MouseMove, { 150, 20 });
    frames.frame();
    EXPECT_FALSE (flags.isHovered ("Clip"));
    EXPECT_FALSE (built.back());
}

// A drag on a handle runs its edge's start, each movement's distance and the end, also across
// rebuilds that make the handle anew; unshown handles take no pointer.
TEST (EditorMarks, EdgeHandlesReportTheirDragsAcrossRebuilds)
{
    uitest::ManualFrameClock frames;
    kit::LayerCanvas canvas (frames.clock());
    std::vector<std::string> log;
    // The track lives outside the builder while the handle pair is a local made anew at each
    // build, so what must survive a rebuild in mid-drag cannot be kept in the pair.
    kit::EdgeHandlePair::Track track;
    bool shown = true;
    canvas.setBuilder ([&] (const QRectF&) {
        kit::EdgeHandlePair pair;
        pair.shown = shown;
        pair.startEdge = { [&] { log.push_back ("start"); }, [&] (double dx, Qt::KeyboardModifiers) { log.push_back ("start " + std::to_string (int (dx))); },
                           [&] { log.push_back ("start end"); } };
        pair.endEdge = { [&] { log.push_back ("end"); }, [&] (double dx, Qt::KeyboardModifiers) { log.push_back ("end " + std::to_string (int (dx))); },
                         [&] { log.push_back ("end end"); } };
        return std::vector { pair.element ("Edges", QRectF (0, 0, 100, 24), track) };
    });
    uitest::UiTestApp::render (canvas, { 200, 50 });
    frames.frame();

    EXPECT_EQ (canvas.receiversAt ({ 5, 10 }), (std::vector<std::string> { "Edges.start" }));
    EXPECT_EQ (canvas.receiversAt ({ 95, 10 }), (std::vector<std::string> { "Edges.end" }));
    // The middle belongs to neither handle, which leaves it free for whatever lies beneath.
    EXPECT_TRUE (canvas.receiversAt ({ 50, 10 }).empty());

    send (canvas, QEvent::MouseButtonPress, { 95, 10 }, Qt::LeftButton, Qt::LeftButton);
    send (canvas, QEvent::MouseMove, { 90, 10 }, Qt::NoButton, Qt::LeftButton);
    // Rebuilding between two moves replaces the pressed handle, and with it the callbacks, while
    // the button is down.
    canvas.requestRebuild();
    frames.frame();
    send (canvas, QEvent::MouseMove, { 70, 12 }, Qt::NoButton, Qt::LeftButton);
    send (canvas, QEvent::MouseButtonRelease, { 70, 12 }, Qt::LeftButton, Qt::NoButton);
    // Distances count from the previous movement, not from the press: 95 to 90 is -5, then 90 to
    // 70 is -20 and not -25. The shift in y from 10 to 12 is not reported.
    EXPECT_EQ (log, (std::vector<std::string> { "end", "end -5", "end -20", "end end" }));

    // The builder reads this variable by reference, so the change takes effect only once a rebuild
    // has been requested and a frame has run.
    shown = false;
    canvas.requestRebuild();
    frames.frame();
    EXPECT_TRUE (canvas.receiversAt ({ 5, 10 }).empty());
}

// The value view builds again on a change only; the paint view repaints at every notice.
TEST (EditorMarks, GenericViewsFollowTheirValues)
{
    int builds = 0;
    kit::ValueBuilderView<int> view (1, [&] (QWidget* parent, const int&) {
        ++builds;
        return new QWidget (parent);
    });
    // Setting 1 again is no change and builds nothing, so the two builds are the one for the
    // initial value and the one for 2.
    view.value().set (1);
    view.value().set (2);
    EXPECT_EQ (builds, 2);

    kit::Notifier ticks;
    kit::ListenablePaintView paint (ticks, { 10, 10 }, [] (QPainter& p, const QRectF& area) { p.fillRect (area, Qt::red); });
    uitest::UiTestApp::render (paint, { 10, 10 });
    // The count so far is only a baseline, since the number of paints a render takes is not fixed.
    // After the notice, events are processed so that a queued repaint can run before the counts
    // are compared.
    const int first = paint.paintCount();
    ticks.notify();
    uitest::UiTestApp::processEvents();
    EXPECT_GT (paint.paintCount(), first);
}
