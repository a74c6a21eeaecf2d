/*
 * Checks how transition effects present themselves: value texts, names, icons, colours, the menu
 * entries that add a curve, and the bypass button. The plain tests call lookups that need nothing
 * from an engine. The fixture tests first script a fake engine, then pass handles to the code
 * under test and check what it returns, draws or calls. That engine is one shared instance, so the
 * fixtures clear it after each test, and an effect must be scripted before the code under test
 * reads it.
 */
#include "ui/editing/MixEditorState.h"
#include "ui/kit/Icons.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/AddCurveEntries.h"
#include "ui/transitions/EffectBypassButton.h"
#include "ui/transitions/EffectColourSet.h"
#include "ui/transitions/EffectDescriptorGroup.h"
#include "ui/transitions/EffectParameterValues.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace transitions;
using uitest::FakeEngine;
using uitest::handleAt;

// The fake's text answers are keyed by function name, "@" and the address in decimal, so 0x1000
// becomes "4096". The fake's call log is matched with uitest::hex instead; the two forms do not
// mix.
std::string key (std::uintptr_t address)
{
    return std::to_string (address);
}

/** One effect of the fake engine with its parameters: parameter i at `effect + 0x10 × (i + 1)`,
    its automation at that address + 8, each parameter its own spec (the fake's spec is the
    parameter's address). */
struct FakeEffect
{
    std::uintptr_t address;

    // Construction does the scripting; the object itself keeps only the address. What it wrote
    // stays in the fake until reset(), even when the object is never used again.
    FakeEffect (std::uintptr_t at, const std::string& effectId, const std::vector<std::string>& parameterIds) : address (at)
    {
        auto& fake = FakeEngine::instance();
        fake.setText ("transitionEffect_uniqueId@" + key (address), effectId);
        fake.setIntFor ("transitionEffect_numParameters", address, static_cast<std::int64_t> (parameterIds.size()));
        fake.setIntFor ("transitionEffect_numAutomations", address, static_cast<std::int64_t> (parameterIds.size()));
        for (std::size_t i = 0; i < parameterIds.size(); ++i)
        {
            // Effect and index are folded into one key, address × 16 + i: effect 0x1000 with index
            // 2 gives 0x10002. This leaves room for 16 indices before the keys run into those of
            // the next address.
            fake.setPointerFor ("transitionEffect_parameter", address * 16 + i, reinterpret_cast<void*> (parameter (i)));
            fake.setPointerFor ("transitionEffect_automation", address * 16 + i, reinterpret_cast<void*> (automation (i)));
            // Links each automation back to its parameter and its effect. The text functions are
            // given only an automation handle, so these links are what tie it to the identifiers
            // that choose a rule.
            fake.setPointerFor ("effectParameterAutomation_target", automation (i), reinterpret_cast<void*> (parameter (i)));
            fake.setPointerFor ("effectParameterAutomation_targetEffect", automation (i), reinterpret_cast<void*> (address));
            fake.setText ("effectParameterSpec_uniqueId@" + key (parameter (i)), parameterIds[i]);
        }
    }

    // For an effect at 0x1000, parameter 1 lies at 0x1020 and its automation at 0x1028. Effects
    // within one test are placed 0x1000 apart, so their addresses do not overlap.
    std::uintptr_t parameter (std::size_t index) const { return address + 0x10 * (index + 1); }
    std::uintptr_t automation (std::size_t index) const { return parameter (index) + 8; }
    AutomationHandle automationHandle (std::size_t index) const { return handleAt<EffectParameterAutomationHandle> (automation (index)); }
    EffectHandle handle() const { return handleAt<TransitionEffectHandle> (address); }

    // Sets the range that a normalised position is mapped onto. Tests leave it unset where the
    // position itself is the expected value, as with the noise level, where 0.5 reads "0.50".
    void setRange (std::size_t index, float start, float end) const
    {
        FakeEngine::instance().setRecord ("effectParameterSpec_valueRange", ::FloatRange { start, end }, parameter (index));
    }
};

class EffectTextTest : public ::testing::Test
{
protected:
    // The fake outlives the test, so without this reset scripted answers and logged calls would
    // leak into the next one and could change its call counts.
    void TearDown() override { FakeEngine::instance().reset(); }
};

