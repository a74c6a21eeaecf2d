/*
 * Draws and operates a push button from one set of options: setOptions stores them, then derives
 * the widget's fixed size and cursor and asks for a repaint. paintEvent takes its colours from
 * shownColours and repeats the font, icon size and gap that sizeHint measured with, so a change to
 * one layout needs the same change in the other. Presses and releases are paired through
 * `pressed`, while isActionable decides whether the button dims, answers to hover and accepts a
 * press.
 */
#include "ui/kit/AppButton.h"

#include "ui/kit/ControlColours.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kit
{
namespace
{
    constexpr int horizontalPadding = 10;
    constexpr int iconLabelGap = 6;
    constexpr double disabledOpacity = 0.4;

    // Leaves the four hover colours empty, which shownColours takes as a request to lighten the
    // normal ones.
    AppButton::Colours coloursOf (QColor background, QColor border, QColor icon, QColor label)
    {
        AppButton::Colours colours;
        colours.background = background;
        colours.border = border;
        colours.icon = icon;
        colours.label = label;
        return colours;
    }
} // namespace

AppButton::AppButton (Options options, QWidget* parent) : HoverWidget (parent)
{
    setOptions (std::move (options));
}

void AppButton::setOptions (Options options)
{
    // Stored first, because sizeHint and applyActionState both read `settings`.
    settings = std::move (options);
    if (settings.size)
        setFixedSize (*settings.size);
    else
        setFixedSize (sizeHint());
    applyActionState();
    update();
}

QFont AppButton::labelFont() const
{
    return settings.font.value_or (Fonts::roboto (12, 500));
}

void AppButton::applyActionState()
{
    if (isActionable())
        unsetCursor();
    else
        setCursor (Qt::ForbiddenCursor);
}

AppButton::Colours AppButton::styleColours (Style style)
{
    switch (style)
    {
        case Style::raised: return coloursOf (controlColours::raisedSurface, Qt::transparent, controlColours::buttonText, controlColours::buttonText);
        case Style::bordered: return coloursOf (Qt::transparent, controlColours::borderedOutline, controlColours::buttonText, controlColours::buttonText);
        case Style::flat: break;
    }
    Colours flat = coloursOf (Qt::transparent, Qt::transparent, controlColours::buttonText, controlColours::buttonText);
    // lightened returns a fully transparent colour unchanged, so without this the flat style would
    // show no background on hover.
    flat.hoverBackground = QColor (255, 255, 255, 20);
    return flat;
}

QColor AppButton::lightened (const QColor& colour)
{
    if (colour.alpha() == 0)
        return colour;
    // White takes the colour's own alpha, so a half-transparent colour is blended with equally
    // transparent white rather than with opaque white.
    return controlColours::blend (colour, QColor (255, 255, 255, colour.alpha()), 0.15);
}

AppButton::Colours AppButton::shownColours() const
{
    const Colours normal = settings.colours.value_or (styleColours (settings.style));
    if (! hovered() || ! isActionable())
        return normal;
    return coloursOf (normal.hoverBackground.value_or (lightened (normal.background)), normal.hoverBorder.value_or (lightened (normal.border)),
                      normal.hoverIcon.value_or (lightened (normal.icon)), normal.hoverLabel.value_or (lightened (normal.label)));
}

QSize AppButton::sizeHint() const
{
    if (settings.size)
        return *settings.size;
    int width = 2 * horizontalPadding;
    if (! settings.icon.isEmpty())
        width += settings.iconSize;
    // A 16 px icon with a label 50 px wide gives 20 + 16 + 50 + 6 = 92; the label alone gives 70,
    // as the gap counts only between the two.
    if (! settings.label.isEmpty())
        width += QFontMetrics (labelFont()).horizontalAdvance (settings.label) + (settings.icon.isEmpty() ? 0 : iconLabelGap);
    return { width, 28 };
}

void AppButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    if (! isActionable())
        painter.setOpacity (disabledOpacity);

    const auto colours = shownColours();
    // Half a pixel in on each side, so the 1 px border, centred on its path, stays inside the
    // widget.
    const QRectF area = QRectF (rect()).adjusted (0.5, 0.5, -0.5, -0.5);
    painter.setPen (colours.border.alpha() > 0 ? QPen (colours.border, 1.0) : Qt::NoPen);
    painter.setBrush (colours.background);
    if (settings.round)
        painter.drawEllipse (area);
    else
        painter.drawRoundedRect (area, settings.cornerRadius, settings.cornerRadius);

    const QFont font = labelFont();
    const QFontMetrics metrics (font);
    const int labelWidth = settings.label.isEmpty() ? 0 : metrics.horizontalAdvance (settings.label);
    const int iconWidth = settings.icon.isEmpty() ? 0 : settings.iconSize;
    const int gap = iconWidth > 0 && labelWidth > 0 ? iconLabelGap : 0;
    // Centres icon, gap and label as one group: 72 px of content in a 92 px button starts at x =
    // 10.
    double x = (width() - (iconWidth + gap + labelWidth)) / 2.0;
    if (iconWidth > 0)
    {
        const QRectF iconArea (std::round (x), std::round ((height() - settings.iconSize) / 2.0), settings.iconSize, settings.iconSize);
        Icons::paint (painter, iconArea, settings.icon, colours.icon);
        x += iconWidth + gap;
    }
    if (labelWidth > 0)
    {
        painter.setFont (font);
        painter.setPen (colours.label);
        painter.drawText (QRectF (x, 0, labelWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, settings.label);
    }
}

void AppButton::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ! isActionable())
    {
        event->ignore();
        return;
    }
    pressed = true;
    event->accept();
    if (settings.onPressDown)
        settings.onPressDown();
}

void AppButton::mouseReleaseEvent (QMouseEvent* event)
{
    // The button test comes first, so releasing another button while the left one is held leaves
    // `pressed` set.
    if (event->button() != Qt::LeftButton || ! std::exchange (pressed, false))
    {
        event->ignore();
        return;
    }
    event->accept();
    // Letting go outside the button ends the press without a click.
    if (rect().contains (event->position().toPoint()) && settings.onClick)
        settings.onClick (event->globalPosition().toPoint());
}
} // namespace kit
