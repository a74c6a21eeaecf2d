/*
 * Builds the rows of the add menu for one slot of a transition, and the button that opens it. On a
 * press the button looks for an empty slot, builds the rows for it and hands them to the menu
 * host. A row's action runs later, on the values captured when the rows were built.
 */
#include "ui/transitions/AddEffectButton.h"

#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/MenuHost.h"
#include "ui/transitions/EditStemsButton.h"
#include "ui/transitions/EffectDescriptorGroup.h"
#include "ui/transitions/TransitionEffectSlots.h"

namespace transitions
{
std::vector<kit::MenuEntry> AddEffectButton::menuEntries (bridge::Handle<MixHandle> mix, editing::MixEditorState& editor,
                                                          bridge::Handle<MixClipTransitionHandle> transition, int slot)
{
    std::vector<kit::MenuEntry> entries { kit::MenuEntry::header (QStringLiteral ("Add effect")) };
    for (const auto& kind : slotKinds())
    {
        kit::MenuEntry entry;
        entry.label = kind.kind->displayName;
        entry.leadingIcon = iconPath (*kind.kind);
        entry.trailingIcon = QStringLiteral ("assets/icons/plus.png");
        // The action runs after this call has returned, so handles and slot are captured by value
        // and only the editor by reference.
        entry.action = [mix, &editor, transition, slot, id = kind.effectId, name = kind.kind->displayName] {
            // Opened before the effect is made and put in the slot, so both changes fall under the
            // step named after the effect.
            editing::beginEditTransaction (mix, QString::fromUtf8 (undoPrefix) + name);
            const auto added = bridge::addSlotEffectToTransition (transition, slot, bridge::transitionEffectFromUniqueId (id, transition));
            if (added)
                focusAddedEffect (editor, transition, added);
        };
        entries.push_back (std::move (entry));
    }
    return entries;
}

AddEffectButton::AddEffectButton (bridge::Handle<MixHandle> mix, editing::MixEditorState& editor,
                                  bridge::Handle<MixClipTransitionHandle> transition, kit::MenuHost* menus, QWidget* parent)
    : PanelActionButton (QStringLiteral ("ADD FX"), QStringLiteral ("assets/icons/plus.svg"), ActsOn::press, {}, parent)
{
    setFixedWidth (buttonWidth);
    setAction ([this, mix, &editor, transition, menus] (QPoint globalPosition) {
        // The slot is the one empty at the press, whatever happens while the menu is open.
        const auto slot = firstEmptySlot (transition);
        // With no empty slot or no menu host the press does nothing.
        if (! slot || menus == nullptr)
            return;
        menus->open (kit::MenuModel (menuEntries (mix, editor, transition, *slot), guard), globalPosition);
    });
}
} // namespace transitions