// The inputs here are real values in the parameter's own unit, not normalised positions;
// automationValueText is the one that takes positions.
TEST (EffectText, ValueTextRulesWriteTheRealValue)
{
    struct Case
    {
        ValueTextRule rule;
        double value;
        const char* text;
    };
    // Worked numbers: a gain of 0.5 is 20 × log10(0.5) = -6.02, written "-6.0 dB". The decibel
    // floor is tested on the value before rounding, so -59.96 reads "-60.0 dB" while -60 itself
    // reads "-Inf". A signed percentage is 2 × value - 1, so 0.25 gives -50%. A range percentage
    // runs from 1 to 8, so 4.5 gives 3.5 / 7 = 50%.
    const Case cases[] = {
        { ValueTextRule::gainDecibels, 1.0, "0.0 dB" },
        { ValueTextRule::gainDecibels, 0.5, "-6.0 dB" },
        { ValueTextRule::gainDecibels, 0.0, "-Inf" },
        { ValueTextRule::gainDecibels, -1.0, "-Inf" },
        { ValueTextRule::gainDecibels, 1e-90, "-1200.0 dB" }, // log10 held at −60
        { ValueTextRule::decibels, -60.0, "-Inf" },
        { ValueTextRule::decibels, -70.0, "-Inf" },
        { ValueTextRule::decibels, -59.96, "-60.0 dB" },
        { ValueTextRule::decibels, -59.5, "-59.5 dB" },
        { ValueTextRule::decibels, 6.0, "6.0 dB" },
        { ValueTextRule::signedPercentage, 0.25, "-50%" },
        { ValueTextRule::signedPercentage, 0.5, "0%" },
        { ValueTextRule::signedPercentage, 0.499, "0%" }, // never "-0%"
        { ValueTextRule::signedPercentage, 0.0, "-100%" },
        { ValueTextRule::signedPercentage, 1.0, "100%" },
        { ValueTextRule::percentage, 0.5, "50%" },
        { ValueTextRule::rangePercentage, 1.0, "0%" },
        { ValueTextRule::rangePercentage, 8.0, "100%" },
        { ValueTextRule::rangePercentage, 4.5, "50%" },
        { ValueTextRule::plain, 0.5, "0.50" },
        { ValueTextRule::plain, 440.0, "440.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (valueText (c.rule, c.value), QString (c.text)) << c.value;
}

TEST (EffectText, DescriptorLookupsGoThroughTheEffectFirst)
{
    struct Case
    {
        const char* effect;
        const char* parameter;
        const char* name;
        const char* icon;
        ValueTextRule rule;
    };
    // The same parameter identifier means different things under different effects: "level" is a
    // gain in decibels for volume but a plain number for noise, and "mix" takes the icon of its
    // effect. A lookup by parameter identifier alone would fail these rows.
    const Case cases[] = {
        { "echo", "mix", "Mix", "echo", ValueTextRule::percentage },
        { "reverb", "mix", "Mix", "reverb", ValueTextRule::percentage },
        { "volume", "level", "Volume", "fader", ValueTextRule::gainDecibels },
        { "noise", "level", "Level", "noise", ValueTextRule::plain },
        { "eq", "lo", "Low", "eq_low", ValueTextRule::decibels },
        { "filter", "resonance", "Resonance", "filter_hp", ValueTextRule::rangePercentage },
        { "colorfilter", "color", "Color", "filter_hp", ValueTextRule::signedPercentage },
        { "stems", "drums", "Drums", "stems_drums", ValueTextRule::gainDecibels },
        { "tapestop", "speed", "Speed", "tapestop", ValueTextRule::percentage },
    };
    for (const auto& c : cases)
    {
        const auto* descriptor = parameterDescriptorOf (c.effect, c.parameter);
        // Asserted rather than expected, because the next lines dereference the pointer.
        ASSERT_NE (descriptor, nullptr) << c.effect << " " << c.parameter;
        EXPECT_EQ (descriptor->displayName, QString (c.name));
        EXPECT_EQ (iconPath (*descriptor), QString ("assets/icons/%1.svg").arg (c.icon));
        EXPECT_EQ (descriptor->rule, c.rule) << c.effect << " " << c.parameter;
    }
    // A miss gives null at either step: an unknown effect, or a known effect without that
    // parameter. Callers have to check before using the result.
    EXPECT_EQ (descriptorGroup ("phaser"), nullptr);
    EXPECT_EQ (parameterDescriptorOf ("phaser", "mix"), nullptr);
    EXPECT_EQ (parameterDescriptorOf ("echo", "size"), nullptr);

    // Joining identifiers and names into one string pins the content and the order in a single
    // comparison. The slot kinds come in the same order as the last five groups of the whole
    // table, checked below.
    QStringList slotOrder;
    for (const auto& kind : slotKinds())
        slotOrder << kind.effectId + "=" + kind.kind->displayName;
    EXPECT_EQ (slotOrder.join (","), "filter=Filter,echo=Echo,noise=Noise,tapestop=Tape Stop,reverb=Reverb");

    EXPECT_EQ (eqBandDescriptor ("hi")->iconName, "eq_high");
    EXPECT_EQ (eqBandDescriptor ("mid")->displayName, "Mid");
    EXPECT_EQ (eqBandDescriptor ("gain"), nullptr);

    QStringList order;
    for (const auto& group : effectDescriptorTable())
        order << group.effectId;
    EXPECT_EQ (order.join (","), "volume,eq,colorfilter,stems,filter,echo,noise,tapestop,reverb");
}

TEST (EffectText, EveryIconOfTheTableIsShipped)
{
    // Walks the table itself, so a descriptor added later is covered without touching this test,
    // and one that names an icon without geometry fails here.
    for (const auto& group : effectDescriptorTable())
    {
        EXPECT_TRUE (kit::Icons::geometry (iconPath (group.kind))) << group.kind.iconName.toStdString();
        for (const auto& [id, descriptor] : group.parameters)
            EXPECT_TRUE (kit::Icons::geometry (iconPath (descriptor))) << descriptor.iconName.toStdString();
    }
    // The bypass icons belong to no descriptor, so the loop above does not reach them and they are
    // listed by path.
    for (const auto* icon : { "assets/icons/bypass_off.svg", "assets/icons/bypass_on.svg" })
        EXPECT_TRUE (kit::Icons::geometry (icon)) << icon;
}

TEST (EffectText, TitleCase)
{
    // Capitals inside a word are lowered, outer spaces are dropped and inner runs shrink to one
    // space. Empty input stays empty.
    const std::pair<const char*, const char*> cases[] = {
        { "low cut", "Low Cut" }, { "  LOW   cUT ", "Low Cut" }, { "rate", "Rate" }, { "", "" }, { "x", "X" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (titleCase (in), QString (out)) << in;
}

TEST_F (EffectTextTest, AutomationValuesAreWrittenByTheirDescriptor)
{
    const FakeEffect noise (0x1000, "noise", { "pitch", "level", "sync", "rate" });
    const FakeEffect colour (0x2000, "colorfilter", { "color" });
    const FakeEffect filter (0x3000, "filter", { "cutoff", "resonance", "rate" });
    const FakeEffect eq (0x4000, "eq", { "lo", "mid", "hi" });
    const FakeEffect unknown (0x5000, "phaser", { "depth" });
    // With this range position 1.0 becomes the value 8, which the range percentage writes as 100%,
    // and position 0.0 becomes 1, written as 0%.
    filter.setRange (1, 1.0f, 8.0f);
    // Position 0.0 lands exactly on -60, the value written as "-Inf"; position 1.0 lands on 12.
    eq.setRange (0, -60.0f, 12.0f);

    EXPECT_EQ (automationValueText (noise.automationHandle (1), 0.5), "0.50");
    EXPECT_EQ (automationValueText (colour.automationHandle (0), 0.25), "-50%");
    EXPECT_EQ (automationValueText (filter.automationHandle (1), 1.0), "100%");
    EXPECT_EQ (automationValueText (filter.automationHandle (1), 0.0), "0%");
    EXPECT_EQ (automationValueText (eq.automationHandle (0), 0.0), "-Inf");
    EXPECT_EQ (automationValueText (eq.automationHandle (0), 1.0), "12.0 dB");
    // An effect the table does not know gives an empty text, not a bare number.
    EXPECT_EQ (automationValueText (unknown.automationHandle (0), 0.5), "");
    // A "rate" of an effect other than echo and noise is no rate: the table does not describe it.
    EXPECT_EQ (automationValueText (filter.automationHandle (2), 0.5), "");
    EXPECT_EQ (FakeEngine::instance().callCount ("rateParameter_frequencyHzFromNormalised"), 0);
    EXPECT_FALSE (isRateAutomation (filter.automationHandle (2)));
}

TEST_F (EffectTextTest, RatesFollowTheEffectsSyncChoice)
{
    auto& fake = FakeEngine::instance();
    const FakeEffect echo (0x1000, "echo", { "sync", "rate", "feedback", "mix" });
    // Scripted without an address, so the fake gives this answer for whatever position is asked.
    // That is why 0.3 and 0.9 both read "1/8" below.
    fake.setText ("rateParameter_barFractionTextFromNormalised", "1/8");
    fake.setReal ("rateParameter_frequencyHzFromNormalised", 2.6);

    // Parameter 0 is "sync". Its current choice decides how its neighbour "rate" is written: 1
    // gives a bar fraction, 0 a frequency.
    fake.setIntFor ("effectParameter_currentValueAsChoice", echo.parameter (0), 1);
    EXPECT_TRUE (isRateAutomation (echo.automationHandle (1)));
    EXPECT_EQ (automationValueText (echo.automationHandle (1), 0.3), "1/8");
    EXPECT_EQ (automationValueText (echo.automationHandle (1), 0.9), "1/8");
    // Checks that no text obtained from the fake is left outstanding after the two conversions.
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);
    const auto calls = fake.calls();
    // The fixed answer cannot show which position was asked for, so the log is searched for the
    // 0.3 that should arrive unchanged.
    EXPECT_NE (std::find (calls.begin(), calls.end(), "rateParameter_barFractionTextFromNormalised(0.3, 0)"), calls.end());

    // Only the engine's answer changes here, not the handle, so the choice has to be read again on
    // every call; a remembered one would still give "1/8".
    fake.setIntFor ("effectParameter_currentValueAsChoice", echo.parameter (0), 0);
    EXPECT_EQ (automationValueText (echo.automationHandle (1), 0.3), "3 Hz");
    // Together with 2.6 above, which reads "3 Hz", this shows rounding to the nearest whole
    // number: cutting off decimals would give 2 for both.
    fake.setReal ("rateParameter_frequencyHzFromNormalised", 2.4);
    EXPECT_EQ (rateText (0.3, false), "2 Hz");
    // The other parameters of echo keep their own rules.
    EXPECT_EQ (automationValueText (echo.automationHandle (2), 0.25), "25%");
}

TEST_F (EffectTextTest, ParametersAreFoundByIdentifierInEngineOrder)
{
    // "rate" appears twice on purpose: the search has to return the first match, parameter 1, and
    // not the last.
    const FakeEffect echo (0x1000, "echo", { "sync", "rate", "rate" });
    const FakeEffect empty (0x2000, "reverb", {});
    ASSERT_TRUE (parameterById (echo.handle(), "rate"));
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (parameterById (echo.handle(), "rate")->get()), echo.parameter (1));
    EXPECT_FALSE (parameterById (echo.handle(), "mix"));
    EXPECT_TRUE (effectParameters (empty.handle()).empty());
    EXPECT_FALSE (parameterById (empty.handle(), "mix"));

    auto& fake = FakeEngine::instance();
    echo.setRange (0, 0.0f, 4.0f);
    const auto spec = handleAt<EffectParameterSpecHandle> (echo.parameter (0));
    // Without a centre the result is empty rather than some default position, so callers must test
    // it before taking the value.
    EXPECT_FALSE (normalisedCentre (spec));
    fake.setIntFor ("effectParameterSpec_hasCentreValue", echo.parameter (0), 1);
    fake.setRealFor ("effectParameterSpec_centreValue", echo.parameter (0), 1.0);
    // The centre is given in real units and returned as a position in the range: 1.0 within 0 to 4
    // is 0.25. The current value below works the same way, 3.0 giving 0.75.
    EXPECT_DOUBLE_EQ (normalisedCentre (spec).value(), 0.25);
    fake.setRealFor ("effectParameter_currentValue", echo.parameter (0), 3.0);
    EXPECT_DOUBLE_EQ (normalisedCurrentValue (handleAt<EffectParameterHandle> (echo.parameter (0))), 0.75);
}

TEST (EffectText, ColourSetsByKindAndParameter)
{
    struct Case
    {
        const char* effect;
        std::optional<QString> parameter;
        QRgb main;
        bool twoStop;
        bool fourStop;
    };
    // 0xD5F04A is the fallback set, the one here with both two and four stops. It serves unknown
    // effects and also unknown parameters of known ones, such as "gain" of eq. Without a
    // parameter, stems uses the colours of vocals, while eq has no set of its own and falls back.
    const Case cases[] = {
        { "volume", std::nullopt, 0x89E1FA, true, false },
        { "eq", "hi", 0xFDCC4C, false, true },
        { "eq", "mid", 0xFC954B, false, true },
        { "eq", "lo", 0xE7556B, false, true },
        { "eq", "gain", 0xD5F04A, true, true },
        { "eq", std::nullopt, 0xD5F04A, true, true },
        { "colorfilter", std::nullopt, 0x7959F3, false, true },
        { "stems", std::nullopt, 0xFC954B, true, false },
        { "stems", "vocals", 0xFC954B, true, false },
        { "stems", "drums", 0x4DAECB, true, false },
        { "stems", "bass", 0x4966F9, true, false },
        { "stems", "other", 0x94AAB7, true, false },
        { "stems", "kazoo", 0xD5F04A, true, true },
        { "echo", "mix", 0xD5F04A, true, true },
        { "phaser", std::nullopt, 0xD5F04A, true, true },
    };
    for (const auto& c : cases)
    {
        const auto& set = effectKindColours (c.effect, c.parameter);
        const auto what = std::string (c.effect) + " " + c.parameter.value_or ("-").toStdString();
        EXPECT_EQ (set.main, QColor (c.main)) << what;
        EXPECT_EQ (set.twoStop.has_value(), c.twoStop) << what;
        EXPECT_EQ (set.fourStop.has_value(), c.fourStop) << what;
    }
    const auto& eqLow = EffectColourSet::named (EffectColourSet::Named::eqLow);
    EXPECT_EQ (eqLow.tint.rgb(), QColor (0xD67181).rgb());
    // Compared apart from the colour because rgb() carries no transparency. The tolerance is about
    // one step of an 8-bit alpha channel, 1/255 = 0.0039.
    EXPECT_NEAR (eqLow.tint.alphaF(), 0.094, 0.004);
    EXPECT_EQ ((*eqLow.fourStop)[1].rgb(), QColor (0x8D1426).rgb());
}

// These overloads take handles and find the set through the identifiers scripted in the engine.
// Leaving out the parameter asks for the colours of the effect as a whole.
TEST_F (EffectTextTest, ColourSetsOfEngineEffectsReadTheirIdentifiers)
{
    const FakeEffect eq (0x1000, "eq", { "lo", "mid", "hi" });
    EXPECT_EQ (effectKindColours (eq.handle(), handleAt<EffectParameterHandle> (eq.parameter (1))).main, QColor (0xFC954B));
    EXPECT_EQ (effectKindColours (eq.handle(), handleAt<EffectParameterHandle> (eq.parameter (2))).main, QColor (0xFDCC4C));
    const FakeEffect stems (0x2000, "stems", { "vocals", "bass" });
    EXPECT_EQ (effectKindColours (stems.handle()).main, QColor (0xFC954B));
    EXPECT_EQ (effectKindColours (stems.handle(), handleAt<EffectParameterHandle> (stems.parameter (1))).main, QColor (0x4966F9));
}

class AddCurveTest : public EffectTextTest
{
protected:
    const bridge::Handle<MixHandle> mix = handleAt<MixHandle> (0x900);
    const bridge::Handle<MixClipTransitionHandle> transition = handleAt<MixClipTransitionHandle> (0x800);
    // Declared after `mix` because it is built from it; members are initialised in the order of
    // their declaration.
    editing::MixEditorState editor { mix };
};

TEST_F (AddCurveTest, EntriesNameEachAutomationAndDisableTheUsedOnes)
{
    auto& fake = FakeEngine::instance();
    const FakeEffect filter (0x1000, "filter", { "cutoff", "low cut" });
    const FakeEffect eq (0x2000, "eq", { "lo", "mid", "hi" });
    fake.setIntFor ("effectParameterAutomation_isAssigned", filter.automation (0), 1);
    fake.setIntFor ("effectParameterAutomation_isAssigned", eq.automation (1), 1);

    std::vector<kit::MenuEntry> entries;
    // Both calls append to the same vector, so the filter's entries must survive the second call
    // and come first.
    effectAddCurveEntries (editor, transition, filter.handle(), entries);
    eqAddCurveEntries (editor, transition, eq.handle(), entries);

    struct Expected
    {
        const char* label;
        const char* icon;
        bool enabled;
    };
    // A used curve of the filter is marked "(used)" in its label, whereas a used eq band keeps its
    // plain label and is only disabled. Eq labels are made from the identifier, "Lo", and not from
    // the descriptor's name, "Low".
    const Expected expected[] = {
        { "Cutoff (used)", "assets/icons/filter_hp.svg", false }, { "Low Cut", "assets/icons/filter_hp.svg", true },
        { "EQ  Lo", "assets/icons/eq_low.svg", true },            { "EQ  Mid", "assets/icons/eq_mid.svg", false },
        { "EQ  Hi", "assets/icons/eq_high.svg", true },
    };
    ASSERT_EQ (entries.size(), std::size (expected));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i].label, QString (expected[i].label));
        EXPECT_EQ (entries[i].leadingIcon, QString (expected[i].icon));
        EXPECT_EQ (entries[i].enabled, expected[i].enabled) << expected[i].label;
        // A disabled entry carries no action at all, so code that runs one must check that it is
        // set.
        EXPECT_EQ (static_cast<bool> (entries[i].action), expected[i].enabled) << expected[i].label;
    }
}

