#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/HoverWidget.h"

#include <QString>

#include <memory>

namespace editing
{
class MixEditorState;
}

namespace kit
{
class MenuHost;
class PopupPanel;
} // namespace kit

namespace transitions
{
class TransitionPresetPickerHooks;

/** The block panel's title control: the transition's block title (its preset name, "*" while
    changed since) before a chevron. A click opens the transition's preset list below it (the
    shared list wired to this transition), a click while it is open closes it; a preset chosen
    there replaces the transition as one step and closes the list. GUI thread; the editor and the
    menu host outlive the control. */
class TransitionTitleButton : public kit::HoverWidget
{
public:
    static constexpr int height = 32;
    static constexpr int popupWidth = 400;
    static constexpr int popupHeight = 240;

    TransitionTitleButton (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                           bridge::Handle<ClipTransitionPresetLibraryHandle> library, kit::MenuHost* menus, QWidget* parent = nullptr);
    ~TransitionTitleButton() override;

    /** Reads the title again; another transition (none: an empty title) closes the list. */
    void setTransition (bridge::Handle<MixClipTransitionHandle> transition);

    const QString& title() const noexcept { return text; }
    /** The preset list while it is open, else null. */
    kit::PopupPanel* presetList() const noexcept { return popup.get(); }
    void togglePresetList();

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    void closePresetList();

    editing::MixEditorState& editor;
    bridge::Handle<MixClipTransitionHandle> transition;
    bridge::Handle<ClipTransitionPresetLibraryHandle> library;
    kit::MenuHost* menus;
    QString text;
    std::unique_ptr<TransitionPresetPickerHooks> hooks;
    std::unique_ptr<kit::PopupPanel> popup;
};
} // namespace transitions
