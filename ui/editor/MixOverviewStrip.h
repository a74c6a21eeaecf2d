#pragma once

#include "ui/kit/HiddenPointerDragArea.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <functional>

namespace editing
{
class TimelineViewport;
}

namespace editor
{
/** A thin bar showing the whole mix: its miniature, the playhead and a framed box around what
    the canvas shows (never narrower than 20 px), the rest dimmed. A drag (pointer hidden) jumps
    the canvas to where it began and then scrolls it, with the scrubbing flag set; a double
    click fits the whole mix. Nothing shows until the canvas's window is known. GUI thread; the
    viewport, the playhead and the flag outlive it. */
class MixOverviewStrip : public kit::HiddenPointerDragArea
{
public:
    /** Draws the mix's miniature into a rectangle for a total length in beats. */
    using MiniaturePainter = std::function<void (QPainter&, const QRectF&, double totalBeats)>;

    static constexpr double smallestBox = 20.0;

    MixOverviewStrip (editing::TimelineViewport& viewport, kit::Value<double>& playheadBeats, kit::Value<bool>& scrubbing,
                      kit::PointerService& pointer, MiniaturePainter miniature = {}, QWidget* parent = nullptr);

    /** The window box's left and right edges in the strip; empty while the window is unknown. */
    std::optional<std::pair<double, double>> windowBox() const;
    /** x of the playhead line, none when it is not drawn. */
    std::optional<double> playheadX() const;
    double returnX() const;
    void fitMix();

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseDoubleClickEvent (QMouseEvent* event) override;

private:
    bool windowKnown() const;

    editing::TimelineViewport& viewport;
    kit::Value<double>& playhead;
    kit::Value<bool>& scrubbing;
    MiniaturePainter miniature;
    kit::Listening viewportListening;
    kit::Listening playheadListening;
    double grab = 0.0;
};
} // namespace editor
