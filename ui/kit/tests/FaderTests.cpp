#include "ui/kit/Fader.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <vector>

namespace
{
void send (QWidget& widget, QEvent::Type type, double x, Qt::MouseButtons buttons = Qt::LeftButton)
{
    uitest::sendMouse (widget, type, QPointF (x, widget.height() / 2.0), buttons);
}

// A fader over a value it keeps itself, as the effects panel does, logging what it hears.
struct FaderRig
{
    double value = 0.5;
    std::vector<double> changes;
    int starts = 0;
    kit::Fader fader;

    explicit FaderRig (int width, bool automated = false, bool selected = false, double initial = 0.5)
        : value (initial), fader (settings (automated, selected))
    {
        fader.resize (width, 32);
    }

    kit::Fader::Settings settings (bool automated, bool selected)
    {
        kit::Fader::Settings s;
        s.automated = automated;
        s.selected = selected;
        s.value = [this] { return value; };
        s.automationRange = [] { return std::pair { 0.25, 0.75 }; };
        s.onValueChanged = [this] (double v) {
            changes.push_back (v);
            value = v;
        };
        s.onChangeStarted = [this] { ++starts; };
        s.defaultValue = 0.8;
        return s;
    }
};
} // namespace

TEST (Fader, APressSetsTheValueUnderThePointerClampedToTheTrack)
{
    struct Case
    {
        double x;
        double expected;
    };
    // 116 px: the track runs from 8 to 108, 100 px long.
    for (const Case& c : { Case { 3, 0.0 }, Case { 8, 0.0 }, Case { 30, 0.22 }, Case { 108, 1.0 }, Case { 115, 1.0 }, Case { 300, 1.0 } })
    {
        FaderRig rig (116);   // the grip spans 50 to 66, away from every press
        send (rig.fader, QEvent::MouseButtonPress, c.x);
        send (rig.fader, QEvent::MouseButtonRelease, c.x, Qt::NoButton);
        EXPECT_EQ (rig.starts, 1) << c.x;
        ASSERT_EQ (rig.changes.size(), 1u) << c.x;
        EXPECT_DOUBLE_EQ (rig.changes[0], c.expected) << c.x;
    }
}

// The grip moves from its centre by the distance dragged; past an end the value stays there,
// and it moves again only once the pointer is back inside the track.
TEST (Fader, TheGripFollowsTheDragAndResumesOnlyInsideTheTrack)
{
    FaderRig rig (116);
    const double centre = 58.0;   // value 0.5
    send (rig.fader, QEvent::MouseButtonPress, centre + 2);
    EXPECT_TRUE (rig.fader.isDraggingGrip());
    EXPECT_TRUE (rig.changes.empty()) << "a press on the grip does not jump";
    EXPECT_EQ (rig.starts, 1);

    send (rig.fader, QEvent::MouseMove, centre + 22);
    EXPECT_DOUBLE_EQ (rig.value, 0.7);
    send (rig.fader, QEvent::MouseMove, centre + 200);
    EXPECT_DOUBLE_EQ (rig.value, 1.0);
    send (rig.fader, QEvent::MouseMove, centre + 60);   // still beyond the track's end (108)
    EXPECT_DOUBLE_EQ (rig.value, 1.0);
    send (rig.fader, QEvent::MouseMove, centre + 42);   // inside again
    EXPECT_DOUBLE_EQ (rig.value, 0.9);
    send (rig.fader, QEvent::MouseMove, centre - 200);
    EXPECT_DOUBLE_EQ (rig.value, 0.0);
    send (rig.fader, QEvent::MouseButtonRelease, centre - 200, Qt::NoButton);
    EXPECT_FALSE (rig.fader.isDraggingGrip());
}

TEST (Fader, ADoubleClickOnTheGripResetsToTheDefault)
{
    FaderRig rig (116);
    send (rig.fader, QEvent::MouseButtonDblClick, 58);
    ASSERT_FALSE (rig.changes.empty());
    EXPECT_DOUBLE_EQ (rig.changes.back(), 0.8);
}

