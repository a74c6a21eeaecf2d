/*
 * Draws a row or column of icon tiles and turns presses on them into changes of a shared index.
 * tileRect is the one source of the layout: painting, hover and presses all go through it, so what
 * is drawn and what reacts stay in step. The selection is read from the shared value at each
 * paint, and a listener repaints the rail when it changes, whoever changed it; the hovered tile is
 * the rail's own state.
 */
#include "ui/kit/IconTabRail.h"

#include "ui/kit/Icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kit
{
namespace
{
    const QColor selectedFill = QColor::fromRgbF (0.090f, 0.102f, 0.110f);
    const QColor hoveredFill (255, 255, 255, 20);
    const QColor lightGrey (0xCA, 0xD4, 0xD7);
    const QColor lightIcon (0xE3, 0xE8, 0xEA);
    const QColor midGrey (0x7C, 0x89, 0x8E);
    constexpr double iconSide = 20.0;
    constexpr double radius = 4.0;
} // namespace

IconTabRail::IconTabRail (QStringList iconPaths, Value<int>& selectedIndex, QMargins margins, Qt::Orientation axis, QWidget* parent)
    : QWidget (parent), icons (std::move (iconPaths)), selected (selectedIndex), padding (margins), direction (axis)
{
    // Without tracking, Qt sends move events only while a button is held, and hover would not
    // follow the pointer.
    setMouseTracking (true);
    repaintOnChange = selected.listen ([this] { update(); });
}

QSize IconTabRail::sizeHint() const
{
    const int count = static_cast<int> (icons.size());
    const QSize tiles = direction == Qt::Vertical ? QSize (tileSize.width(), tileSize.height() * count)
                                                  : QSize (tileSize.width() * count, tileSize.height());
    return tiles.grownBy (padding);
}

QRect IconTabRail::tileRect (int index) const
{
    // Spread evenly: the free length is shared out equally before, between and after the tiles.
    const QRect inner = rect().marginsRemoved (padding);
    const int count = static_cast<int> (icons.size());
    const bool vertical = direction == Qt::Vertical;
    const int length = vertical ? inner.height() : inner.width();
    const int tile = vertical ? tileSize.height() : tileSize.width();
    // With three tiles of 36 on a length of 200 the gap is (200 - 108) / 4 = 23, so the tiles
    // start at 23, 82 and 141 and 23 remains at the end. On a rail that is too short the gap is 0:
    // the tiles touch and run past the far end.
    const double gap = std::max (0.0, static_cast<double> (length - tile * count) / (count + 1));
    // Rounded once per tile from the exact gap, so rounding errors do not add up along the rail.
    const int along = static_cast<int> (std::lround (gap * (index + 1) + tile * index));
    if (vertical)
        return { inner.left() + (inner.width() - tileSize.width()) / 2, inner.top() + along, tileSize.width(), tileSize.height() };
    return { inner.left() + along, inner.top() + (inner.height() - tileSize.height()) / 2, tileSize.width(), tileSize.height() };
}

std::optional<int> IconTabRail::tileAt (QPoint point) const
{
    for (int i = 0; i < static_cast<int> (icons.size()); ++i)
        if (tileRect (i).contains (point))
            return i;
    return std::nullopt;
}

void IconTabRail::setHovered (std::optional<int> index)
{
    if (index == hovered)
        return;
    hovered = index;
    if (hovered)
        setCursor (Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void IconTabRail::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    for (int i = 0; i < static_cast<int> (icons.size()); ++i)
    {
        const QRectF tile = tileRect (i);
        const bool isSelected = selected.get() == i;
        // An empty optional equals no index, so nothing counts as hovered once the pointer has
        // left.
        const bool isHovered = hovered == i;
        if (isSelected || isHovered)
        {
            QPainterPath shape;
            shape.addRoundedRect (tile, radius, radius);
            painter.fillPath (shape, isSelected ? selectedFill : hoveredFill);
        }
        const auto& icon = icons[i];
        const QColor tint = icon.endsWith (QStringLiteral (".svg")) ? lightGrey : (isSelected ? lightIcon : midGrey);
        // Centred in the tile: for a 32 × 36 tile at the origin the icon starts at (6, 8).
        const QRectF iconArea (tile.center().x() - iconSide / 2.0, tile.center().y() - iconSide / 2.0, iconSide, iconSide);
        Icons::paint (painter, iconArea, icon, tint);
    }
}

void IconTabRail::mouseMoveEvent (QMouseEvent* event)
{
    setHovered (tileAt (event->position().toPoint()));
}

void IconTabRail::mousePressEvent (QMouseEvent* event)
{
    const auto index = tileAt (event->position().toPoint());
    if (! index || event->button() != Qt::LeftButton)
        return;
    // A press on the selected tile leaves the index as it is, so the listeners are told
    // explicitly.
    if (selected.get() == *index)
        selected.notify();
    else
        selected.set (*index);
}

void IconTabRail::leaveEvent (QEvent*)
{
    setHovered (std::nullopt);
}
} // namespace kit
