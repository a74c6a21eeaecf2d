/*
 * Lays out, paints and hit-tests a row of column heads, and passes a left press on a sortable one
 * to the callback given at construction. The boxes are never stored: painting, hovering and
 * pressing each compute them again from the current width, so they agree after a resize. Between
 * events only the index of the lit head is kept, and it stays valid because the number and order
 * of the heads are fixed.
 */
#include "ui/library/SongTableHeader.h"

#include "ui/kit/AppPalette.h"
#include "ui/kit/Fonts.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace library
{
SongTableHeader::SongTableHeader (std::function<void (bridge::SortColumn)> sortBy, QWidget* parent)
    : QWidget (parent), sort (std::move (sortBy))
{
    // Without tracking, Qt sends moves only while a button is held, and no head would light up on
    // hover.
    setMouseTracking (true);
    setFixedHeight (totalHeight);
}

std::vector<SongTableHeader::Head> SongTableHeader::heads (double width)
{
    using bridge::SortColumn;
    constexpr double left = 8.0, right = 8.0 + 16.0;
    struct Column
    {
        const char* text;
        double fixed;   // 0: flexible, of factor 1
        Qt::Alignment alignment;
        std::optional<SortColumn> column;
    };
    static const Column columns[] { { "#", 32, Qt::AlignHCenter, std::nullopt },
                                    { "TITLE", 0, Qt::AlignLeft, SortColumn::title },
                                    { "ARTIST", 0, Qt::AlignLeft, SortColumn::artist },
                                    { "DURATION", 100, Qt::AlignLeft, SortColumn::duration },
                                    { "TYPE", 68, Qt::AlignRight, SortColumn::duration },
                                    { "KEY", 60, Qt::AlignLeft, SortColumn::key },
                                    { "TEMPO", 100, Qt::AlignLeft, SortColumn::tempo },
                                    { "", 32, Qt::AlignLeft, std::nullopt } };
    double fixedWidth = 0.0;
    int flexible = 0;
    for (const auto& column : columns)
    {
        fixedWidth += column.fixed;
        flexible += column.fixed == 0 ? 1 : 0;
    }
    // The two flexible columns share what is left: at width 800 that is 800 - 8 - 24 - 392 = 376,
    // so 188 each. Below 424 they shrink to 0 and the fixed columns run past the right edge.
    const double flexWidth = std::max (0.0, width - left - right - fixedWidth) / flexible;

    std::vector<Head> result;
    double x = left;
    for (const auto& column : columns)
    {
        const double w = column.fixed > 0 ? column.fixed : flexWidth;
        result.push_back ({ QString::fromLatin1 (column.text), QRectF (x, 8.0, w, lineHeight - 16.0), column.alignment | Qt::AlignVCenter,
                            column.column });
        x += w;
    }
    return result;
}

std::optional<std::size_t> SongTableHeader::headAt (QPointF position) const
{
    const auto all = heads (width());
    // Only the horizontal extent of a box counts, so the whole line height above the divider
    // reacts, not just the text's 16 pixels. The right edge is exclusive: a shared edge belongs to
    // the head on its right.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].column.has_value() && position.y() < lineHeight && position.x() >= all[i].box.left() && position.x() < all[i].box.right())
            return i;
    return std::nullopt;
}

void SongTableHeader::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.fillRect (rect(), kit::AppPalette::current().background);
    painter.setRenderHint (QPainter::TextAntialiasing);
    painter.setFont (kit::Fonts::roboto (14, 500));
    const auto all = heads (width());
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        painter.setPen (hovered == i ? hoverColour : headColour);
        // A small inset keeps a right-aligned head clear of the next one ("TYPE", "KEY").
        painter.drawText (all[i].box.adjusted (4, 0, -4, 0), static_cast<int> (all[i].alignment), all[i].text);
    }
    painter.fillRect (QRectF (0, lineHeight, width(), 1), dividerColour);
}

void SongTableHeader::mouseMoveEvent (QMouseEvent* event)
{
    const auto now = headAt (event->position());
    if (now != hovered)
    {
        hovered = now;
        setCursor (now.has_value() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void SongTableHeader::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The column can be dereferenced unchecked, as `headAt` returns only heads that have one. An
    // empty callback would throw when called, hence the test.
    if (const auto head = headAt (event->position()); head.has_value() && sort)
        sort (*heads (width())[*head].column);
}

void SongTableHeader::leaveEvent (QEvent*)
{
    // Moves stop once the pointer has left, so the highlight has to be cleared here.
    if (hovered.has_value())
    {
        hovered.reset();
        update();
    }
}
} // namespace library
