/*
 * Checks the layout of a transition's mixer strip and what its colour knob makes of an automated
 * parameter. A fake transition supplies the editor and the transition; the strip is built on them
 * and rendered before anything is measured or dragged. Layout is compared by centres and edges,
 * the knob by its settings and by the engine calls it causes.
 */
#include "ui/kit/TextPainter.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/AutomationLookup.h"
#include "ui/transitions/ColourKnob.h"
#include "ui/transitions/EqKnobColumn.h"
#include "ui/transitions/TransitionMixerStrip.h"
#include "ui/transitions/VolumeFaderSlot.h"
#include "ui/transitions/tests/EffectsPanelFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace effectspanel;

// geometry() is relative to the parent, so two centres compare only between siblings. QRectF keeps
// the true middle: for x = 0 and width 40 it gives 20, where QRect's integer centre gives 19.
QPointF centreOf (const QWidget& widget)
{
    const QRectF box = widget.geometry();
    return box.center();
}

TEST (Strip, TheFramePlacesItsTitlesOverTheirColumnsAndTheMarksBesideTheColourKnob)
{
    FakeTransition scene;
    transitions::TransitionMixerStrip strip (scene.editor, scene.transition);
    uitest::UiTestApp::render (strip, strip.size());
    EXPECT_EQ (strip.size(), QSize (208, 208));

    for (auto* title : { &strip.eqTitle(), &strip.volumeTitle(), &strip.lowMark(), &strip.highMark() })
    {
        SCOPED_TRACE (title->text().toStdString());
        EXPECT_EQ (title->painter().colour(), QColor (0x36, 0x3E, 0x43));
        EXPECT_EQ (title->painter().font().pixelSize(), 8);
    }
    EXPECT_EQ (strip.eqTitle().text(), "EQ");
    EXPECT_EQ (strip.volumeTitle().text(), "VOL");

    // "VOL" over the fader, the fader over "Color" and the knob, "LOW" and "HIGH" 38 px either side.
    ASSERT_NE (strip.colourKnob(), nullptr);
    const QPointF knob = centreOf (*strip.colourKnob());
    EXPECT_NEAR (centreOf (strip.lowMark()).x(), knob.x() - 38.0, 0.5);
    EXPECT_NEAR (centreOf (strip.highMark()).x(), knob.x() + 38.0, 0.5);
    EXPECT_NEAR (centreOf (strip.lowMark()).y(), knob.y(), 0.5);
    EXPECT_NEAR (centreOf (strip.volumeTitle()).x(), centreOf (strip.volume()).x(), 0.5);
    EXPECT_NEAR (centreOf (strip.volume()).x(), knob.x(), 0.5);
    EXPECT_EQ (strip.volume().width(), 40);
    // bottom() is the last row inside, so at least 12 clear rows remain between fader and knob.
    EXPECT_LT (strip.volume().geometry().bottom(), strip.colourKnob()->geometry().top() - 12);
    EXPECT_EQ (strip.colourKnob()->geometry().bottom(), 207);
    // The EQ knobs 32 px left of the volume column, under "EQ".
    const auto eqKnob = strip.eqColumn().knobs()[0]->geometry().translated (strip.eqColumn().pos());
    // right() + 1 is the first column past the EQ knobs, which makes the gap exactly 32 px.
    EXPECT_EQ (strip.volume().x() - (strip.eqColumn().geometry().right() + 1), 32);
    // The knob's rectangle was moved by its column's position first, because its geometry is
    // relative to that column, not to the strip.
    EXPECT_NEAR (centreOf (strip.eqTitle()).x(), QRectF (eqKnob).center().x(), 1.0);
    EXPECT_GE (strip.eqColumn().geometry().left(), 0);
    EXPECT_LE (strip.highMark().geometry().right(), 207);
}

TEST (Strip, TheColourKnobShowsAFallingCurvesRangeLowFirstAndIgnoresDrags)
{
    FakeTransition scene;
    // Falls from 0.7 to 0.2; the knob's range must come out sorted, 0.2 first.
    colour.assign ("color", 0.7f, 0.2f);
    const auto automation = transitions::automationByParameterKey (colour.handle(), "color");
    ASSERT_TRUE (automation);
    EXPECT_EQ (*automation, colour.automation (0));
    EXPECT_FALSE (transitions::automationByParameterKey (colour.handle(), "cutoff"));

    transitions::TransitionMixerStrip strip (scene.editor, scene.transition);
    uitest::UiTestApp::render (strip, strip.size());
    auto& knob = *strip.colourKnob();
    const auto [low, high] = knob.currentSettings().highlightedRange();
    EXPECT_FLOAT_EQ (low, 0.2f);
    EXPECT_FLOAT_EQ (high, 0.7f);
    uitest::sendMouse (knob, QEvent::MouseButtonPress, QPointF (22, 22));
    // An upward drag of 20 px, which must not reach the engine as a change of value.
    uitest::sendMouse (knob, QEvent::MouseMove, QPointF (22, 2));
    uitest::sendMouse (knob, QEvent::MouseButtonRelease, QPointF (22, 2), Qt::NoButton);
    EXPECT_EQ (FakeEngine::instance().callCount ("effectParameter_changeCurrentValue"), 0);
}
} // namespace
