/*
 * Shows a clip's whole song and lets a drag move the editor's viewport over it. The base class
 * runs the drag through callbacks: started jumps the viewport and keeps in grab the fraction of
 * the window that was caught, updated turns pointer steps into scrolling and zooming, and returnX
 * uses grab to place the pointer again. The viewport holds the window itself, and its change
 * notice is what repaints the miniature.
 */
#include "ui/editor/SongMiniature.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/WaveformSources.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/kit/Cursors.h"
#include "ui/kit/marks/OutsideRangeShade.h"
#include "ui/kit/paint/WaveformPainter.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace editor
{
SongMiniature::SongMiniature (bridge::Handle<MixClipHandle> clipToShow, editing::TimelineViewport& viewportToMove, kit::PointerService& pointer,
                              QWidget* parent)
    : kit::HiddenPointerDragArea (pointer,
                                  { [this] (QPointF at) { started (at); }, [this] (const Update& u) { updated (u); }, {}, {},
                                    [this] { return returnX(); } },
                                  parent),
      clip (clipToShow),
      viewport (viewportToMove)
{
    setCursor (kit::Cursors::zoom());
    setMinimumWidth (40);
    viewportListening = viewport.changed.listen ([this] { update(); });
}

double SongMiniature::totalBeats() const
{
    return static_cast<double> (MIXWELL_ENGINE (beatMap_nrOfBeats) (MIXWELL_ENGINE (mixClip_localBeatMap) (clip)));
}

double SongMiniature::returnX() const
{
    const double total = totalBeats();
    // The negated test also catches a NaN length; NaN then stands for no position.
    if (! (total > 0.0))
        return std::nan ("");
    // With a window of 40 beats from beat 100, grab 0.5 and 400 beats on 200 px, this gives 120 /
    // 400 * 200 = 60 px.
    return (viewport.firstVisibleBeat() + viewport.visibleLength() * grab) / total * width();
}

void SongMiniature::started (QPointF localStart)
{
    const double w = width();
    viewport.jumpToRelativePosition (w > 0.0 ? localStart.x() / w : 0.0);
    const double length = viewport.visibleLength();
    // Read after the jump, so the fraction belongs to the window's new place.
    grab = length > 0.0 ? (viewport.anchorBeat() - viewport.firstVisibleBeat()) / length : 0.0;
}

void SongMiniature::updated (const Update& update)
{
    // A pixel of the miniature is T ÷ w beats of the song: the window follows the pointer.
    const double w = width();
    const double beatsPerPixel = w > 0.0 ? totalBeats() / w : 0.0;
    viewport.applyGestureDelta (update.delta.x() * beatsPerPixel * viewport.zoom(), update.delta.y());
}

void SongMiniature::mouseDoubleClickEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    viewport.zoomToFit (totalBeats());
    event->accept();
}

void SongMiniature::paintEvent (QPaintEvent*)
{
    if (! (viewport.width() > 0.0))
        return;
    const double total = totalBeats();
    const double w = width();
    QPainter painter (this);
    kit::WaveformRequest request;
    request.start = 0.0;
    request.length = total;
    // An infinite step stands in for the division when the widget has no width.
    request.perColumn = w > 0.0 ? total / w : std::numeric_limits<double>::infinity();
    request.monoColumn = bridge::WaveformSources::clipMonoColumn (clip);
    kit::WaveformStyle style;
    style.solidColour = QColor (0x85, 0x94, 0x9C);
    kit::paintWaveform (painter, QRectF (rect()).adjusted (0, 2, 0, -2), request, style);
    // Painted last so that the shade lies over the waveform.
    kit::OutsideRangeShade { viewport.firstVisibleBeat(), viewport.visibleLength(), total }.paint (painter, QRectF (rect()));
}
} // namespace editor
