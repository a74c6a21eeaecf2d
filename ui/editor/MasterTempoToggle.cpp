/*
 * Paints a round two-state button and reports taps on it. A tap leaves the shown value alone:
 * mouseReleaseEvent hands the opposite to onChange, and the dot changes only once the owner calls
 * setOn. Hover comes from the base widget and affects the painting alone.
 */
#include "ui/editor/MasterTempoToggle.h"

#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/paint/ShapePainters.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace editor
{
QString MasterTempoToggle::toolTipText()
{
    return QStringLiteral ("Enables/disables master tempo. \n\nWhen master tempo is on (default) the clip is time-stretched.\n\n"
                           "When master tempo is off, the clip is repitched.");
}

MasterTempoToggle::MasterTempoToggle (bool on, std::function<void (bool)> change, QWidget* parent)
    : kit::HoverWidget (parent), enabled (on), onChange (std::move (change))
{
    setFixedSize (side, side);
    setCursor (Qt::PointingHandCursor);
    new kit::DelayedToolTip (*this, toolTipText());
}

void MasterTempoToggle::setOn (bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    update();
}

void MasterTempoToggle::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    // One pixel is left free on each side, so the disc is 22 px across and its offset shadows have
    // room to show.
    const QRectF disc = QRectF (rect()).adjusted (1, 1, -1, -1);
    QPainterPath discPath;
    discPath.addEllipse (disc);
    const std::array shadows { kit::InsetShadow { QColor (0, 0, 0, 51), { 0, -1 }, 1.0 },
                               kit::InsetShadow { QColor (255, 255, 255, 26), { 0, 1 }, 1.0 } };
    kit::paintOuterShadows (painter, discPath, shadows);
    painter.fillPath (discPath, hovered() ? QColor (0x36, 0x3E, 0x43) : QColor (0x28, 0x2D, 0x30));
    painter.setPen (QPen (QColor (0x0C, 0x0D, 0x0E, 128), 1.0));
    // A 1 px pen is centred on its path; the half-pixel inset keeps the whole stroke inside the
    // disc.
    painter.drawEllipse (disc.adjusted (0.5, 0.5, -0.5, -0.5));

    // Centres the dot: (24 - 12) / 2 puts its corner at 6, 6.
    const QRectF dot (QPointF (side - dotSide, side - dotSide) / 2.0, QSizeF (dotSide, dotSide));
    QPainterPath dotPath;
    dotPath.addEllipse (dot);
    // The glow goes under the dot, so the fill below covers its middle and just the halo remains.
    if (enabled)
    {
        const std::array glow { kit::InsetShadow { QColor (0x63, 0xC4, 0xEB, 191), {}, 3.0 } };
        kit::paintOuterShadows (painter, dotPath, glow);
    }
    painter.fillPath (dotPath, enabled ? QColor (0xA0, 0xB6, 0xC0) : QColor (0x13, 0x15, 0x17));
    if (enabled || hovered())
    {
        painter.setPen (QPen (QColor (0, 0, 0, 204), 1.0));
        painter.drawEllipse (dot.adjusted (0.5, 0.5, -0.5, -0.5));
    }
}

void MasterTempoToggle::mouseReleaseEvent (QMouseEvent* event)
{
    // The press holds the mouse, so a release outside still arrives here; the bounds test lets the
    // user drag off the button to cancel.
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && onChange)
        onChange (! enabled);
}
} // namespace editor
