/*
 * Draws a two-state switch and reports clicks on it. The static paint works from its arguments
 * alone, so the switch can also be drawn without a widget; paintEvent hands it the widget's own
 * state. A click does not change that state: it runs the callback, and the display changes when
 * setSyncOn is called.
 */
#include "ui/kit/marks/SyncFreeSwitch.h"

#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/paint/ShapePainters.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace kit
{
namespace
{
    constexpr double sideInset = 6.0;
    constexpr double dotSide = 3.0;
    constexpr double dotGap = 2.0;
    const QColor unlit (0x3C, 0x45, 0x49);

    // A null glow gives a plain dot. The glow is painted first, so that the fill lies over its
    // middle.
    void paintDot (QPainter& painter, const QRectF& dot, const QColor& colour, const QColor* glow)
    {
        QPainterPath circle;
        circle.addEllipse (dot);
        if (glow != nullptr)
        {
            const std::array shadows { InsetShadow { *glow, {}, 2.0 } };
            paintOuterShadows (painter, circle, shadows);
        }
        painter.fillPath (circle, colour);
    }
} // namespace

QString SyncFreeSwitch::toolTipText()
{
    return QStringLiteral ("Use this toggle to turn timeline sync on or off.\n\nWhen in SYNC, the clip's playback speed will be changed "
                           "to play\nin sync with the current tempo on the Mix Timeline.\n\nWhen in FREE, it will play at original BPM "
                           "and speed.");
}

QRectF SyncFreeSwitch::upperDotRect (const QRectF& rect)
{
    // The dots and their gap are centred as one block 8 px high. In a 50 × 20 box at the origin
    // the upper dot's top left is (41, 6) and the lower one's (41, 11).
    const double pair = 2.0 * dotSide + dotGap;
    return { rect.right() - sideInset - dotSide, rect.center().y() - pair / 2.0, dotSide, dotSide };
}

void SyncFreeSwitch::paint (QPainter& painter, const QRectF& rect, bool syncOn, bool hovered)
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect (rect, 4.0, 4.0);
    painter.fillPath (box, QColor (0x13, 0x15, 0x17));

    const QColor label = syncOn ? (hovered ? QColor (0xDF, 0xEC, 0xEE) : QColor (0xC3, 0xDA, 0xDE))
                                : (hovered ? QColor (0xF9, 0xEB, 0xC7) : QColor (0xFD, 0xE1, 0x8A));
    painter.setFont (Fonts::flex (11.0, 500));
    painter.setPen (label);
    painter.drawText (rect.adjusted (sideInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      syncOn ? QStringLiteral ("SYNC") : QStringLiteral ("FREE"));

    const QRectF upper = upperDotRect (rect);
    const QRectF lower = upper.translated (0, dotSide + dotGap);
    const QColor syncLit (0xC3, 0xDA, 0xDE), syncGlow (0x1F, 0xB1, 0xFF);
    const QColor freeLit (0xFD, 0xE1, 0x8A), freeGlow (0xFF, 0x6A, 0x00);
    // The two calls mirror each other on syncOn, so exactly one dot is lit and glows.
    paintDot (painter, upper, syncOn ? syncLit : unlit, syncOn ? &syncGlow : nullptr);
    paintDot (painter, lower, syncOn ? unlit : freeLit, syncOn ? nullptr : &freeGlow);
    painter.restore();
}

SyncFreeSwitch::SyncFreeSwitch (bool syncOn, std::function<void()> tap, QWidget* parent)
    : HoverWidget (parent), sync (syncOn), onTap (std::move (tap))
{
    setFixedSize (boxSize);
    setCursor (Qt::PointingHandCursor);
    new DelayedToolTip (*this, toolTipText(), toolTipDelayMs);
}

void SyncFreeSwitch::setSyncOn (bool on)
{
    // An unchanged value costs no repaint. The callback is not run from here, so it may itself
    // call this method without looping.
    if (on == sync)
        return;
    sync = on;
    update();
}

void SyncFreeSwitch::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    paint (painter, rect(), sync, hovered());
}

void SyncFreeSwitch::mouseReleaseEvent (QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, even when the pointer has left it,
    // so the position test lets the user cancel by dragging away. The callback is tested because
    // calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && onTap)
        onTap();
}
} // namespace kit
