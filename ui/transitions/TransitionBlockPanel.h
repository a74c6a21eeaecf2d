#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/MenuEntry.h"
#include "ui/kit/Notifier.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

namespace editing
{
class EditorActionRegistry;
class MixEditorState;
} // namespace editing

namespace kit
{
class MenuButton;
class MenuHost;
} // namespace kit

namespace transitions
{
class AutomationList;
class TransitionTitleButton;

/** The length menu's entries for `transition`: "Set length to <bars> bars" for each of the
    editor's four lengths, led by a badge of its bars and beats and ending in its key; choosing
    one sets the transition's length as one step "Set transition length" (what it now runs over
    on its lane is cut back). GUI thread. */
std::vector<kit::MenuEntry> effectBlockLengthMenu (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition);

/** The effects panel's column for one transition, 320 px wide: a header row with the title
    control (opening the transition's preset list), then at the right end the length menu (the
    transition's length in bars and beats) and, 8 px on, the "Add curve" menu; under it the list
    of the automations that hold a curve (`AutomationList`).

    The panel keeps nothing of its own: it reads the engine again when the editor's selection
    changes and when its owner calls `refresh` (the owner watches the transition's changes). Once
    the mix no longer holds the transition (removed, or replaced by a preset) the panel lets go
    of it and shows nothing. GUI thread; the editor and the services outlive the panel. */
class TransitionBlockPanel : public QWidget
{
public:
    static constexpr int width = 320;
    static constexpr int headerHeight = 32;
    static constexpr int menuGap = 8;

    struct Services
    {
        kit::MenuHost* menus = nullptr;
        /** The editor's commands, for a row's item menu ("Copy", "Cut", "Remove"). */
        const editing::EditorActionRegistry* actions = nullptr;
        /** The preset library the title control lists; none: the list does not open. */
        bridge::Handle<ClipTransitionPresetLibraryHandle> presets;
    };

    TransitionBlockPanel (bridge::Handle<MixClipTransitionHandle> transition, bridge::Handle<MixHandle> mix, editing::MixEditorState& editor,
                          std::int64_t index, Services services, QWidget* parent = nullptr);
    ~TransitionBlockPanel() override;

    /** Shows another transition. */
    void setTransition (bridge::Handle<MixClipTransitionHandle> transition);
    /** Reads the transition again (its title, length and automations). */
    void refresh();

    bridge::Handle<MixClipTransitionHandle> transition() const noexcept { return shown; }
    std::int64_t index() const noexcept { return laneIndex; }
    /** The length button's text: the transition's length in bars and beats. */
    const QString& lengthText() const noexcept { return length; }

    TransitionTitleButton& titleControl() const noexcept { return *title; }
    QWidget& lengthButton() const noexcept { return *lengthAnchor; }
    QWidget& addCurveButton() const noexcept { return *curveAnchor; }
    AutomationList& automationList() const noexcept { return *list; }

    /** The item menu of the selection, at a global position, as a row's right click opens it. */
    void openItemMenu (QPoint globalPosition);

    QSize sizeHint() const override { return { width, 224 }; }

private:
    bool mixHoldsTransition() const;

    bridge::Handle<MixClipTransitionHandle> shown;
    bridge::Handle<MixHandle> mix;
    editing::MixEditorState& editor;
    std::int64_t laneIndex;
    Services services;
    QString length;
    TransitionTitleButton* title;
    QWidget* lengthAnchor;
    QWidget* curveAnchor;
    AutomationList* list;
    std::unique_ptr<kit::MenuButton> lengthMenu;
    std::unique_ptr<kit::MenuButton> curveMenu;
    kit::Listening selectionListening;
    std::shared_ptr<int> alive = std::make_shared<int> (0);
};
} // namespace transitions
