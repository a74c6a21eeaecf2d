/*
 * Checks the rules shared by the knobs, faders, switches and choice buttons of the transition
 * panel, on a mixer strip or an effect card body built over a fake engine. A press makes the
 * control's curve the edited one, and a drag writes the parameter's value only while no automation
 * drives it. The shared rule is tested by running a table of controls, each with its own way of
 * being pressed, both free and automated. The other tests cover bindings, colours, layout and the
 * exact calls written to the engine. Effects are scripted before a widget is built from them.
 */
#include "ui/kit/Fader.h"
#include "ui/kit/TextPainter.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/ChoiceButtonRow.h"
#include "ui/transitions/ColourKnob.h"
#include "ui/transitions/EffectCardBody.h"
#include "ui/transitions/EqKnobColumn.h"
#include "ui/transitions/FilterTypeToggle.h"
#include "ui/transitions/LabelledParameterKnob.h"
#include "ui/transitions/RateControl.h"
#include "ui/transitions/TransitionMixerStrip.h"
#include "ui/transitions/VolumeFaderSlot.h"
#include "ui/transitions/tests/EffectsPanelFixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using namespace effectspanel;

// Owns the fake transition and its editor that the widgets are built on. Widgets made by a test
// are locals, so they are destroyed before the scene they refer to.
class KnobContract : public ::testing::Test
{
protected:
    FakeTransition scene;


    // Builds an effect's card body and renders it once at a fixed size, so its children are laid
    // out before mouse events reach them. The caller owns the widget. Pass false for script when
    // the test has scripted the effect itself and then changed an entry.
    std::unique_ptr<QWidget> body (const FakeEffect& effect, bool script = true)
    {
        if (script)
            effect.script();
        std::unique_ptr<QWidget> made (transitions::effectCardBody (scene.editor, effect.handle(), scene.transition));
        made->resize (148, 176);
        uitest::UiTestApp::render (*made, { 148, 176 });
        return made;
    }

    static std::vector<transitions::ParameterKnob*> knobsOf (QWidget& root) { return widgetsOf<transitions::ParameterKnob> (root); }
};

// Every control of the panel that follows the contract, found in the strip or a card body.
struct Control
{
    const char* what;
    const FakeEffect* effect;
    // The parameter's id, turned into an index with indexOf to find the curve and its address.
    const char* parameter;
    /** Presses the control and, with a distance, drags it that far (up, or along the track). */
    std::function<void (KnobContract&, transitions::TransitionMixerStrip&, QWidget* body, int drag)> press;
};

// Upwards is a smaller y, so a drag of 30 goes from y 30 to y 0. With 0 no move is sent, which
// leaves a plain press and release.
void pressKnob (kit::RotaryKnob& knob, int drag)
{
    uitest::sendMouse (knob, QEvent::MouseButtonPress, QPointF (20, 30));
    if (drag != 0)
        uitest::sendMouse (knob, QEvent::MouseMove, QPointF (20, 30 - drag));
    uitest::sendMouse (knob, QEvent::MouseButtonRelease, QPointF (20, 30 - drag), Qt::NoButton);
}

