/*
 * Builds the controls of an effect card by matching the effect's identifier to a layout function,
 * with a generic one as the fallback. The functions share BodyInputs and a few helpers. Most find
 * an automation by its parameter's key and bind a knob to it, while the reverb, tape stop and
 * generic bodies pair parameters and automations by index. A control whose parameter or automation
 * is missing is left out without a report. Nothing is kept here after the build: the widgets hold
 * the bindings and belong to the body through Qt's parent chain.
 */
#include "ui/transitions/EffectCardBody.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TextPainter.h"
#include "ui/transitions/AutomationLookup.h"
#include "ui/transitions/ChoiceButtonRow.h"
#include "ui/transitions/FilterTypeToggle.h"
#include "ui/transitions/LabelledParameterKnob.h"
#include "ui/transitions/RateControl.h"

#include <QBoxLayout>

namespace transitions
{
namespace
{
    using Knob = LabelledParameterKnob;
    constexpr int knobColumnWidth = 120;

    // Lives only while a body is being built. Taking the address of its editor reference gives the
    // editor itself, so the bindings stay usable once this struct is gone.
    struct BodyInputs
    {
        editing::MixEditorState& editor;
        EffectHandle effect;
        bridge::Handle<MixClipTransitionHandle> transition;

        std::optional<ParameterKnobBinding> binding (const QString& key) const
        {
            const auto automation = automationByParameterKey (effect, key);
            if (! automation)
                return std::nullopt;
            return ParameterKnobBinding { &editor, transition, *automation };
        }
    };

    QVBoxLayout* column (QWidget* owner)
    {
        auto* layout = new QVBoxLayout (owner);
        layout->setContentsMargins (0, 0, 0, 0);
        layout->setSpacing (0);
        return layout;
    }

    // A column at most 120 px wide between two equal flexible spaces.
    QVBoxLayout* centredKnobColumn (QWidget* body, QBoxLayout* into)
    {
        auto* holder = new QWidget (body);
        holder->setMaximumWidth (knobColumnWidth);
        auto* row = new QHBoxLayout;
        row->addStretch (1);
        // The factor of 100 against 1 gives the holder nearly all the width until its maximum
        // stops it: in a 200 px row it takes 120 and each side gets 40.
        row->addWidget (holder, 100);
        row->addStretch (1);
        into->addLayout (row);
        return column (holder);
    }

    void addKnob (QBoxLayout* layout, QWidget* parent, const BodyInputs& in, const QString& key, const QString& label, Knob::Options options)
    {
        // Without a binding the layout gains nothing, not even a gap where the knob would be.
        if (const auto binding = in.binding (key))
            layout->addWidget (new Knob (label, *binding, options, parent));
    }

    // The body's whole content: that column, centred in the body's height too. The column's
    // widgets belong to its holder (the layout's parent widget).
    QVBoxLayout* centredBodyColumn (QWidget* body)
    {
        auto* outer = column (body);
        outer->addStretch (1);
        auto* knobs = centredKnobColumn (body, outer);
        outer->addStretch (1);
        return knobs;
    }

    Knob::Options options (Knob::Size size, Knob::Orientation orientation, bool second, bool fixedExtent = false)
    {
        Knob::Options o;
        o.size = size;
        o.orientation = orientation;
        o.secondOfPair = second;
        o.fixedExtent = fixedExtent;
        return o;
    }

    // Returns the first choice parameter in the engine's order, or with syncOnly the first whose
    // identifier is also "sync". A "sync" parameter that is not a choice is passed over.
    std::optional<ParameterHandle> choiceParameter (EffectHandle effect, bool syncOnly)
    {
        for (const auto parameter : effectParameters (effect))
        {
            if (! MIXWELL_ENGINE (effectParameterSpec_isChoice) (MIXWELL_ENGINE (effectParameter_spec) (parameter)))
                continue;
            if (! syncOnly || parameterIdOf (parameter) == QStringLiteral ("sync"))
                return parameter;
        }
        return std::nullopt;
    }

    RateControl* rateControl (QWidget* parent, const BodyInputs& in)
    {
        const auto rate = in.binding (QStringLiteral ("rate"));
        const auto sync = choiceParameter (in.effect, true);
        // The control needs both the rate automation and the sync choice; with either missing the
        // caller gets null and adds nothing.
        if (! rate || ! sync)
            return nullptr;
        return new RateControl (*rate, *sync, effectKindColours (in.effect), parent);
    }

    // The second knob is small in every pair; only the first one's size is the caller's. The row
    // keeps its fixed height even if a knob is left out.
    QWidget* pairRow (QWidget* parent, const BodyInputs& in, const QString& firstKey, const QString& firstLabel, Knob::Size firstSize,
                      const QString& secondKey, const QString& secondLabel, int gap)
    {
        auto* row = new QWidget (parent);
        row->setFixedHeight (Knob::extent);
        auto* layout = new QHBoxLayout (row);
        layout->setContentsMargins (0, 0, 0, 0);
        layout->setSpacing (gap);
        addKnob (layout, row, in, firstKey, firstLabel, options (firstSize, Knob::Orientation::vertical, false));
        addKnob (layout, row, in, secondKey, secondLabel, options (Knob::Size::small, Knob::Orientation::vertical, true));
        return row;
    }