// Sixteen pixels or less leave no track: (x − 8) ÷ (w − 16) would divide by zero or invert.
TEST (Fader, AFaderWithoutATrackSetsNothing)
{
    for (const int width : { 10, 16 })
    {
        FaderRig rig (width);
        send (rig.fader, QEvent::MouseButtonPress, 5);
        send (rig.fader, QEvent::MouseMove, 2);
        send (rig.fader, QEvent::MouseButtonDblClick, 1);
        for (double v : rig.changes)
            EXPECT_DOUBLE_EQ (v, 0.8) << width << ": only the reset's default reaches the callback";
        EXPECT_FALSE (kit::Fader::valueAt (5, width).has_value()) << width;
    }
    EXPECT_DOUBLE_EQ (*kit::Fader::valueAt (9, 17), 1.0);
}

// Automated: no grip, the range as a line at half height (89E1FA selected, CAD4D7 not); a press
// still reports, for the panel to ignore.
TEST (Fader, AnAutomatedFaderShowsItsRangeAsALine)
{
    for (const bool selected : { false, true })
    {
        FaderRig rig (116, true, selected);
        EXPECT_TRUE (rig.fader.gripRect().isEmpty());
        const QImage image = uitest::UiTestApp::render (rig.fader, { 116, 32 });
        const QColor line = selected ? kit::Fader::selectedColour : kit::Fader::automationColour;
        // From 8 + 0.25 × 100 = 33 to 8 + 0.75 × 100 = 83, one pixel at y = 16.
        uitest::expectPixel (image, 40, 16, line, 2);
        uitest::expectPixel (image, 80, 16, line, 2);
        EXPECT_FALSE (uitest::pixelIs (image, 20, 16, line, 8)) << "not before the range's start";
        EXPECT_FALSE (uitest::pixelIs (image, 40, 12, line, 8)) << "one pixel thick";

        send (rig.fader, QEvent::MouseButtonPress, 58);
        EXPECT_EQ (rig.starts, 1);
        EXPECT_EQ (rig.changes.size(), 1u);
    }

    FaderRig plain (116);
    const QImage image = uitest::UiTestApp::render (plain.fader, { 116, 32 });
    EXPECT_TRUE (uitest::pixelIs (image, 52, 16, QColor (0xCA, 0xD4, 0xD7), 4)) << "the grip at the value";
}

TEST (Fader, AVerticalFaderRunsFromTheBottomUpAndPaintsItsGripThere)
{
    FaderRig rig (40, false, false, 0.25);
    auto settings = rig.settings (false, false);
    settings.orientation = kit::Fader::Orientation::vertical;
    rig.fader.rebuild (settings);
    rig.fader.resize (40, 116);   // the track runs from y 108 (0) up to y 8 (1)

    // The grip of 0.25 sits 33 px up from the track's bottom end, across the whole width.
    EXPECT_EQ (rig.fader.gripRect(), QRectF (0, 108 - 25 - 8, 40, 16));
    const auto image = uitest::UiTestApp::render (rig.fader, { 40, 116 });
    uitest::expectPixel (image, 12, 79, QColor (0xCA, 0xD4, 0xD7), 8);   // grip face, beside its centre line
    EXPECT_NE (image.pixelColor (12, 40), QColor (0xCA, 0xD4, 0xD7));

    const QPointF top (20, 30), bottom (20, 112);
    uitest::sendMouse (rig.fader, QEvent::MouseButtonPress, top);
    uitest::sendMouse (rig.fader, QEvent::MouseMove, bottom);
    uitest::sendMouse (rig.fader, QEvent::MouseButtonRelease, bottom, Qt::NoButton);
    EXPECT_EQ (rig.changes, (std::vector<double> { 0.78, 0.0 }));
    EXPECT_EQ (rig.starts, 1);
}