// Each entry finds its control afresh in the widgets it is given, because the test builds new ones
// for each run.
const Control controls[] {
    { "EQ high", &eq, "hi",
      [] (KnobContract&, transitions::TransitionMixerStrip& strip, QWidget*, int drag) { pressKnob (*strip.eqColumn().knobs()[0], drag); } },
    { "colour", &colour, "color",
      [] (KnobContract&, transitions::TransitionMixerStrip& strip, QWidget*, int drag) { pressKnob (*strip.colourKnob(), drag); } },
    { "reverb size", &reverb, "size",
      [] (KnobContract&, transitions::TransitionMixerStrip&, QWidget* body, int drag) {
          // The body has more than one knob, so the one for the size is found by the curve it is
          // bound to and not by its position.
          for (auto* knob : widgetsOf<transitions::ParameterKnob> (*body))
              if (knob->binding().automation == reverb.automation (1))
                  pressKnob (*knob, drag);
      } },
    { "volume fader", &volume, "level",
      [] (KnobContract&, transitions::TransitionMixerStrip& strip, QWidget*, int drag) {
          auto& fader = *strip.volume().fader();
          // Measured from the bottom of the fader, so the strip must have been laid out first. A
          // move is sent even for a distance of 0, where it stays on the pressed point.
          const QPointF at (20, fader.height() - 40);
          uitest::sendMouse (fader, QEvent::MouseButtonPress, at);
          uitest::sendMouse (fader, QEvent::MouseMove, at - QPointF (0, drag));
          uitest::sendMouse (fader, QEvent::MouseButtonRelease, at - QPointF (0, drag), Qt::NoButton);
      } },
};

TEST_F (KnobContract, APressEditsTheCurveAndTurnsSetTheValueOnlyWhileUnautomated)
{
    for (const auto& control : controls)
    {
        // Both states are run for each control, with newly built widgets each time, so no state of
        // a widget carries over.
        for (const bool automated : { false, true })
        {
            SCOPED_TRACE (std::string (control.what) + (automated ? ", automated" : ", free"));
            FakeTransition fresh;
            std::swap (scene.transition, fresh.transition);
            // The second press below depends on this: the engine has to report the curve set by
            // the first press as the edited one.
            FakeTransition::followEditedAutomation();
            const auto& effect = *control.effect;
            const auto index = effect.indexOf (control.parameter);
            // Assigned before the strip and the body are built, so they find the parameter
            // automated from the start.
            if (automated)
                effect.assign (control.parameter, 0.7f, 0.2f);
            transitions::TransitionMixerStrip strip (scene.editor, scene.transition);
            uitest::UiTestApp::render (strip, strip.size());
            const auto reverbBody = body (reverb);

            control.press (*this, strip, reverbBody.get(), 30);
            const auto automation = effect.automation (index);
            EXPECT_EQ (callsOf ("mixClipTransition_setEditedAutomation"),
                       (std::vector<std::string> { "mixClipTransition_setEditedAutomation(0x3000, " + std::string (QString ("0x%1").arg (effect.automationAddress (index), 0, 16).toUtf8()) + ")" }));
            // An automated control selects its curve. A free one has nothing to select and is
            // expected to leave the selection empty, while the primary item remains the transition
            // in both cases.
            const std::vector<editing::EditItem> selected = automated ? std::vector { editing::EditItem::ofAutomation (automation) }
                                                                      : std::vector<editing::EditItem> {};
            EXPECT_EQ (scene.editor.selection(), selected);
            EXPECT_EQ (scene.editor.primaryItem(), editing::EditItem::ofClipTransition (scene.transition)) << "the panel stays shown";
            // The value is written exactly when the control is free; with automation the drag must
            // leave it to the curve.
            EXPECT_EQ (callsOf ("effectParameter_changeCurrentValue").empty(), automated);

            // Pressed again while its curve is the edited one: nothing new is edited or selected.
            scene.editor.setSelection ({ editing::EditItem::ofClipTransition (scene.transition) });
            control.press (*this, strip, reverbBody.get(), 0);
            // The log still holds the first press, so a count of 1 means that the second one added
            // no call.
            EXPECT_EQ (callsOf ("mixClipTransition_setEditedAutomation").size(), 1u);
            EXPECT_EQ (scene.editor.selection().size(), 1u);
        }
    }
}

