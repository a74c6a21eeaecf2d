/*
 * Paints one automation's row and turns hover and clicks into changes of the shared editor state.
 * Taps write to the engine and the editor but leave the row's own flags alone; the new look
 * arrives when the list calls `setState`. Hover goes straight to the editor through
 * `hoverChanged`.
 */
#include "ui/transitions/AutomationRow.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/ItemSelectionState.h"
#include "ui/kit/StrokeIcon.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace transitions
{
namespace
{
    const QColor lightLabel { 0xCA, 0xD4, 0xD7 };
    const QColor restingLabel { 0xAF, 0xB9, 0xBD };
    constexpr double editedMarkBox = 36.0;

    QColor blendedWithWhite (const QColor& colour, double amount)
    {
        // Moves each channel the given share of its way to 1: with 0.33, a channel at 0.4 becomes
        // 0.4 + 0.6 * 0.33 = 0.598.
        return QColor::fromRgbF (static_cast<float> (colour.redF() + (1.0 - colour.redF()) * amount),
                                 static_cast<float> (colour.greenF() + (1.0 - colour.greenF()) * amount),
                                 static_cast<float> (colour.blueF() + (1.0 - colour.blueF()) * amount));
    }
} // namespace

AutomationRow::AutomationRow (editing::MixEditorState& editorState, Config rowConfig, QWidget* parent)
    : HoverWidget (parent), editor (editorState), config (std::move (rowConfig))
{
    setFixedHeight (height);
    setCursor (Qt::PointingHandCursor);
}

void AutomationRow::setState (bool edited, bool selected)
{
    // The list calls this for every row on each refresh, so an unchanged state must not cost a
    // repaint.
    if (edited == isEdited && selected == isSelected)
        return;
    isEdited = edited;
    isSelected = selected;
    update();
}

QColor AutomationRow::labelColour() const
{
    if (isEdited)
        return hovered() ? blendedWithWhite (config.mainColour, 0.33) : config.mainColour;
    return hovered() || isSelected ? lightLabel : restingLabel;
}

void AutomationRow::hoverChanged()
{
    // Clears on leaving only while the editor still names this row's automation; otherwise a late
    // leave would wipe what a newly entered row has set.
    if (hovered())
        editor.hoveredAutomation.set (config.automation);
    else if (editor.hoveredAutomation.get() == config.automation)
        editor.hoveredAutomation.set ({});
}

void AutomationRow::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QRectF box (rect());

    const QRectF marker (0.0, (box.height() - markerSize) / 2.0, markerSize, markerSize);
    painter.setPen (Qt::NoPen);
    painter.setBrush (config.mainColour);
    painter.drawEllipse (marker.center(), 4.0, 4.0);

    const double nameLeft = marker.right() + 16.0;
    // In a 304 px row the name starts at 32 and ends at 288, or at 252 when edited, which leaves
    // the last 36 px to the mark.
    const double nameRight = box.right() - (isEdited ? editedMarkBox : 0.0) - 16.0;
    const QFont font = kit::Fonts::mono (13);
    painter.setFont (font);
    painter.setPen (labelColour());
    const QRectF name (nameLeft, 0.0, std::max (0.0, nameRight - nameLeft), box.height());
    painter.drawText (name, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF (font).elidedText (config.displayName, Qt::ElideRight, name.width()));

    if (isEdited)
    {
        const QRectF mark (box.right() - editedMarkBox + (editedMarkBox - 24.0) / 2.0, (box.height() - 10.0) / 2.0, 24.0, 10.0);
        kit::StrokeIcon::fadeIn().paint (painter, mark, config.mainColour, 1.5);
    }

    if (isSelected)
    {
        const auto style = kit::SelectionStyle::of (kit::ItemSelectionState::explicitly);
        const double width = 1.5;
        painter.setPen (QPen (style.frameColour, width));
        painter.setBrush (Qt::NoBrush);
        // The pen is centred on the outline, so insetting by half its width, 0.75 px, keeps the
        // whole stroke inside the row.
        painter.drawRoundedRect (box.adjusted (width / 2.0, width / 2.0, -width / 2.0, -width / 2.0), 4.0, 4.0);
    }
}

void AutomationRow::mousePressEvent (QMouseEvent* event)
{
    // QWidget's default handler would ignore the press and let it go on to the parent; accepting
    // it keeps the release, where taps are decided, with this row.
    event->accept();
}

void AutomationRow::mouseReleaseEvent (QMouseEvent* event)
{
    // A press dragged off the row before release counts as no tap.
    if (! rect().contains (event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        tap();
    else if (event->button() == Qt::RightButton)
        secondaryTap (event->globalPosition().toPoint());
}

void AutomationRow::tap()
{
    MIXWELL_ENGINE (mixClipTransition_setEditedAutomation) (config.transition, config.automation);
    editor.setSelection ({ editing::EditItem::ofAutomation (config.automation) }, editing::MixEditorState::Primary::keep);
}

void AutomationRow::secondaryTap (QPoint globalPosition)
{
    editor.setSelection ({ editing::EditItem::ofAutomation (config.automation) }, editing::MixEditorState::Primary::keep);
    if (config.openItemMenu)
        config.openItemMenu (globalPosition);
}
} // namespace transitions
