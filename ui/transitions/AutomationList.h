#pragma once

#include "ui/bridge/Handle.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace editing
{
class MixEditorState;
}

namespace transitions
{
class AutomationRow;

/** The automations of a transition that hold a curve, as rows grouped by effect: the volume,
    EQ and colour filter effects' rows first with no header, then the stem effect's and each
    filled slot's under a header naming the effect ("<name> (FX <slot from 1>)" for a slot). A
    header after the first item carries a 1 px 1D2124 line above it. 8 px padding all round.

    `refresh` reads the engine again: while the same rows are wanted they are kept and only their
    edited and selected states change, so a row is never rebuilt under the pointer that tapped
    it; when the rows change the old ones are let go (the hovered automation with them). GUI
    thread; the editor outlives the list. */
class AutomationList : public QWidget
{
public:
    static constexpr int padding = 8;
    static constexpr int headerHeight = 32;

    /** One item of the list, in order: a header's text or a row's automation. */
    struct Item
    {
        QString header;
        bridge::Handle<EffectParameterAutomationHandle> automation;
        bridge::Handle<TransitionEffectHandle> effect;

        bool isHeader() const noexcept { return automation.isNull(); }
        friend bool operator== (const Item&, const Item&) = default;
    };

    AutomationList (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                    std::function<void (QPoint globalPosition)> openItemMenu, QWidget* parent = nullptr);
    ~AutomationList() override;

    /** Shows another transition (none: an empty list) and reads it. */
    void setTransition (bridge::Handle<MixClipTransitionHandle> transition);
    void refresh();

    /** The items the engine gives for `transition` now, in the list's order. */
    static std::vector<Item> itemsOf (bridge::Handle<MixClipTransitionHandle> transition);

    const std::vector<Item>& items() const noexcept { return shown; }
    /** The rows, in order. */
    std::vector<AutomationRow*> rows() const;
    /** The header widgets, in order. */
    std::vector<QWidget*> headers() const;

private:
    void rebuild();

    editing::MixEditorState& editor;
    bridge::Handle<MixClipTransitionHandle> transition;
    std::function<void (QPoint)> openItemMenu;
    std::vector<Item> shown;
    std::vector<QPointer<QWidget>> widgets;
};
} // namespace transitions