TEST_F (KnobContract, AnAutomatedControlShowsItsCurvesRangeAndTheRingWhileEdited)
{
    colour.assign ("color", 0.7f, 0.2f);
    volume.assign ("level", 0.9f, 0.4f);
    // Only the colour's curve is the edited one. The volume is automated too but not edited, which
    // separates the two flags: its fader is automated but not selected.
    scene.setEdited (colour.automation (0));
    transitions::TransitionMixerStrip strip (scene.editor, scene.transition);
    const auto& colourSettings = strip.colourKnob()->currentSettings();
    EXPECT_TRUE (colourSettings.automated);
    EXPECT_TRUE (colourSettings.ring);
    // The curve was assigned 0.7 first and 0.2 second, yet the range comes back with the lower
    // value first.
    const auto [low, high] = colourSettings.highlightedRange();
    EXPECT_FLOAT_EQ (low, 0.2f);
    EXPECT_FLOAT_EQ (high, 0.7f);
    const auto& fader = strip.volume().fader()->settings();
    EXPECT_TRUE (fader.automated);
    EXPECT_FALSE (fader.selected);
    EXPECT_FLOAT_EQ (fader.automationRange().first, 0.4f);

    // The middle EQ knob was given no automation, so its range collapses to zero width at 0.
    const auto& eqSettings = strip.eqColumn().knobs()[1]->currentSettings();
    EXPECT_FALSE (eqSettings.automated);
    EXPECT_EQ (eqSettings.highlightedRange(), (std::pair { 0.0, 0.0 }));
}

TEST_F (KnobContract, TheEqKnobsBindHighMidAndLowToTheirBands)
{
    transitions::EqKnobColumn column (scene.editor, eq.handle(), scene.transition);
    uitest::UiTestApp::render (column, { 88, 192 });
    const std::array<const char*, 3> labels { "High", "Mid", "Low" };
    const std::array<QRgb, 3> colours { 0xFDCC4C, 0xFC954B, 0xE7556B };
    for (std::size_t row = 0; row < 3; ++row)
    {
        SCOPED_TRACE (labels[row]);
        EXPECT_EQ (column.labels()[row]->text(), labels[row]);
        // The rows run from high to low and the effect's curves from low to high, so row 0 takes
        // curve 2 and row 2 takes curve 0.
        EXPECT_EQ (column.knobs()[row]->binding().automation, eq.automation (2 - row));
        // The mask removes the alpha byte that rgb() includes, since the expected colours are
        // written without one.
        EXPECT_EQ (column.knobs()[row]->currentSettings().style->value.rgb() & 0xFFFFFF, colours[row]);
        EXPECT_EQ (column.knobs()[row]->currentSettings().kind, kit::RotaryKnob::Kind::filled);
        // The label 44 px left of its knob's centre, on its row.
        const auto knob = column.knobs()[row]->geometry();
        const auto label = column.labels()[row]->geometry();
        EXPECT_NEAR (label.x() + label.width() / 2.0, knob.x() + knob.width() / 2.0 - 44.0, 0.5);
        EXPECT_EQ (knob.height(), 44);
    }
    EXPECT_EQ (column.knobs()[0]->geometry().top(), 0);
    // QRect::bottom() is top + height - 1, so 191 is the last pixel row of the 192 pixel column.
    // The knobs take 3 * 44 = 132 of it.
    EXPECT_EQ (column.knobs()[2]->geometry().bottom(), 191) << "spread over the height";
}

TEST_F (KnobContract, TheFaderWritesTheRawValue)
{
    // A spec from 0 to 2: a normalised write would double the value.
    FakeEngine::instance().setRecord ("effectParameterSpec_valueRange", FloatRange { 0.0f, 2.0f }, volume.parameterAddress (0));
    transitions::VolumeFaderSlot slot (scene.editor, volume.handle(), scene.transition);
    slot.resize (40, 116);
    uitest::UiTestApp::render (slot, { 40, 116 });
    auto& fader = *slot.fader();
    // Eight pixels are left below the track, and 75 pixels above that give 0.75, so the travel is
    // 100 pixels of the 116. The value is written as it is, although the range goes up to 2.
    uitest::sendMouse (fader, QEvent::MouseButtonPress, QPointF (20, 116 - 8 - 75));
    EXPECT_EQ (callsOf ("effectParameter_changeCurrentValue"),
               (std::vector<std::string> { "effectParameter_changeCurrentValue(0x10100, 0.75)" }));
}

