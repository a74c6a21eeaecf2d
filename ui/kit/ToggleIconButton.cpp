/*
 * Draws a square icon button from one stored set of options and runs its action on a left click.
 * The background and icon colours are worked out at each paint from the active flag and the hover
 * state, so a change of state needs no more than a repaint. The pressed flag links a press to its
 * release and also drives the darkening.
 */
#include "ui/kit/ToggleIconButton.h"

#include "ui/kit/ControlColours.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QMouseEvent>
#include <QPainter>

namespace kit
{
ToggleIconButton::ToggleIconButton (Options options, QWidget* parent) : HoverWidget (parent), settings (std::move (options))
{
    setFixedSize (settings.boxSize, settings.boxSize);
    setCursor (Qt::PointingHandCursor);
    if (! settings.toolTip.isEmpty())
        tip = new DelayedToolTip (*this, settings.toolTip);
}

void ToggleIconButton::setOptions (Options options)
{
    settings = std::move (options);
    setFixedSize (settings.boxSize, settings.boxSize);
    // A tooltip object, once made, is kept and given the new text, even an empty one; a button
    // without one gets it when a text first arrives.
    if (tip != nullptr)
        tip->setText (settings.toolTip);
    else if (! settings.toolTip.isEmpty())
        tip = new DelayedToolTip (*this, settings.toolTip);
    update();
}

// Changes the look only; the tap action is not run, so an owner can call this from within that
// action.
void ToggleIconButton::setActive (bool active)
{
    if (active == settings.active)
        return;
    settings.active = active;
    update();
}

QColor ToggleIconButton::shownBackground() const
{
    const QColor base = settings.active ? settings.activeBackground : QColor (Qt::transparent);
    if (! hovered())
        return base;
    // A transparent box tints as light grey at the blend's strength.
    const QColor from = base.alpha() == 0 ? QColor (controlColours::lightGrey.red(), controlColours::lightGrey.green(),
                                                     controlColours::lightGrey.blue(), 0)
                                          : base;
    return controlColours::blend (from, controlColours::lightGrey, 0.1);
}

QColor ToggleIconButton::shownIcon() const
{
    const QColor base = settings.active ? settings.activeIcon : settings.inactiveIcon;
    // Only glyphs brighten on hover; an SVG icon keeps its inactive colour.
    if (hovered() && ! settings.active && ! settings.glyph.isEmpty())
        return controlColours::blend (base, controlColours::lightGrey, 0.5);
    return base;
}

void ToggleIconButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QColor background = shownBackground();
    // The press shade goes over the hover tint, so a box that is both hovered and pressed shows
    // both.
    if (pressed && ! settings.noPressEffect)
        background = controlColours::blend (background.alpha() == 0 ? QColor (0, 0, 0, 0) : background, QColor (0, 0, 0, 255), 0.2);
    painter.setPen (Qt::NoPen);
    painter.setBrush (background);
    painter.drawRoundedRect (QRectF (rect()), 4, 4);

    // Centres the icon: an 18 px icon in a 28 px box leaves 5 px on each side.
    const QRectF iconArea ((width() - settings.iconSize) / 2.0, (height() - settings.iconSize) / 2.0, settings.iconSize, settings.iconSize);
    if (! settings.glyph.isEmpty())
    {
        painter.setFont (Fonts::icons (settings.iconSize));
        painter.setPen (shownIcon());
        painter.drawText (iconArea, Qt::AlignCenter, settings.glyph);
    }
    else
        Icons::paint (painter, iconArea, settings.iconPath, shownIcon());
}

void ToggleIconButton::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed = true;
    update();
}

void ToggleIconButton::mouseReleaseEvent (QMouseEvent* event)
{
    // The exchange clears the flag wherever the left button is let go, so a release outside the
    // box removes the shade and drops the tap. Releasing another button leaves the flag alone, and
    // a release with no press before it does nothing.
    if (event->button() != Qt::LeftButton || ! std::exchange (pressed, false))
        return;
    update();
    if (rect().contains (event->position().toPoint()) && settings.onTap)
        settings.onTap();
}
} // namespace kit