    void filterBody (QWidget* body, const BodyInputs& in)
    {
        auto* layout = column (body);
        if (const auto choice = choiceParameter (in.effect, false))
            layout->addWidget (new FilterTypeToggle (*choice, body), 0, Qt::AlignHCenter);
        // Two shares above the knobs against one below set them under the middle: 90 px of spare
        // height becomes 60 above and 30 below.
        layout->addStretch (2);
        auto* knobs = centredKnobColumn (body, layout);
        knobs->setSpacing (8);
        auto* holder = knobs->parentWidget();
        addKnob (knobs, holder, in, QStringLiteral ("cutoff"), QStringLiteral ("Cutoff"),
                 options (Knob::Size::medium, Knob::Orientation::horizontal, false, true));
        addKnob (knobs, holder, in, QStringLiteral ("resonance"), QStringLiteral ("Res"),
                 options (Knob::Size::small, Knob::Orientation::horizontal, true, true));
        layout->addStretch (1);
    }

    void echoBody (QWidget* body, const BodyInputs& in)
    {
        auto* knobs = centredBodyColumn (body);
        auto* holder = knobs->parentWidget();
        if (auto* rate = rateControl (holder, in))
            knobs->addWidget (rate);
        // The spacing is added with or without a rate control, so the pair starts 8 px down when
        // the control is missing.
        knobs->addSpacing (8);
        knobs->addWidget (pairRow (holder, in, QStringLiteral ("feedback"), QStringLiteral ("Feedback"), Knob::Size::medium,
                                   QStringLiteral ("mix"), QStringLiteral ("Mix"), 8));
        knobs->addSpacing (4);
    }

    // The echo's order turned round: the pair comes first and the rate control, if there is one,
    // ends the column.
    void noiseBody (QWidget* body, const BodyInputs& in)
    {
        auto* knobs = centredBodyColumn (body);
        auto* holder = knobs->parentWidget();
        knobs->addWidget (pairRow (holder, in, QStringLiteral ("level"), QStringLiteral ("Level"), Knob::Size::medium,
                                   QStringLiteral ("pitch"), QStringLiteral ("Pitch"), 8));
        knobs->addSpacing (4);
        if (auto* rate = rateControl (holder, in))
            knobs->addWidget (rate);
    }

    // Goes through the parameters in the engine's order instead of asking by key, so whichever of
    // "mix" and "size" comes first ends up on top. Index j names both the parameter and its
    // automation, which requires the engine to list the two in the same order.
    void reverbBody (QWidget* body, const BodyInputs& in)
    {
        auto* knobs = centredBodyColumn (body);
        knobs->setSpacing (8);
        auto* holder = knobs->parentWidget();
        const auto parameters = effectParameters (in.effect);
        int made = 0;
        for (std::size_t j = 0; j < parameters.size() && made < 2; ++j)
        {
            const auto id = parameterIdOf (parameters[j]);
            const bool isMix = id == QStringLiteral ("mix");
            if (! isMix && id != QStringLiteral ("size"))
                continue;
            // A parameter past the last automation has nothing to bind: with two automations, a
            // "size" at index 2 gets no knob.
            if (static_cast<std::int64_t> (j) >= MIXWELL_ENGINE (transitionEffect_numAutomations) (in.effect))
                continue;
            const ParameterKnobBinding binding { &in.editor, in.transition,
                                                 MIXWELL_ENGINE (transitionEffect_automation) (in.effect, static_cast<std::int64_t> (j)) };
            // Mix stays the small second of the pair even when it is made first.
            knobs->addWidget (new Knob (isMix ? QStringLiteral ("Mix") : QStringLiteral ("Size"), binding,
                                        isMix ? options (Knob::Size::small, Knob::Orientation::horizontal, true, true)
                                              : options (Knob::Size::medium, Knob::Orientation::horizontal, false, true),
                                        holder));
            ++made;
        }
    }

    void tapeStopBody (QWidget* body, const BodyInputs& in)
    {
        auto* outer = column (body);
        const auto parameters = effectParameters (in.effect);
        // Automation 0 is taken to drive "speed", hence the check that this is the first
        // parameter. The test for an empty list must precede front(), and a failed check leaves
        // the body with an empty layout.
        if (parameters.empty() || parameterIdOf (parameters.front()) != QStringLiteral ("speed")
            || MIXWELL_ENGINE (transitionEffect_numAutomations) (in.effect) < 1)
            return;
        const ParameterKnobBinding binding { &in.editor, in.transition, MIXWELL_ENGINE (transitionEffect_automation) (in.effect, 0) };
        auto* knob = new Knob (QStringLiteral ("Speed"), binding, options (Knob::Size::large, Knob::Orientation::vertical, false), body);
        knob->setFixedSize (80, 72);
        outer->addStretch (1);
        outer->addWidget (knob, 0, Qt::AlignHCenter);
        outer->addStretch (1);
    }

