/*
 * Draws one row of a colour list from a fixed table of names and shades. The painting and the
 * static accessors look colours up through the same range check. The swatch rectangle also fixes
 * where the name starts, and the size hint adds up the same distances. Selecting a row changes
 * only its colours, so it needs a repaint but no new layout.
 */
#include "ui/library/ColourOption.h"

#include "ui/kit/Fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <array>

namespace library
{
namespace
{
    struct Colour
    {
        const char* name;
        QColor main;
        QColor backing;
    };

    const std::array<Colour, ColourOption::colourCount>& colours()
    {
        static const std::array<Colour, ColourOption::colourCount> all { {
            { "Grey", QColor (0x56, 0x72, 0x84), QColor (0x1D, 0x26, 0x2C) },
            { "Blue", QColor (0x46, 0x89, 0x9D), QColor (0x15, 0x2C, 0x33) },
            { "Green", QColor (0xCB, 0xEB, 0x2A), QColor (0x2E, 0x36, 0x07) },
            { "Orange", QColor (0xF1, 0x57, 0x31), QColor (0x45, 0x15, 0x09) },
            { "Red", QColor (0xE7, 0x35, 0x50), QColor (0x42, 0x0C, 0x15) },
        } };
        return all;
    }

    const Colour& colourOf (int code)
    {
        // The range is tested before the cast, which would turn -1 into a huge index. Codes -1 and
        // 5 both give entry 0.
        return colours()[code >= 0 && code < ColourOption::colourCount ? static_cast<std::size_t> (code) : 0];
    }
} // namespace

ColourOption::ColourOption (int code, bool selected, QWidget* parent) : QWidget (parent), colour (code), chosen (selected)
{
    setFont (kit::Fonts::flex (14, 400));
    setFixedHeight (rowHeight);
}

QString ColourOption::nameOf (int code)
{
    return QString::fromLatin1 (colourOf (code).name);
}

QColor ColourOption::mainShade (int code)
{
    return colourOf (code).main;
}

QColor ColourOption::backingShade (int code)
{
    return colourOf (code).backing;
}

void ColourOption::setSelected (bool selected)
{
    chosen = selected;
    update();
}

QRect ColourOption::swatchRect() const
{
    // At the fixed height of 24 the swatch is 24 - 2 * 2 = 20 high.
    return { padding, padding, swatchWidth, height() - 2 * padding };
}

QSize ColourOption::sizeHint() const
{
    return { padding + swatchWidth + nameGap + QFontMetrics (font()).horizontalAdvance (nameOf (colour)) + padding, rowHeight };
}

void ColourOption::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const auto backing = backingShade (colour);
    if (chosen)
        painter.fillRect (rect(), backing);
    painter.setBrush (mainShade (colour));
    if (chosen)
    {
        QColor edge = backing;
        edge.setAlphaF (0.5);
        painter.setPen (QPen (edge, 1.0));
    }
    else
        painter.setPen (Qt::NoPen);
    // The half-pixel inset keeps the 1-wide edge inside the swatch and sharp under antialiasing.
    painter.drawRoundedRect (QRectF (swatchRect()).adjusted (0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    painter.setPen (chosen ? selectedNameColour : nameColour);
    painter.setFont (font());
    // QRect::right() is the last column inside, 2 + 32 - 1 = 33, hence the 1: the name starts at
    // 33 + 1 + 8 = 42.
    const int left = swatchRect().right() + 1 + nameGap;
    painter.drawText (QRect (left, 0, width() - left - padding, height()), Qt::AlignLeft | Qt::AlignVCenter, nameOf (colour));
}
} // namespace library
