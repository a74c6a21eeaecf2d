/*
 * Builds the context menu of a transition on the canvas, together with its nested list of curves
 * to add. openTransitionMenu puts the transition's own entries together, asks addCurveEntries for
 * the submenu, and passes the lot through the shared item-menu frame before showing it. The curve
 * list is read from the engine effect by effect at the moment the menu opens. The length entries
 * act later, when one is picked, by invoking the action registry.
 */
#include "ui/transitions/TransitionMenu.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SplitLoopCommands.h"
#include "ui/editor/CanvasState.h"
#include "ui/editor/EditorCommandMenu.h"
#include "ui/editor/ItemContextMenu.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/Fonts.h"
#include "ui/transitions/AddCurveEntries.h"
#include "ui/transitions/EffectDescriptorGroup.h"
#include "ui/transitions/EffectParameterValues.h"

#include <array>
#include <cmath>

namespace transitions
{
namespace
{
    const QColor headerColour { 0xCA, 0xD4, 0xD7 };
    const QColor slotColour { 0x85, 0x94, 0x9C };

    // An effect without a descriptor group is named by its raw id, so its header still has a text.
    QString displayNameOf (bridge::Handle<TransitionEffectHandle> effect)
    {
        const auto id = effectIdOf (effect);
        const auto* group = descriptorGroup (id);
        return group != nullptr ? group->kind.displayName : id;
    }

    kit::MenuEntry styledHeader (kit::MenuEntry entry)
    {
        // Both text colours are set, so the header looks the same whether the menu draws it as
        // enabled or disabled.
        entry.font = kit::Fonts::flex (14.0, 250, 90);
        entry.textColour = headerColour;
        entry.disabledTextColour = headerColour;
        return entry;
    }

} // namespace

std::vector<kit::MenuEntry> addCurveEntries (editing::MixEditorState& editor, bridge::Handle<MixHandle>,
                                             bridge::Handle<MixClipTransitionHandle> transition)
{
    std::vector<kit::MenuEntry> entries;
    // A null handle tests false here, so an effect the transition lacks adds no entries and leaves
    // no gap.
    if (const bridge::Handle<TransitionEffectHandle> volume = MIXWELL_ENGINE (mixClipTransition_volumeEffect) (transition))
        effectAddCurveEntries (editor, transition, volume, entries);
    if (const bridge::Handle<TransitionEffectHandle> eq = MIXWELL_ENGINE (mixClipTransition_eqEffect) (transition))
        eqAddCurveEntries (editor, transition, eq, entries);
    if (const bridge::Handle<TransitionEffectHandle> colour = MIXWELL_ENGINE (mixClipTransition_colorFilterEffect) (transition))
        effectAddCurveEntries (editor, transition, colour, entries);

    if (const bridge::Handle<TransitionEffectHandle> stems = MIXWELL_ENGINE (mixClipTransition_stemEffect) (transition))
    {
        entries.push_back (kit::MenuEntry::thinSeparator());
        entries.push_back (styledHeader (kit::MenuEntry::header (displayNameOf (stems))));
        effectAddCurveEntries (editor, transition, stems, entries);
    }

    // Set at the first filled slot, so one separator stands before the whole group and none
    // appears when the slots are all empty. With slots 0 and 2 filled the list gets a separator, a
    // "Slot 1" header with its entries, then a "Slot 3" header with its entries.
    bool separated = false;
    for (std::int64_t slot = 0; slot < 3; ++slot)
    {
        const bridge::Handle<TransitionEffectHandle> effect = MIXWELL_ENGINE (mixClipTransition_slotEffect) (transition, slot);
        if (! effect)
            continue;
        if (! separated)
            entries.push_back (kit::MenuEntry::thinSeparator());
        separated = true;
        entries.push_back (styledHeader (kit::MenuEntry::header (displayNameOf (effect), QStringLiteral (" | Slot %1").arg (slot + 1), slotColour)));
        effectAddCurveEntries (editor, transition, effect, entries);
    }
    return entries;
}

int openTransitionMenu (editor::CanvasState& canvas, bridge::Handle<MixClipTransitionHandle> transition, QPointF globalPosition)
{
    // Both pointers are needed further down: the registry for the entries, the host to show them.
    if (canvas.menus == nullptr || canvas.actions == nullptr)
        return -1;
    const auto& actions = *canvas.actions;
    std::vector<kit::MenuEntry> held;
    held.push_back (editor::commandMenuEntry (actions, QStringLiteral ("Paste"), QStringLiteral ("assets/icons/paste.png"),
                                              editor::shortcutHint ("v", true, false), editing::EditorIntent::paste));
    held.push_back (kit::MenuEntry::divider());

    kit::MenuEntry addCurve;
    addCurve.label = QStringLiteral ("Add curve");
    addCurve.leadingIcon = QStringLiteral ("assets/icons/curve_type.svg");
    addCurve.submenu = addCurveEntries (canvas.editor, canvas.editor.mix(), transition);
    // Must follow the filling of the submenu: with no curves on offer the entry is shown but can't
    // be opened.
    addCurve.enabled = ! addCurve.submenu.empty();
    held.push_back (std::move (addCurve));

    kit::MenuEntry length;
    length.label = QStringLiteral ("Length");
    length.leadingIcon = QStringLiteral ("assets/icons/stopwatch_hollow.png");
    for (std::size_t i = 0; i < editing::transitionLengthOptions.size(); ++i)
    {
        const auto& option = editing::transitionLengthOptions[i];
        // Four beats make a bar. Rounding first absorbs a small fraction error: 15.9999 beats
        // becomes 16 and gives 4 bars, where the floor alone would give 3. The floor then drops an
        // incomplete bar, so 18 beats also read as 4.
        const int bars = static_cast<int> (std::floor (std::round (option.beats) / 4.0));
        kit::MenuEntry entry;
        entry.label = QStringLiteral ("%1 bars").arg (bars);
        entry.hint = QString::fromLatin1 (option.keyHint);
        entry.enabled = actions.isAvailable (editing::EditorIntent::setTransitionLength);
        // Runs after this function has returned. The index is therefore copied, while the registry
        // is held by reference and has to outlive the menu. The index is the option's position in
        // transitionLengthOptions, so the command must read the same table.
        entry.action = [&actions, index = static_cast<int> (i)] {
            actions.invoke (editing::EditorIntent::setTransitionLength, { .option = index });
        };
        length.submenu.push_back (std::move (entry));
    }
    held.push_back (std::move (length));

    return kit::showContextMenu (*canvas.menus, editor::multiItemMenuEntries (canvas, std::move (held)), globalPosition.toPoint());
}
} // namespace transitions
