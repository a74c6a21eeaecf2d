/*
 * Builds the menu entries that add an automation curve to a transition, one per automation of an
 * effect, for effects in general and for an EQ. Both public builders share one loop and differ
 * only in label and icon. Choosing an enabled entry assigns the automation, makes it the
 * transition's edited one and selects it.
 */
#include "ui/transitions/AddCurveEntries.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/transitions/EffectDescriptorGroup.h"
#include "ui/transitions/EffectParameterValues.h"

#include <QStringList>

namespace transitions
{
// Splits at spaces and drops empty pieces, so "LOW  cutoff" becomes "Low Cutoff" and an empty text
// stays empty.
QString titleCase (const QString& text)
{
    QStringList pieces;
    for (const auto& piece : text.split (QLatin1Char (' '), Qt::SkipEmptyParts))
        pieces.push_back (piece.left (1).toUpper() + piece.mid (1).toLower());
    return pieces.join (QLatin1Char (' '));
}

namespace
{
    enum class Style
    {
        general,
        eq
    };

    // Appends to the entries already there, in the effect's automation order. Automations in use
    // are listed too, but disabled and without an action.
    void appendEntries (Style style, editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                        bridge::Handle<TransitionEffectHandle> effect, std::vector<kit::MenuEntry>& entries)
    {
        const auto* group = descriptorGroup (effectIdOf (effect));
        const auto count = MIXWELL_ENGINE (transitionEffect_numAutomations) (effect);
        for (std::int64_t i = 0; i < count; ++i)
        {
            const AutomationHandle automation = MIXWELL_ENGINE (transitionEffect_automation) (effect, i);
            const bool used = MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (automation);
            const auto parameterId = parameterIdOf (MIXWELL_ENGINE (effectParameterAutomation_target) (automation));

            kit::MenuEntry entry;
            // An EQ entry takes its icon from its own band, any other from the effect's group.
            // Either lookup may find nothing, and the entry then has no icon.
            const auto* iconOf = style == Style::eq ? eqBandDescriptor (parameterId) : (group != nullptr ? &group->kind : nullptr);
            if (iconOf != nullptr)
                entry.leadingIcon = iconPath (*iconOf);
            if (style == Style::eq)
                entry.label = QStringLiteral ("EQ  ") + titleCase (parameterId);
            else
                entry.label = titleCase (parameterId) + (used ? QStringLiteral (" (used)") : QString());
            entry.enabled = ! used;
            // The handles are captured by value but the editor by reference, so the entries must
            // not be chosen after the editor is gone.
            if (! used)
                entry.action = [&editor, transition, automation] { addAutomationCurve (editor, transition, automation); };
            entries.push_back (std::move (entry));
        }
    }
} // namespace

void effectAddCurveEntries (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                            bridge::Handle<TransitionEffectHandle> effect, std::vector<kit::MenuEntry>& entries)
{
    appendEntries (Style::general, editor, transition, effect, entries);
}

void eqAddCurveEntries (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                        bridge::Handle<TransitionEffectHandle> eq, std::vector<kit::MenuEntry>& entries)
{
    appendEntries (Style::eq, editor, transition, eq, entries);
}

void addAutomationCurve (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                         bridge::Handle<EffectParameterAutomationHandle> automation)
{
    const auto parameterId = parameterIdOf (MIXWELL_ENGINE (effectParameterAutomation_target) (automation));
    // The transaction begins before the assignment, so that the change falls under this
    // description, which carries the parameter id as the engine gives it, not title-cased.
    MIXWELL_ENGINE (mix_beginNewTransaction) (editor.mix(), QStringLiteral ("Added automation for ") + parameterId);
    MIXWELL_ENGINE (effectParameterAutomation_assign) (automation, false);
    MIXWELL_ENGINE (mixClipTransition_setEditedAutomation) (transition, automation);
    // Selected last, once the automation is assigned and is the transition's edited one, so
    // whatever reacts to the selection finds both in place.
    editor.setSelection ({ editing::EditItem::ofAutomation (automation) }, editing::MixEditorState::Primary::keep);
}
} // namespace transitions
