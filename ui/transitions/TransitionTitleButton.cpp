/*
 * Draws a transition's title with a chevron and runs the popup that lists presets for it. A left
 * click toggles the popup: opening builds fresh hooks for the current transition, a panel
 * configured from them, and a popup around the panel. The popup ends either by itself, through its
 * closed callback, or through the control, which drops that callback first. Both ways empty the
 * owning pointer at once and leave the deletion to the event loop, so a null pointer means closed.
 */
#include "ui/transitions/TransitionTitleButton.h"

#include "ui/editing/MixEditorState.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/PopupPanel.h"
#include "ui/kit/StrokeIcon.h"
#include "ui/transitions/TransitionCombo.h"
#include "ui/transitions/TransitionPresetPickerHooks.h"
#include "ui/transitions/TransitionPresetsPanel.h"
#include "ui/transitions/TransitionTitle.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace transitions
{
namespace
{
    constexpr double chevronWidth = 10.0;
    constexpr double chevronGap = 8.0;
    constexpr int maximumTextWidth = 200;
} // namespace

TransitionTitleButton::TransitionTitleButton (editing::MixEditorState& editorState, bridge::Handle<MixClipTransitionHandle> shown,
                                              bridge::Handle<ClipTransitionPresetLibraryHandle> presets, kit::MenuHost* menuHost,
                                              QWidget* parent)
    : HoverWidget (parent), editor (editorState), library (presets), menus (menuHost)
{
    setFixedHeight (height);
    setCursor (Qt::PointingHandCursor);
    setTransition (shown);
}

TransitionTitleButton::~TransitionTitleButton()
{
    // The popup's callback captures this control, so it is cleared before the control goes.
    closePresetList();
}

void TransitionTitleButton::setTransition (bridge::Handle<MixClipTransitionHandle> shown)
{
    // Reading the same transition again, to update its star for instance, leaves an open list
    // alone.
    if (shown != transition)
        closePresetList();
    transition = shown;
    text = transition ? transitionBlockTitle (transition) : QString();
    updateGeometry();
    update();
}

QSize TransitionTitleButton::sizeHint() const
{
    // A 300 px name is capped at 200, which gives a width of 200 + 18 + 4 = 222.
    const int textWidth = std::min (maximumTextWidth, QFontMetrics (kit::Fonts::flex (14, 250, 90)).horizontalAdvance (text));
    return { textWidth + static_cast<int> (chevronGap + chevronWidth) + 4, height };
}

void TransitionTitleButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QFont font = kit::Fonts::flex (14, 250, 90);
    painter.setFont (font);
    const QColor colour = hovered() || popup != nullptr ? QColor (0xE3, 0xE8, 0xEA) : QColor (0xCA, 0xD4, 0xD7);
    painter.setPen (colour);
    // A control narrower than 22 px would give a negative width, so the room stops at 0.
    const double textRoom = std::max (0.0, width() - chevronGap - chevronWidth - 4.0);
    const QString shown = QFontMetricsF (font).elidedText (text, Qt::ElideRight, textRoom);
    painter.drawText (QRectF (0.0, 0.0, textRoom, height), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Measured on the elided text, so the chevron stays right behind what is drawn.
    const double left = QFontMetricsF (font).horizontalAdvance (shown) + chevronGap;
    kit::StrokeIcon::chevron().paint (painter, QRectF (left, (height - 6) / 2.0, chevronWidth, 6.0), colour, 1.5);
}

void TransitionTitleButton::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()))
        togglePresetList();
}

void TransitionTitleButton::togglePresetList()
{
    if (popup != nullptr)
    {
        closePresetList();
        return;
    }
    if (! transition || menus == nullptr || library.isNull())
        return;
    hooks = std::make_unique<TransitionPresetPickerHooks> (transition, library, [this] (TransitionPresetsPanel::Preset preset) {
        // The preset replaces the transition: nothing here reads the old one afterwards.
        const auto replaced = transition;
        // Hiding may run the closed callback and empty the popup pointer, so nothing after this
        // uses it.
        if (popup != nullptr)
            popup->hide();
        applyPresetToTransition (editor, replaced, preset);
    });
    auto* list = new TransitionPresetsPanel (*menus, hooks->config());
    popup = std::make_unique<kit::PopupPanel> (list, QSize (popupWidth, popupHeight));
    popup->onClosed = [this] {
        // Closed by the panel itself (Escape, a press outside, a choice): let go once control is
        // back in the event loop, since the panel may be inside its own handler now.
        if (popup != nullptr)
            popup.release()->deleteLater();
        update();
    };
    popup->showAt (mapToGlobal (QPoint (0, height)));
    update();
}

void TransitionTitleButton::closePresetList()
{
    if (popup == nullptr)
        return;
    auto* closing = popup.release();
    // Without this, hiding could run the closed callback in the middle of this method.
    closing->onClosed = nullptr;
    closing->hide();
    closing->deleteLater();
    update();
}
} // namespace transitions
