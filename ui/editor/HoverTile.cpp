/*
 * Paints a gradient strip that gains an icon and label under the pointer, and runs its action on a
 * left click. The hover state comes from the base widget; it sets the opacity and decides whether
 * painting stops after the strip.
 */
#include "ui/editor/HoverTile.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/UiTasks.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace editor
{
namespace
{
    const QColor gradientColour { 0xEF, 0xFF, 0xAE };
    const QColor iconColour { 0xAF, 0xB9, 0xBD };
    const QColor labelColour { 0xE3, 0xE8, 0xEA };
    constexpr int labelGap = 2;
} // namespace

HoverTile::HoverTile (Options options, QWidget* parent) : kit::HoverWidget (parent), settings (std::move (options))
{
    setCursor (Qt::PointingHandCursor);
}

QSize HoverTile::sizeHint() const
{
    // Must match the insets used in paintEvent(): 4 px each side of the content. A 50 px label
    // gives 16 + 8 + 2 + 50 = 76, which leaves exactly 50 px for the text there.
    int width = iconSize + 8;
    if (! settings.label.isEmpty())
        width += labelGap + QFontMetrics (kit::Fonts::roboto (14)).horizontalAdvance (settings.label);
    return { width, 24 };
}

void HoverTile::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QLinearGradient gradient (0.0, 0.0, width(), 0.0);
    gradient.setColorAt (0.0, gradientColour);
    // Fades to the same colour with zero alpha, so only the opacity changes along the strip.
    gradient.setColorAt (1.0, QColor (gradientColour.red(), gradientColour.green(), gradientColour.blue(), 0));
    QPainterPath strip;
    strip.addRoundedRect (QRectF (rect()), 4.0, 4.0);
    painter.setOpacity (gradientOpacity());
    painter.fillPath (strip, gradient);
    if (! hovered())
        return;

    painter.setOpacity (1.0);
    // Applied after the strip is filled, so the offset moves the icon and label but not the
    // gradient.
    painter.translate (settings.offset, 0.0);
    const QRectF icon (4.0, (height() - iconSize) / 2.0, iconSize, iconSize);
    kit::Icons::paint (painter, icon, settings.icon, iconColour);
    if (settings.label.isEmpty())
        return;
    painter.setFont (kit::Fonts::roboto (14));
    painter.setPen (labelColour);
    painter.drawText (QRectF (icon.right() + labelGap, 0.0, width() - icon.right() - labelGap - 4.0, height()),
                      Qt::AlignRight | Qt::AlignVCenter, settings.label);
}

void HoverTile::mouseReleaseEvent (QMouseEvent* event)
{
    // A release outside the tile does nothing, so dragging off it cancels the click. An empty
    // action is skipped.
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && settings.action)
        kit::UiTasks::run ("hover tile", settings.action);
}
} // namespace editor
