/*
 * Paints the stem-mode switch and reports clicks. Both flags are fixed at construction and a click
 * only calls the callback, so the button does not change its own look; showing another state takes
 * a new button.
 */
#include "ui/editor/StemModeButton.h"

#include "ui/kit/Icons.h"
#include "ui/kit/paint/ShapePainters.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace editor
{
StemModeButton::StemModeButton (bool on, bool stemsAvailable, std::function<void()> toggle, QWidget* parent, toolkit::FrameClock& clock)
    : kit::HoverWidget (parent), modeOn (on), available (stemsAvailable), onToggle (std::move (toggle))
{
    // Gap, bar, gap, icon, gap: 42 px in all. paintEvent uses the same positions, with the bar at
    // 4 and the icon at 22.
    setFixedSize (4 + 14 + 4 + 16 + 4, 24);
    setCursor (Qt::PointingHandCursor);
    // The animation exists only in this state, which is why isPulsing() can just test the pointer.
    if (modeOn && ! available)
        pulse = std::make_unique<kit::PulseAnimation> ([this] (double seconds) {
            opacity = kit::PulseAnimation::indicatorOpacityAt (seconds);
            update();
        }, clock);
}

StemModeButton::~StemModeButton() = default;

QString StemModeButton::iconPath() const
{
    // Missing stems take precedence over the mode, so the icon is grey even while the mode is on.
    if (! available)
        return QStringLiteral ("assets/icons/stems_grey.svg");
    return modeOn ? QStringLiteral ("assets/icons/stems_hover.svg") : QStringLiteral ("assets/icons/stems.svg");
}

QColor StemModeButton::indicatorColour() const
{
    return modeOn ? QColor (0xC3, 0xDA, 0xDE) : QColor (0x3C, 0x45, 0x49, 77);
}

void StemModeButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    if (hovered())
        painter.fillRect (rect(), QColor (0x28, 0x2D, 0x30));

    QPainterPath bar;
    bar.addRoundedRect (QRectF (4, 11, 14, 2), 1.0, 1.0);
    painter.setOpacity (opacity);
    if (modeOn)
    {
        const std::array glow { kit::InsetShadow { QColor (0x04, 0x8C, 0xAA, 150), {}, 2.0 } };
        kit::paintOuterShadows (painter, bar, glow);
    }
    painter.fillPath (bar, indicatorColour());
    // Restored before the icon, so that only the bar and its glow pulse.
    painter.setOpacity (1.0);
    kit::Icons::paint (painter, QRectF (22, 4, 16, 16), iconPath(), QColor (0xAF, 0xB9, 0xBD));
}

void StemModeButton::mouseReleaseEvent (QMouseEvent* event)
{
    // Qt sends the release to the pressed widget even when the pointer has left it, so the
    // position test lets the user cancel by dragging off. An empty callback is skipped, as calling
    // it would throw.
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && onToggle)
        onToggle();
}
} // namespace editor
