/*
 * Draws a stem's copy button and runs its copy action on a left press. The single-shot timer is
 * the confirming state: while it runs, the fill is stronger and a growing tick replaces the icon.
 * Its timeout resets the growth and repaints the normal look.
 */
#include "ui/editor/CopyStemButton.h"

#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace editor
{
QString CopyStemButton::stemName (int stemIndex)
{
    switch (stemIndex)
    {
        case 0: return QStringLiteral ("Bass");
        case 1: return QStringLiteral ("Drums");
        case 2: return QStringLiteral ("Vocals");
        default: return QStringLiteral ("Other");
    }
}

QColor CopyStemButton::stemColour (int stemIndex)
{
    if (stemIndex <= 1)
        return { 0x4D, 0xAE, 0xCB };
    if (stemIndex == 2)
        return { 0xFC, 0x95, 0x4B };
    return { 0x94, 0xAA, 0xB7 };
}

QString CopyStemButton::stemIcon (int stemIndex)
{
    static const char* const icons[] = { "assets/icons/stems_bass.svg", "assets/icons/stems_drums.svg", "assets/icons/stems_vocals.svg",
                                         "assets/icons/stems_other.svg" };
    // Clamping keeps the lookup inside the table: index 7 reads the last entry and -1 the first.
    return QString::fromLatin1 (icons[std::clamp (stemIndex, 0, 3)]);
}

CopyStemButton::CopyStemButton (int stemIndex, std::function<void()> copyAction, QWidget* parent, toolkit::FrameClock& clock)
    : kit::HoverWidget (parent),
      stem (stemIndex),
      copy (std::move (copyAction)),
      grow (checkGrowMs, kit::TimedTransition::easeInOut(), [this] (double progress) {
          checkGrowth = progress;
          update();
      }, clock)
{
    setFixedSize (buttonWidth, 24);
    setCursor (Qt::PointingHandCursor);
    setObjectName (QStringLiteral ("copy"));
    confirmation.setSingleShot (true);
    confirmation.setInterval (confirmationMs);
    // A single-shot timer is already inactive when this runs, so the repaint shows the icon again.
    connect (&confirmation, &QTimer::timeout, this, [this] {
        grow.stop();
        checkGrowth = 0.0;
        update();
    });
    new kit::DelayedToolTip (*this, QStringLiteral ("Copy ") + stemName (stem) + QStringLiteral (" to clipboard"));
}

QColor CopyStemButton::fillColour() const
{
    QColor colour = stemColour (stem);
    // The two parts add up: confirming while hovered gives 0.3 + 0.15 = 0.45, idle gives 0.1.
    colour.setAlphaF (static_cast<float> ((isConfirming() ? 0.3 : 0.1) + (hovered() ? 0.15 : 0.0)));
    return colour;
}

void CopyStemButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.fillRect (rect(), fillColour());
    const QRectF icon (QPointF (4, 2), QSizeF (20, 20));
    if (isConfirming())
    {
        // The tick scales about the icon's centre (14, 12). At full growth the side is 14, so it
        // runs from (7, 12.7) through (11.9, 17.6) to (21, 7.1).
        const double side = 14.0 * checkGrowth;
        const QPointF centre = icon.center();
        QPainterPath tick;
        tick.moveTo (centre + QPointF (-0.5, 0.05) * side);
        tick.lineTo (centre + QPointF (-0.15, 0.4) * side);
        tick.lineTo (centre + QPointF (0.5, -0.35) * side);
        painter.setPen (QPen (QColor (0xCA, 0xD4, 0xD7), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath (tick);
        return;
    }
    kit::Icons::paint (painter, icon, hovered() ? QStringLiteral ("assets/icons/copy.svg") : stemIcon (stem), stemColour (stem));
}

void CopyStemButton::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Runs synchronously before the confirmation starts, and members are used afterwards, so the
    // action must not delete the button.
    if (copy)
        copy();
    // Starting a running timer restarts its 2500 ms. They count from the press, so after 700 ms of
    // growth the full tick shows for about 1800 ms.
    confirmation.start();
    checkGrowth = 0.0;
    grow.start();
    update();
}

// The parent owns the button; without one, the caller must delete it.
CopyStemButton* copyStemButton (int stemIndex, std::function<void()> copy, QWidget* parent)
{
    return new CopyStemButton (stemIndex, std::move (copy), parent);
}
} // namespace editor
