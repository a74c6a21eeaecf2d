#include "ui/kit/Fonts.h"
#include "ui/kit/RotaryKnob.h"
#include "ui/kit/TextPainter.h"
#include "ui/kit/paint/KnobPainter.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
void send (QWidget& widget, QEvent::Type type, double y, Qt::MouseButtons buttons)
{
    const QPointF local (10.0, y);
    QMouseEvent event (type, local, widget.mapToGlobal (local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent (&widget, &event);
}

// A vertical drag from y = 100 by `up` pixels (fractions allowed), pressed and released.
void dragUp (kit::RotaryKnob& knob, double up)
{
    send (knob, QEvent::MouseButtonPress, 100.0, Qt::LeftButton);
    send (knob, QEvent::MouseMove, 100.0 - up, Qt::LeftButton);
    send (knob, QEvent::MouseButtonRelease, 100.0 - up, Qt::NoButton);
}

struct Heard
{
    std::vector<double> changes;
    std::vector<double> starts;
};

kit::RotaryKnob::Settings knobOver (double minimum, double maximum, double value, Heard& heard)
{
    kit::RotaryKnob::Settings settings;
    settings.minimum = minimum;
    settings.maximum = maximum;
    settings.value = value;
    settings.onChanged = [&heard] (double v) { heard.changes.push_back (v); };
    settings.onChangeStart = [&heard] (double v) { heard.starts.push_back (v); };
    return settings;
}
} // namespace

// Up moves the value by 0.5 % of the range per pixel, measured from where the drag began.
TEST (RotaryKnob, DragTurnsByHalfAPercentOfTheRangePerPixel)
{
    struct Case
    {
        double minimum, maximum, start, up, expected;
    };
    for (const Case& c : { Case { 0, 1, 0.5, 40, 0.7 }, Case { -9, 9, 0, 10, 0.9 }, Case { -9, 9, 0, -20, -1.8 },
                           Case { 0, 1, 0.5, 300, 1.0 }, Case { 0, 1, 0.5, -300, 0.0 } })
    {
        Heard heard;
        kit::RotaryKnob knob (knobOver (c.minimum, c.maximum, c.start, heard));
        dragUp (knob, c.up);
        EXPECT_NEAR (knob.value(), c.expected, 1e-9) << c.minimum << "…" << c.maximum << " up " << c.up;
        ASSERT_FALSE (heard.changes.empty());
        EXPECT_NEAR (heard.changes.back(), c.expected, 1e-9);
        EXPECT_EQ (heard.starts, std::vector<double> { c.start });
    }
    Heard heard;
    kit::RotaryKnob wide (knobOver (-9, 9, 0, heard));
    EXPECT_DOUBLE_EQ (wide.stepPerPixel(), 0.09);
}

// Past the maximum the drag keeps its start: the value falls only once the pointer is back below
// the height at which the maximum was reached.
TEST (RotaryKnob, DragPastTheEndIsMeasuredFromItsStart)
{
    Heard heard;
    kit::RotaryKnob knob (knobOver (0, 1, 0.5, heard));
    send (knob, QEvent::MouseButtonPress, 200.0, Qt::LeftButton);
    send (knob, QEvent::MouseMove, 0.0, Qt::LeftButton);     // 200 px up: well past 1
    EXPECT_DOUBLE_EQ (knob.value(), 1.0);
    send (knob, QEvent::MouseMove, 90.0, Qt::LeftButton);    // still above y 100, where 1 is reached
    EXPECT_DOUBLE_EQ (knob.value(), 1.0);
    send (knob, QEvent::MouseMove, 120.0, Qt::LeftButton);
    EXPECT_NEAR (knob.value(), 0.9, 1e-9);
    send (knob, QEvent::MouseButtonRelease, 120.0, Qt::NoButton);
}

// Within 0.5 % of the range the value snaps to the target; farther it stays as dragged.
TEST (RotaryKnob, SnapsNearTheTarget)
{
    for (const auto& [up, expected] : std::vector<std::pair<double, double>> { { 0.6, 0.5 }, { 1.2, 0.506 }, { -0.6, 0.5 }, { 0.0, 0.5 } })
    {
        Heard heard;
        auto settings = knobOver (0, 1, 0.5, heard);
        settings.snapTarget = 0.5;
        kit::RotaryKnob knob (settings);
        dragUp (knob, up);
        EXPECT_NEAR (knob.value(), expected, 1e-9) << "up " << up;
    }
}

// A double click reports the default; a rebuild shows the user's value, within the range.
TEST (RotaryKnob, DoubleClickAndRebuild)
{
    Heard heard;
    auto settings = knobOver (0, 1, 0.8, heard);
    settings.defaultValue = 0.25;
    kit::RotaryKnob knob (settings);
    send (knob, QEvent::MouseButtonDblClick, 10.0, Qt::LeftButton);
    EXPECT_DOUBLE_EQ (knob.value(), 0.25);
    EXPECT_EQ (heard.changes, std::vector<double> { 0.25 });

    settings.value = 0.6;
    knob.rebuild (settings);
    EXPECT_DOUBLE_EQ (knob.value(), 0.6);
    settings.value = 4.0;
    knob.rebuild (settings);
    EXPECT_DOUBLE_EQ (knob.value(), 1.0);
}

// An empty range has no place on the track: no indicator is drawn and a drag cannot move it.
TEST (RotaryKnob, EmptyRangeShowsNoIndicator)
{
    Heard heard;
    kit::RotaryKnob knob (knobOver (2, 2, 2, heard));
    EXPECT_TRUE (std::isnan (knob.normalisedValue()));
    dragUp (knob, 30);
    EXPECT_DOUBLE_EQ (knob.value(), 2.0);

    kit::RotaryKnob usual (knobOver (0, 1, 0.5, heard));
    const QImage emptyRange = uitest::UiTestApp::render (knob, { 44, 44 });
    const QImage middle = uitest::UiTestApp::render (usual, { 44, 44 });
    // The indicator of 0.5 points straight up from the centre.
    EXPECT_NE (emptyRange.pixelColor (22, 15), middle.pixelColor (22, 15));
}

// The arc knob draws the value's arc along the track from the start angle (bottom left) to the
// value, and nothing of it past the value.
TEST (RotaryKnob, TheArcKindDrawsTheValueArcFromTheStartToTheValue)
{
    Heard heard;
    auto settings = knobOver (0, 1, 0.5, heard);   // the value points straight up
    settings.kind = kit::RotaryKnob::Kind::arc;
    const kit::RotaryKnob::Style style;
    kit::RotaryKnob knob (settings);
    const QImage image = uitest::UiTestApp::render (knob, { 44, 44 });

    // The face's ring is centred 18 px from the middle; the value arc runs on its outer half.
    const QPointF centre (22, 22);
    const auto at = [&] (double degrees)
    {
        const QPointF p = kit::pointOnCircle (centre, 19.25, degrees * std::numbers::pi / 180.0);
        return image.pixelColor (static_cast<int> (std::floor (p.x())), static_cast<int> (std::floor (p.y())));
    };
    const auto near = [] (QColor a, QColor b) { return std::abs (a.red() - b.red()) + std::abs (a.green() - b.green()) + std::abs (a.blue() - b.blue()) < 60; };
    for (const double degrees : { 232.0, 260.0, 300.0, 340.0, 352.0 })
        EXPECT_TRUE (near (at (degrees), style.value)) << degrees << "°: " << qPrintable (at (degrees).name());
    for (const double degrees : { 10.0, 60.0, 120.0, 128.0 })
        EXPECT_FALSE (near (at (degrees), style.value)) << degrees << "° lies past the value";

    // At the minimum there is no arc at all.
    settings.value = 0.0;
    knob.rebuild (settings);
    const QImage atMinimum = uitest::UiTestApp::render (knob, { 44, 44 });
    const QPointF p = kit::pointOnCircle (centre, 19.25, 300.0 * std::numbers::pi / 180.0);
    EXPECT_FALSE (near (atMinimum.pixelColor (static_cast<int> (p.x()), static_cast<int> (p.y())), style.value));
}

// The indicator casts a shadow; the filled kind's thick indicator (3 px, blur 6) casts a wider
// one than the automated knob's thin line (blur 4).
TEST (RotaryKnob, TheFilledIndicatorCastsAWiderShadow)
{
    // How much darker a point 4 px right of the upward indicator is than with the indicator
    // turned away (the value at the minimum).
    const auto darkening = [] (bool automated)
    {
        Heard heard;
        auto settings = knobOver (0, 1, 0.5, heard);
        settings.kind = kit::RotaryKnob::Kind::filled;
        settings.automated = automated;
        kit::RotaryKnob up (settings);
        settings.value = 0.0;
        kit::RotaryKnob away (settings);
        const QImage shadowed = uitest::UiTestApp::render (up, { 44, 44 });
        const QImage clear = uitest::UiTestApp::render (away, { 44, 44 });
        return qGray (clear.pixel (26, 16)) - qGray (shadowed.pixel (26, 16));
    };
    const int thick = darkening (false);
    const int thin = darkening (true);
    EXPECT_GT (thin, 0);
    EXPECT_GT (thick, thin + 1);
}

// Stacked captions take the design's line height, not the font's leading.
TEST (TextPainter, LinesTakeTheirOwnHeight)
{
    const kit::TextPainter caption (kit::Fonts::flex (11, 500), 1.05, Qt::white);
    EXPECT_NEAR (caption.linePitch(), 11.55, 1e-9);
    EXPECT_NEAR (caption.size ("MASTER\nTEMPO").height(), 23.1, 1e-9);
    EXPECT_GT (caption.size ("MASTER\nTEMPO").width(), caption.size ("TEMPO").width() - 1e-9);
}