    void stemsBody (QWidget* body, const BodyInputs& in)
    {
        auto* rows = centredBodyColumn (body);
        rows->setSpacing (28);
        auto* holder = rows->parentWidget();
        const auto stemRow = [&] (const QString& first, const QString& firstLabel, const QString& second, const QString& secondLabel) {
            auto* row = new QWidget (holder);
            row->setFixedHeight (Knob::extent);
            auto* layout = new QHBoxLayout (row);
            layout->setContentsMargins (0, 0, 0, 0);
            layout->setSpacing (16);
            for (const auto& [key, label, second] : { std::tuple { first, firstLabel, false }, std::tuple { second, secondLabel, true } })
            {
                // Each knob takes its own stem's set in place of the default of Options: "bass"
                // brings stemBass, "other" stemOther. The flag in the tuple marks the right-hand
                // knob as the second of its pair.
                auto o = options (Knob::Size::small, Knob::Orientation::vertical, second);
                o.colours = effectKindColours (QStringLiteral ("stems"), key);
                addKnob (layout, row, in, key, label, o);
            }
            rows->addWidget (row);
        };
        stemRow (QStringLiteral ("bass"), QStringLiteral ("Bass"), QStringLiteral ("drums"), QStringLiteral ("Drums"));
        stemRow (QStringLiteral ("vocals"), QStringLiteral ("Vocals"), QStringLiteral ("other"), QStringLiteral ("Other"));
    }

    // Automations are expected to belong to the leading parameters, one for one. With five
    // parameters and three automations, indices 0 to 2 become knobs and 3 and 4 are tested for
    // choices; a later parameter that is no choice is not shown.
    void genericBody (QWidget* body, const BodyInputs& in)
    {
        auto* layout = column (body);
        const auto parameters = effectParameters (in.effect);
        const auto automations = MIXWELL_ENGINE (transitionEffect_numAutomations) (in.effect);
        // A stretch before the first row and after each one shares the spare height out in equal
        // gaps.
        layout->addStretch (1);
        // The count is signed, so a negative one is raised to 0 before the cast, which would
        // otherwise wrap to a huge index and skip every choice.
        for (std::size_t i = static_cast<std::size_t> (std::max<std::int64_t> (automations, 0)); i < parameters.size(); ++i)
        {
            if (MIXWELL_ENGINE (effectParameterSpec_isChoice) (MIXWELL_ENGINE (effectParameter_spec) (parameters[i])))
            {
                layout->addWidget (new ChoiceButtonRow (parameters[i], body));
                layout->addStretch (1);
            }
        }
        // Bounded by both counts because j indexes both lists.
        for (std::int64_t j = 0; j < automations && j < static_cast<std::int64_t> (parameters.size()); ++j)
        {
            auto* row = new QWidget (body);
            row->setFixedHeight (44);
            auto* rowLayout = new QHBoxLayout (row);
            rowLayout->setContentsMargins (0, 0, 0, 0);
            rowLayout->setSpacing (8);
            auto id = parameterIdOf (parameters[static_cast<std::size_t> (j)]);
            if (! id.isEmpty())
                id[0] = id[0].toUpper();
            rowLayout->addWidget (new kit::PaintedText (id, kit::TextPainter (kit::Fonts::roboto (12.0, 500), 1.1, QColor (0x66, 0x75, 0x79)),
                                                        Qt::AlignRight, row),
                                  1, Qt::AlignVCenter | Qt::AlignRight);
            const ParameterKnobBinding binding { &in.editor, in.transition, MIXWELL_ENGINE (transitionEffect_automation) (in.effect, j) };
            auto* knob = new ParameterKnob (
                binding, arcKnobSettings (44.0, 26.0, normalisedCentre (binding.spec()), knobStyle (effectKindColours (in.effect))), row);
            knob->setFixedSize (44, 44);
            rowLayout->addWidget (knob);
            layout->addWidget (row);
            layout->addStretch (1);
        }
    }
} // namespace

QWidget* effectCardBody (editing::MixEditorState& editor, bridge::Handle<TransitionEffectHandle> effect,
                         bridge::Handle<MixClipTransitionHandle> transition, QWidget* parent)
{
    auto* body = new QWidget (parent);
    const BodyInputs in { editor, effect, transition };
    const auto id = effectIdOf (effect);
    // Identifiers are compared exactly, so one in a different case reaches the generic body.
    if (id == QStringLiteral ("filter"))
        filterBody (body, in);
    else if (id == QStringLiteral ("tapestop"))
        tapeStopBody (body, in);
    else if (id == QStringLiteral ("reverb"))
        reverbBody (body, in);
    else if (id == QStringLiteral ("echo"))
        echoBody (body, in);
    else if (id == QStringLiteral ("noise"))
        noiseBody (body, in);
    else if (id == QStringLiteral ("stems"))
        stemsBody (body, in);
    else
        genericBody (body, in);
    return body;
}
} // namespace transitions