TEST_F (AddCurveTest, ChoosingAnEntryAddsTheCurveAsOneStepAndSelectsIt)
{
    auto& fake = FakeEngine::instance();
    const FakeEffect eq (0x2000, "eq", { "lo", "mid", "hi" });
    const auto focused = editing::EditItem::ofClipTransition (transition);
    editor.setSelection ({ focused });

    std::vector<kit::MenuEntry> entries;
    eqAddCurveEntries (editor, transition, eq.handle(), entries);
    // Clears the calls logged while the menu was built, but the scripted answers go with them. The
    // effect is therefore scripted again at the same address before the action runs, so that the
    // handles held by the entry still find it.
    fake.reset();
    const FakeEffect again (0x2000, "eq", { "lo", "mid", "hi" });
    entries[2].action();

    // Keeps only the calls that change something, in their order, so the test does not depend on
    // how often the action reads from the engine.
    std::vector<std::string> edits;
    for (const auto& call : fake.calls())
        if (call.rfind ("mix_beginNewTransaction", 0) == 0 || call.rfind ("effectParameterAutomation_assign", 0) == 0
            || call.rfind ("mixClipTransition_setEditedAutomation", 0) == 0)
            edits.push_back (call);
    const auto automation = uitest::hex (eq.automation (2));
    // One transaction is opened, and before both changes, so they form a single undo step. Its
    // title uses the identifier "hi", not the label in the menu.
    EXPECT_EQ (edits, (std::vector<std::string> { "mix_beginNewTransaction(0x900, Added automation for hi)",
                                                  "effectParameterAutomation_assign(" + automation + ", 0)",
                                                  "mixClipTransition_setEditedAutomation(0x800, " + automation + ")" }));
    // The new curve replaces the selection, while the transition selected at the start remains the
    // primary item.
    EXPECT_EQ (editor.selection(), (std::vector<editing::EditItem> { editing::EditItem::ofAutomation (eq.automationHandle (2)) }));
    EXPECT_EQ (editor.primaryItem(), focused);
}

