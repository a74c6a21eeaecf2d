#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/HoverWidget.h"

#include <QColor>
#include <QString>

#include <functional>

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** One automation of a transition in the block panel's list: a round marker in the effect's
    main colour, the parameter's name, and while it is the transition's edited automation the
    fade-in mark at the right end; a selection frame while the automation is selected. The name
    is the main colour while edited (lightened while hovered), else CAD4D7 while hovered or
    selected and AFB9BD otherwise.

    While the pointer is over it the editor's hovered automation is this automation. A tap makes
    it the transition's edited automation and the only selected item (the transition stays
    focused); a right click selects it alone and then asks its owner to open the item menu at the
    pointer. GUI thread; the editor outlives the row. */
class AutomationRow : public kit::HoverWidget
{
public:
    static constexpr int height = 32;
    static constexpr int markerSize = 16;

    struct Config
    {
        bridge::Handle<MixClipTransitionHandle> transition;
        bridge::Handle<EffectParameterAutomationHandle> automation;
        QString displayName;
        QColor mainColour;
        /** Opens the item menu at a global position, once the selection is this automation. */
        std::function<void (QPoint globalPosition)> openItemMenu;
    };

    AutomationRow (editing::MixEditorState& editor, Config config, QWidget* parent = nullptr);

    /** The row's state as its list read it. */
    void setState (bool edited, bool selected);

    bridge::Handle<EffectParameterAutomationHandle> automation() const noexcept { return config.automation; }
    const QString& displayName() const noexcept { return config.displayName; }
    bool edited() const noexcept { return isEdited; }
    bool selected() const noexcept { return isSelected; }
    QColor labelColour() const;

    QSize sizeHint() const override { return { 304, height }; }

protected:
    void hoverChanged() override;
    void paintEvent (QPaintEvent*) override;
    void mousePressEvent (QMouseEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    void tap();
    void secondaryTap (QPoint globalPosition);

    editing::MixEditorState& editor;
    Config config;
    bool isEdited = false;
    bool isSelected = false;
};
} // namespace transitions