TEST_F (KnobContract, TheFilterToggleSwitchesBetweenLowpassAndHighpass)
{
    // Choice 2 of 3 reads as Highpass. The toggle goes between 2 and 0 and passes over choice 1.
    filter.setChoice ("type", 2, 3);
    const auto made = body (filter);
    const auto toggles = widgetsOf<transitions::FilterTypeToggle> (*made);
    ASSERT_EQ (toggles.size(), 1u);
    auto& toggle = *toggles.front();
    EXPECT_EQ (toggle.typeText(), "Highpass");
    uitest::clickCentre (toggle);
    EXPECT_EQ (callsOf ("effectParameter_changeCurrentValueAsChoice"),
               (std::vector<std::string> { "effectParameter_changeCurrentValueAsChoice(0x40100, 0)" }));
    EXPECT_EQ (toggle.typeText(), "Lowpass");
    uitest::clickCentre (toggle);
    EXPECT_EQ (toggle.typeText(), "Highpass");
    EXPECT_EQ (callsOf ("mix_beginNewTransaction").size(), 0u) << "no step of its own";

    std::vector<QString> labels;
    for (auto* knob : widgetsOf<transitions::LabelledParameterKnob> (*made))
        labels.push_back (knob->label());
    // The type has its toggle and must not appear as a knob as well.
    EXPECT_EQ (labels, (std::vector<QString> { "Cutoff", "Res" }));
}

TEST_F (KnobContract, TheEchoRateReadsAsABarFractionWhileSyncedElseWholeHertz)
{
    auto& fake = FakeEngine::instance();
    fake.setText ("rateParameter_barFractionTextFromNormalised", "1/8");
    // Not a whole number on purpose: it must be shown as "3 Hz", which also proves rounding rather
    // than truncation.
    fake.setReal ("rateParameter_frequencyHzFromNormalised", 2.6);
    echo.setChoice ("sync", 1);
    const auto made = body (echo);
    const auto rates = widgetsOf<transitions::RateControl> (*made);
    ASSERT_EQ (rates.size(), 1u);
    auto& rate = *rates.front();
    EXPECT_TRUE (rate.syncSwitch().value());
    EXPECT_EQ (rate.rateShown(), "1/8");
    EXPECT_EQ (rate.knob().binding().automation, echo.automation (1));

    // The release alone flips the switch; no press is needed before it. Choice 0 is written, and
    // the text changes from the bar fraction to the frequency.
    uitest::sendMouse (rate.syncSwitch(), QEvent::MouseButtonRelease, QPointF (10, 22), Qt::NoButton);
    EXPECT_EQ (callsOf ("effectParameter_changeCurrentValueAsChoice"),
               (std::vector<std::string> { "effectParameter_changeCurrentValueAsChoice(0x50100, 0)" }));
    EXPECT_FALSE (rate.syncSwitch().value());
    EXPECT_EQ (rate.rateShown(), "3 Hz");
    // The texts fetched for the display must all have been given back to the engine by now.
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);
}

