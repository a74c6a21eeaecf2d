/*
 * Draws one ruler of the clip editor from the geometry last given to place(). paintEvent() copies
 * that geometry into a ruler object of the right kind and shifts the painter so that content
 * coordinates land in the widget.
 */
#include "ui/editor/ClipRulerStrip.h"

#include "ui/editor/BeatRuler.h"
#include "ui/editor/SecondsRuler.h"

#include <QPainter>

namespace editor
{
ClipRulerStrip::ClipRulerStrip (Kind k, QColor colour, QWidget* parent) : QWidget (parent), kind (k), background (colour)
{
    setAttribute (Qt::WA_TransparentForMouseEvents);
}

void ClipRulerStrip::place (const ClipRulerGeometry& newGeometry)
{
    geometry = newGeometry;
    update();
}

void ClipRulerStrip::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.fillRect (rect(), background);
    // An empty view, as before the first place(), leaves just the background.
    if (geometry.visibleRight <= geometry.visibleLeft)
        return;

    if (kind == Kind::seconds)
    {
        // Written as a negation so that a scale that is not a number also stops here.
        if (! (geometry.pixelsPerSecond > 0.0))
            return;
        // The ruler counts from the song's second 0, which stands at secondsOriginX.
        SecondsRuler ruler;
        ruler.pixelsPerSecond = geometry.pixelsPerSecond;
        // With the view's left at 300 and second 0 at 50, the ruler starts at 250, and the painter
        // moves by -250 to bring that to x 0.
        ruler.visibleLeft = geometry.visibleLeft - geometry.secondsOriginX;
        ruler.visibleRight = geometry.visibleRight - geometry.secondsOriginX;
        painter.translate (-ruler.visibleLeft, 0.0);
        ruler.paint (painter, QRectF (ruler.visibleLeft, 0.0, width(), height()), ruler.ticks());
        return;
    }

    if (! (geometry.pixelsPerBeat > 0.0))
        return;
    BeatRuler ruler;
    ruler.pixelsPerBeat = geometry.pixelsPerBeat;
    ruler.visibleLeft = geometry.visibleLeft;
    ruler.visibleRight = geometry.visibleRight;
    ruler.visibleWidth = geometry.visibleRight - geometry.visibleLeft;
    ruler.originX = geometry.beatOriginX;
    ruler.originBeat = 0.0;
    ruler.background = background;
    painter.translate (-geometry.visibleLeft, 0.0);
    // The strip is aligned with the widget's bottom edge.
    ruler.paint (painter, height() - BeatRuler::stripHeight);
}
} // namespace editor
