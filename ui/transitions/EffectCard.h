#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/HoverWidget.h"

#include <QPointF>

#include <functional>

namespace editing
{
class MixEditorState;
}

namespace kit
{
class IconView;
}

namespace transitions
{
class EffectBypassButton;

/** One effect of a transition as a card of the effects panel: a 32 px header (the kind's icon in
    the effect's colours while the card shows the edited automation, else AFB9BD; its name in
    capitals; the bypass button at the right) over the kind's body. While selected or hovered a
    1.5 px E3E8EA border with a corner radius of 8 frames it, at full opacity when selected and
    0.5 when only hovered. A primary click selects the effect alone; a secondary press selects it
    alone and opens the item menu at the pointer. Both keep the focused item.

    The card reads the engine on `refresh`, updating its controls in place. GUI thread; the
    editor outlives it. */
class EffectCard : public kit::HoverWidget
{
public:
    static constexpr int headerHeight = 32;
    static constexpr double borderWidth = 1.5;
    static constexpr double cornerRadius = 8.0;

    /** Opens the editor's item menu for the selection at a global position. */
    using OpenItemMenu = std::function<void (QPointF globalPosition)>;

    EffectCard (bridge::Handle<MixClipTransitionHandle> transition, bridge::Handle<TransitionEffectHandle> effect,
                editing::MixEditorState& editor, OpenItemMenu openItemMenu = {}, QWidget* parent = nullptr);

    void refresh();

    bridge::Handle<TransitionEffectHandle> effect() const noexcept { return shown; }
    bool isSelected() const;
    /** Whether the edited automation is one of this effect's. */
    bool showsEditedAutomation() const;
    /** The header's title ("TAPE STOP"). */
    const QString& title() const noexcept { return name; }
    kit::IconView& icon() const noexcept { return *kindIcon; }
    EffectBypassButton& bypassButton() const noexcept { return *bypass; }
    QWidget& body() const noexcept { return *content; }

protected:
    void paintEvent (QPaintEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    void selectAlone();

    bridge::Handle<MixClipTransitionHandle> transition;
    bridge::Handle<TransitionEffectHandle> shown;
    editing::MixEditorState& editor;
    OpenItemMenu openItemMenu;
    QString name;
    kit::IconView* kindIcon = nullptr;
    EffectBypassButton* bypass = nullptr;
    QWidget* content = nullptr;
    bool pressed = false;
};
} // namespace transitions
