/*
 * Paints the whole mix scaled to the strip's width, and turns drags and double clicks into moves
 * of the viewport. The drag callbacks handed to the base class do the work: the start jumps the
 * viewport and stores `grab`, each move pans it, and the end or a cancel clears the scrubbing
 * flag. The viewport stays the only source for the window: painting and returnX read it afresh,
 * and the listeners merely ask for a repaint.
 */
#include "ui/editor/MixOverviewStrip.h"

#include "ui/editing/TimelineViewport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace editor
{
namespace
{
    const QColor background (0x13, 0x15, 0x17);
    const QColor dim (0x13, 0x15, 0x17, 128);
    const QColor frame (0x85, 0x94, 0x9C);
} // namespace

// The callbacks use members that are initialised after the base class, so they must not run during
// its constructor.
MixOverviewStrip::MixOverviewStrip (editing::TimelineViewport& viewportToMove, kit::Value<double>& playheadBeats, kit::Value<bool>& scrubFlag,
                                    kit::PointerService& pointer, MiniaturePainter painter, QWidget* parent)
    : kit::HiddenPointerDragArea (pointer,
                                  { [this] (QPointF at) {
                                       const double w = width();
                                       viewport.jumpToRelativePosition (w > 0.0 ? at.x() / w : 0.0);
                                       scrubbing.set (true);
                                       const double length = viewport.visibleLength();
                                       // The anchor's place as a share of the visible length, read
                                       // after the jump: first visible beat 100, length 40 and
                                       // anchor 110 give 0.25.
                                       grab = length > 0.0 ? (viewport.anchorBeat() - viewport.firstVisibleBeat()) / length : 0.0;
                                   },
                                    [this] (const Update& u) {
                                        const double w = width();
                                        // One strip pixel stands for many beats, and the zoom
                                        // scales these for the canvas: 800 beats on 400 px are 2
                                        // beats per pixel, so 3 px at zoom 10 pass on 60.
                                        const double beatsPerPixel = w > 0.0 ? viewport.contentLength() / w : 0.0;
                                        viewport.applyGestureDelta (u.delta.x() * beatsPerPixel * viewport.zoom(), u.delta.y());
                                    },
                                    [this] { scrubbing.set (false); }, [this] { scrubbing.set (false); }, [this] { return returnX(); } },
                                  parent),
      viewport (viewportToMove),
      playhead (playheadBeats),
      scrubbing (scrubFlag),
      miniature (std::move (painter))
{
    setMinimumHeight (12);
    viewportListening = viewport.changed.listen ([this] { update(); });
    playheadListening = playhead.listen ([this] { update(); });
}

bool MixOverviewStrip::windowKnown() const
{
    return viewport.width() > 0.0 && viewport.contentLength() > 0.0 && viewport.zoom() > 0.0;
}

std::optional<std::pair<double, double>> MixOverviewStrip::windowBox() const
{
    if (! windowKnown())
        return std::nullopt;
    const double total = viewport.contentLength();
    const double w = width();
    const double left = viewport.firstVisibleBeat() / total * w;
    double right = (viewport.firstVisibleBeat() + viewport.visibleLength()) / total * w;
    // Only the right edge gives way: 1000 beats on 500 px with beats 100 to 120 visible give 50 to
    // 60, widened to 70.
    if (right - left < smallestBox)
        right = left + smallestBox;
    return std::pair { left, right };
}

std::optional<double> MixOverviewStrip::playheadX() const
{
    if (! windowKnown())
        return std::nullopt;
    const double x = playhead.get() / viewport.contentLength() * width();
    // The negated comparison also turns away NaN, which `x <= 0.0` would let through.
    if (! (x > 0.0) || x >= width())
        return std::nullopt;
    return x;
}

double MixOverviewStrip::returnX() const
{
    // Zero would be a real position at the left edge, so an unknown window gives NaN.
    if (! windowKnown())
        return std::nan ("");
    // Continuing the example of `grab`: (100 + 40 × 0.25) ÷ 800 × 400 puts the pointer at 55.
    return (viewport.firstVisibleBeat() + viewport.visibleLength() * grab) / viewport.contentLength() * width();
}

void MixOverviewStrip::fitMix()
{
    viewport.zoomToFit (viewport.contentLength());
}

void MixOverviewStrip::mouseDoubleClickEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    fitMix();
    event->accept();
}

void MixOverviewStrip::paintEvent (QPaintEvent*)
{
    const auto box = windowBox();
    if (! box)
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    const QRectF inner (0.0, 1.0, w, h - 2.0);
    painter.fillRect (inner, background);
    if (miniature)
        miniature (painter, inner, viewport.contentLength());
    if (const auto x = playheadX())
        painter.fillRect (QRectF (std::floor (*x), 1.0, 1.0, h - 2.0), QColor (0xE3, 0xE8, 0xEA));

    const auto [left, right] = *box;
    // Drawn after the miniature and the playhead, so both darken outside the box; each cover
    // reaches 1 px under the frame.
    painter.fillRect (QRectF (0.0, 0.0, left + 1.0, h), dim);
    painter.fillRect (QRectF (right - 1.0, 0.0, w - right + 1.0, h), dim);
    painter.setPen (QPen (frame, 1.0));
    painter.setBrush (Qt::NoBrush);
    // The half-pixel inset puts the 1 px pen on whole pixels.
    painter.drawRoundedRect (QRectF (left + 0.5, 0.5, right - left - 1.0, h - 1.0), 4.0, 4.0);
}
} // namespace editor