// The bypass button, drawn on a grey ground.
class BypassButtonTest : public EffectTextTest
{
protected:
    BypassButtonTest()
    {
        // Makes Qt fill the widget with the palette's window colour, which the pixel checks rely
        // on as a known ground.
        ground.setAutoFillBackground (true);
        QPalette palette;
        palette.setColor (QPalette::Window, groundColour);
        ground.setPalette (palette);
        // Away from the window's corner, where the offscreen pointer rests.
        button.move (offset, offset);
    }

    // The button's box, cut out of the ground's image.
    QImage drawn()
    {
        const int side = EffectBypassButton::side;
        // Renders a margin of 10 on every side, 48 × 48 for a box of 28, then cuts the margin
        // away. Pixel positions in the tests are thus the button's own coordinates.
        return uitest::UiTestApp::render (ground, { side + 2 * offset, side + 2 * offset }).copy (offset, offset, side, side);
    }

    void hover (bool inside)
    {
        if (inside)
        {
            // The event is sent straight to the button, so no real pointer has to move; sendEvent
            // returns only once it has been handled.
            QEnterEvent enter (QPointF (2, 2), QPointF (2, 2), button.mapToGlobal (QPointF (2, 2)));
            QCoreApplication::sendEvent (&button, &enter);
        }
        else
        {
            QEvent leave (QEvent::Leave);
            QCoreApplication::sendEvent (&button, &leave);
        }
    }