TEST_F (KnobContract, EachBodyBindsItsKnobs)
{
    struct Case
    {
        const FakeEffect* effect;
        std::vector<QString> labels;
    };
    // The parameters are listed in another order than the labels expected below, Level before
    // Pitch, so a body that simply followed the effect's order would fail.
    const FakeEffect noise { 0x58000, "noise", { "pitch", "level", "sync", "rate" } };
    // A known kind that lacks the parameter its body needs, to check that the body comes out empty
    // instead of binding something else.
    const FakeEffect oddTapeStop { 0x6C000, "tapestop", { "depth" } };
    const Case cases[] {
        { &echo, { "Feedback", "Mix" } },
        { &noise, { "Level", "Pitch" } },
        { &reverb, { "Mix", "Size" } },
        { &tapeStop, { "Speed" } },
        { &oddTapeStop, {} },
        { &stems, { "Bass", "Drums", "Vocals", "Other" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.effect->kind);
        c.effect->setChoice ("sync", 0);
        const auto made = body (*c.effect);
        std::vector<QString> labels;
        // Only labelled knobs are collected, so the knob inside a rate control is not among the
        // expected labels.
        for (auto* knob : widgetsOf<transitions::LabelledParameterKnob> (*made))
        {
            labels.push_back (knob->label());
            // The label leads back to the parameter's id, for example "Feedback" to "feedback", so
            // a knob with the right caption on the wrong curve is caught.
            EXPECT_EQ (knob->knob().binding().automation,
                       c.effect->automation (c.effect->indexOf (knob->label().toLower().replace ("res", "resonance").toStdString())));
        }
        EXPECT_EQ (labels, c.labels);
        if (c.effect == &oddTapeStop)
        {
            EXPECT_TRUE (knobsOf (*made).empty()) << "no speed: an empty body";
        }
    }
}

TEST_F (KnobContract, EachStemKnobTakesItsStemsColours)
{
    const auto made = body (stems);
    std::vector<QRgb> colours;
    for (auto* knob : widgetsOf<transitions::LabelledParameterKnob> (*made))
        colours.push_back (knob->knob().currentSettings().style->value.rgb() & 0xFFFFFF);
    // In the order of the stems' labels: Bass, Drums, Vocals, Other.
    EXPECT_EQ (colours, (std::vector<QRgb> { 0x4966F9, 0x4DAECB, 0xFC954B, 0x94AAB7 }));
}

TEST_F (KnobContract, AChoiceRowMarksTheCurrentChoiceAndWritesAPressedOne)
{
    // A kind the bodies do not name: the generic body, its choice after the automated parameter.
    FakeEffect odd { 0x6E000, "colorfilter", { "color", "mode" } };
    odd.script();
    // Limits the automations to the first parameter, so "color" gets a knob and "mode" becomes a
    // row of choices. It must follow script(), and the body is then built without scripting again.
    FakeEngine::instance().setIntFor ("transitionEffect_numAutomations", odd.address, 1);
    odd.setChoice ("mode", 1, 3);
    const auto made = body (odd, false);
    const auto rows = widgetsOf<transitions::ChoiceButtonRow> (*made);
    ASSERT_EQ (rows.size(), 1u);
    // Tells the state of a button from its style sheet: the current choice is the one that uses
    // the selected text colour.
    const auto colourOf = [] (QPushButton* button) {
        return button->styleSheet().contains (transitions::ChoiceButtonRow::selectedText.name()) ? "selected" : "other";
    };
    const auto& buttons = rows.front()->buttons();
    ASSERT_EQ (buttons.size(), 3u);
    EXPECT_EQ (buttons[0]->text(), "0");
    EXPECT_EQ (std::vector ({ colourOf (buttons[0]), colourOf (buttons[1]), colourOf (buttons[2]) }),
               (std::vector<const char*> { "other", "selected", "other" }));
    EXPECT_EQ (transitions::ChoiceButtonRow::selectedText, QColor (0x85, 0x94, 0x9C));
    EXPECT_EQ (transitions::ChoiceButtonRow::otherText, QColor (0x3C, 0x45, 0x49));
    // Emits the signal directly, without a mouse event; the row acts on the press and does not
    // wait for a click. The mark then moves to the pressed button.
    buttons[2]->pressed();
    EXPECT_EQ (callsOf ("effectParameter_changeCurrentValueAsChoice"),
               (std::vector<std::string> { "effectParameter_changeCurrentValueAsChoice(0x6e200, 2)" }));
    EXPECT_STREQ (colourOf (buttons[2]), "selected");
    EXPECT_EQ (knobsOf (*made).size(), 1u) << "one knob per automation";
}
} // namespace
