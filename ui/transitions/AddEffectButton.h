#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/MenuEntry.h"
#include "ui/transitions/PanelActionButton.h"

#include <memory>
#include <vector>

namespace editing
{
class MixEditorState;
}

namespace kit
{
class MenuHost;
}

namespace transitions
{
/** "ADD FX": a press takes the transition's first empty slot and opens, at the pointer, the
    menu "Add effect" with one entry per slot effect kind. Choosing one adds that effect to the
    slot taken at the press, in the step "Added effect: <name>", selects it alone (the transition
    stays focused) and makes its first automation the edited one. GUI thread; the editor and the
    menu host outlive it. */
class AddEffectButton : public PanelActionButton
{
public:
    static constexpr int buttonWidth = 118;
    static constexpr const char* undoPrefix = "Added effect: ";

    AddEffectButton (bridge::Handle<MixHandle> mix, editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                     kit::MenuHost* menus, QWidget* parent = nullptr);

    /** The menu's rows for slot `slot`: the header, then the kinds with their icons. */
    static std::vector<kit::MenuEntry> menuEntries (bridge::Handle<MixHandle> mix, editing::MixEditorState& editor,
                                                    bridge::Handle<MixClipTransitionHandle> transition, int slot);

private:
    std::shared_ptr<int> guard = std::make_shared<int> (0);
};
} // namespace transitions