    void click()
    {
        const QPointF at (14, 14);
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
        {
            // As Qt itself reports it, the left button counts as held during the press and no
            // longer during the release.
            QMouseEvent event (type, at, button.mapToGlobal (at), Qt::LeftButton,
                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent (&button, &event);
        }
    }

    bool called (const std::string& call) const
    {
        const auto calls = FakeEngine::instance().calls();
        // Compares whole log lines, arguments included, so a call with the other bypass value does
        // not match.
        return std::find (calls.begin(), calls.end(), call) != calls.end();
    }

    static constexpr std::uintptr_t effect = 0x1000;
    static constexpr int offset = 10;
    const QColor groundColour { 0x80, 0x80, 0x80 };
    QWidget ground;
    // `ground` is the parent and deletes the button, so the reference needs no delete of its own.
    // It must stay declared after `ground`, whose address it takes.
    EffectBypassButton& button = *new EffectBypassButton (handleAt<TransitionEffectHandle> (effect), &ground);
};

TEST_F (BypassButtonTest, ShowsTheStateAndSwitchesIt)
{
    auto& fake = FakeEngine::instance();
    EXPECT_EQ (button.toolTip(), "Bypass effect");
    EXPECT_FALSE (button.showsBypassed());

    // The 32 × 20 icon is centred on the 28 px box: its knob (22, 10) lands at (20, 14).
    const auto active = drawn();
    // Checks that rendering alone has not put the button into its hovered state, which would
    // darken the pixels tested next.
    EXPECT_FALSE (button.hovered());
    uitest::expectPixel (active, 1, 1, groundColour);
    uitest::expectPixel (active, 20, 14, QColor (0xCA, 0xD4, 0xD7), 24);

    hover (true);
    // Black at 0.15 over the ground: 0x80 × 0.85.
    uitest::expectPixel (drawn(), 4, 4, QColor (0x6D, 0x6D, 0x6D), 3);

    click();
    EXPECT_TRUE (called ("transitionEffect_setBypass(" + uitest::hex (effect) + ", 1)"));
    EXPECT_TRUE (button.showsBypassed());
    EXPECT_EQ (button.toolTip(), "Activate effect");
    hover (false);
    EXPECT_FALSE (button.hovered());
    const auto bypassed = drawn();
    uitest::expectPixel (bypassed, 1, 1, groundColour);
    // The knob now sits at x 10 of the icon. The icon starts at (28 - 32) / 2 = -2 across and (28
    // - 20) / 2 = 4 down, which gives (8, 14) in the box.
    uitest::expectPixel (bypassed, 8, 14, QColor (0xE7, 0x35, 0x50), 24); // its own colours, knob at the left
    // Switching the bypass opens no transaction, unlike adding a curve.
    EXPECT_EQ (fake.callCount ("mix_beginNewTransaction"), 0);

    click();
    EXPECT_TRUE (called ("transitionEffect_setBypass(" + uitest::hex (effect) + ", 0)"));
    EXPECT_FALSE (button.showsBypassed());
    EXPECT_EQ (button.toolTip(), "Bypass effect");
}
} // namespace
