/*
 * Paints one lane's header and turns mouse releases on it into calls of the owner's actions.
 * Painting and hit testing take their rectangles from the same area methods, so a button reacts
 * where it is drawn. The header never changes its own state on a click: it calls the action, and
 * the new look arrives with the next `setState`.
 */
#include "ui/editor/LaneHeader.h"

#include "ui/kit/Icons.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace editor
{
namespace
{
    const QColor headerBackground (0x17, 0x1A, 0x1C);
    const QColor deckEdge (0x1D, 0x21, 0x24);
    const QColor offIcon (0x85, 0x94, 0x9C);
    const QColor onIcon (0x13, 0x15, 0x17);
    const QColor soloOn (0xCB, 0xEB, 0x2A);
    const QColor muteOn (0xE7, 0x35, 0x50);
    const QColor pressedBox (0x0C, 0x0D, 0x0E);
    const QColor pressedIcon (0xCA, 0xD4, 0xD7);

    constexpr double buttonWidth = 28.0;
    constexpr double buttonHeight = 24.0;
    constexpr double buttonGap = 4.0;
    constexpr double rowLeft = 4.0;
    constexpr double rowTop = 6.0;
    constexpr double rowRight = 6.0;
    constexpr double iconSize = 18.0;

    QColor withAlpha (QColor colour, int alpha)
    {
        colour.setAlpha (alpha);
        return colour;
    }
} // namespace

LaneHeader::LaneHeader (Actions headerActions, QWidget* parent) : QWidget (parent), actions (std::move (headerActions))
{
    setFocusPolicy (Qt::NoFocus);
}

void LaneHeader::setState (const State& state)
{
    // The whole state is compared, the meter's readings included, so a new level repaints the
    // header and an unchanged reading costs nothing.
    if (state == shown)
        return;
    shown = state;
    update();
}

QColor LaneHeader::tint() const
{
    if (shown.soloed)
        return withAlpha (QColor (0x26, 0x2C, 0x0F), 150);
    if (shown.muted)
        return withAlpha (QColor (0x48, 0x09, 0x1A), 100);
    // Its alpha is 0, which `paintEvent` takes as "no tint".
    return Qt::transparent;
}

const char* LaneHeader::iconPath() const noexcept
{
    // Both results are string literals, so the pointer stays valid after the state changes.
    return shown.deckLane ? "assets/icons/decks.svg" : "assets/icons/samples.svg";
}

QRectF LaneHeader::iconArea() const
{
    // In a header 48 px wide this is a 24 px square at (12, 3).
    return QRectF ((width() - 24.0) / 2.0, (stripHeight - 24.0) / 2.0, 24.0, 24.0);
}

QRectF LaneHeader::soloArea() const
{
    // An empty rectangle contains no point, so `mouseReleaseEvent` needs no check of its own for
    // compact headers.
    return isCompact() ? QRectF() : QRectF (rowLeft, stripHeight + rowTop, buttonWidth, buttonHeight);
}

// The button spans y 64 to 88: 30 + 6 + 24 + 4 down to its top, then 24 of height. That leaves 6
// px in a row of 94 px, the lowest that is not compact; a change to these sizes has to keep to
// `compactBelow`.
QRectF LaneHeader::muteArea() const
{
    return isCompact() ? QRectF() : QRectF (rowLeft, stripHeight + rowTop + buttonHeight + buttonGap, buttonWidth, buttonHeight);
}

QRectF LaneHeader::meterArea() const
{
    if (isCompact())
        return QRectF (width() - 4.0 - LaneLevelMeter::thinSize.width(), 2.0, LaneLevelMeter::thinSize.width(),
                       LaneLevelMeter::thinSize.height());
    return QRectF (width() - rowRight - LaneLevelMeter::fullSize.width(), stripHeight + rowTop, LaneLevelMeter::fullSize.width(),
                   LaneLevelMeter::fullSize.height());
}

void LaneHeader::paintButton (QPainter& painter, const QRectF& area, const char* icon, bool on, const QColor& onColour) const
{
    if (on)
    {
        // A radius of half the height makes the ends semicircles.
        QPainterPath pill;
        pill.addRoundedRect (area, area.height() / 2.0, area.height() / 2.0);
        painter.fillPath (pill, onColour);
    }
    const QRectF box (area.center().x() - 8.0, area.center().y() - 8.0, 16.0, 16.0);
    kit::Icons::paint (painter, box, QString::fromUtf8 (icon), on ? onIcon : offIcon);
}

void LaneHeader::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    const QRectF area = rect();
    const QColor overlay = tint();
    // A tint takes the place of the opaque colour and is not laid over it. Being translucent, it
    // mixes with what the parent widget painted underneath.
    const bool tinted = overlay.alpha() > 0;
    if (shown.deckLane)
    {
        QLinearGradient gradient (area.topLeft(), area.bottomLeft());
        gradient.setColorAt (0.0, tinted ? overlay : deckEdge);
        gradient.setColorAt (0.5, headerBackground);
        gradient.setColorAt (1.0, tinted ? overlay : deckEdge);
        painter.fillRect (area, gradient);
    }
    else
        painter.fillRect (area, tinted ? overlay : headerBackground);

    // Needed for the rounded boxes and turned off again before the meter is painted.
    painter.setRenderHint (QPainter::Antialiasing);
    const QRectF icon = iconArea();
    if (shown.collapsed)
    {
        QPainterPath box;
        box.addRoundedRect (icon, 4.0, 4.0);
        painter.fillPath (box, pressedBox);
    }
    const QRectF glyph (icon.center().x() - iconSize / 2.0, icon.center().y() - iconSize / 2.0, iconSize, iconSize);
    kit::Icons::paint (painter, glyph, QString::fromUtf8 (iconPath()), shown.collapsed ? pressedIcon : offIcon);

    if (! isCompact())
    {
        paintButton (painter, soloArea(), "assets/icons/lane_solo.svg", shown.soloed, soloOn);
        paintButton (painter, muteArea(), "assets/icons/lane_mute.svg", shown.muted, muteOn);
    }
    painter.setRenderHint (QPainter::Antialiasing, false);
    // The row's height decides the meter's form, so the flag is set on a copy. Written into
    // `shown`, it could make the next comparison in `setState` fail although nothing had changed.
    auto meter = shown.meter;
    meter.compact = isCompact();
    meter.paint (painter, meterArea());
}

void LaneHeader::mouseReleaseEvent (QMouseEvent* event)
{
    const QPointF at = event->position();
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // moving off the header before letting go cancels the click.
    if (! rect().contains (at.toPoint()))
        return;
    const auto lane = shown.lane;
    if (event->button() == Qt::RightButton)
    {
        // Handled before the areas are tested, so the menu opens over the buttons and the meter
        // too.
        if (actions.openMenu)
            actions.openMenu (lane, (event->globalPosition() + QPointF (48.0, 0.0)).toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (iconArea().contains (at))
    {
        // Passes the state wanted, not a toggle: a lane shown as expanded asks for `true`.
        if (actions.setCollapsed)
            actions.setCollapsed (lane, ! shown.collapsed);
    }
    else if (soloArea().contains (at))
    {
        const bool additive = event->modifiers().testAnyFlags (Qt::ControlModifier | Qt::MetaModifier);
        if (actions.toggleSolo)
            actions.toggleSolo (lane, additive);
    }
    else if (muteArea().contains (at))
    {
        if (actions.toggleMute)
            actions.toggleMute (lane);
    }
    else if (meterArea().adjusted (-3.0, -3.0, 3.0, 3.0).contains (at))
    {
        // The area reacting here reaches 3 px beyond the meter on each side. It is tested last, so
        // the icon and the buttons win where it touches them.
        if (actions.clearClipping)
            actions.clearClipping (lane);
    }
}
} // namespace editor
