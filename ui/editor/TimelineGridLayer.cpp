/*
 * Builds the timeline's grid: strips of beat lines that follow each song's own bar lines, a beat
 * ruler for each strip, and a strip along the bottom that scrubs the view. Songs and scroll
 * position first become plain GridStrip values; these are copied into the elements' paint
 * functions, which draw only the part that can reach the device. A scrub asks for rebuilds while
 * it runs, so its state lives in a hidden child widget of the canvas, found again by name at each
 * event.
 */
#include "ui/editor/TimelineGridLayer.h"

#include "ui/bridge/UiPreferences.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/BeatRuler.h"
#include "ui/kit/HiddenPointerDragArea.h"

#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>

namespace editor
{
namespace
{
// A strip is built while it reaches within this many pixels of the visible window.
constexpr double buildMargin = 100.0;
// The grid strips leave the scrub strip and a gap of 4 px above it uncovered.
constexpr double gridBottomMargin = 28.0;
// Positions closer than this count as equal (beats come back rounded from seconds).
constexpr double tolerance = 0.000001;

const QString scrubAreaName = QStringLiteral ("grid.scrub.drag");

constexpr double selectedVeilOpacity = 0.5;
// The ruler's labels reach this far below its strip.
constexpr double rulerLabelDrop = 4.0;

/** The part of `strip` that can reach the device: painting lines outside it only costs. */
QRectF paintedPart (QPainter& painter, const QRectF& strip)
{
    QRectF part = strip;
    if (const QPaintDevice* device = painter.device())
    {
        bool invertible = false;
        // The device's rectangle is mapped back into the painter's coordinates: with the content
        // moved 1000 px to the left, an 800 px wide device covers 1000 … 1800. A transform without
        // an inverse leaves this limit out.
        const QTransform toLogical = painter.transform().inverted (&invertible);
        if (invertible)
            part &= toLogical.mapRect (QRectF (0.0, 0.0, device->width(), device->height()));
    }
    if (painter.hasClipping())
        part &= painter.clipBoundingRect();
    return part;
}

/** The strip's beat ruler over the painted part of [left, right): ticks count from its first bar
    line, at the grid step of the visible width. */
BeatRuler rulerOf (const GridStrip& strip, const QRectF& part)
{
    BeatRuler ruler;
    ruler.pixelsPerBeat = strip.pixelsPerBeat;
    ruler.visibleLeft = part.left();
    ruler.visibleRight = part.right();
    // The whole window's width, not that of the part: otherwise a small repaint could pick another
    // grid step than the lines around it.
    ruler.visibleWidth = strip.visibleWidth;
    ruler.originX = strip.firstBarX;
    ruler.originBeat = strip.firstBarInSong;
    ruler.background = strip.colour;
    ruler.dashed = strip.free;
    return ruler;
}

/** The first major grid line at or after the section's inner start, counted from its origin. */
double firstBarOf (const editing::SongGridSection& section, double majorStep)
{
    const double bars = (section.innerStart - section.gridOrigin) / majorStep;
    // Rounding first keeps a bar line that lies within the tolerance of the start. With origin 0
    // and step 4, a start of 8.0000001 stays at 8, where rounding up alone would skip to 12; a
    // start of 5 gives 1.25 bars and goes up to 8.
    double bar = std::round (bars);
    if (std::abs (bars - bar) * majorStep > tolerance)
        bar = std::ceil (bars);
    return section.gridOrigin + majorStep * bar;
}

// True when the selection has the song that holds this one's first clip, or a clip that this song
// holds. The song must have at least one clip.
bool isSelected (const std::vector<editing::EditItem>& selection, const editing::Song& song)
{
    return std::any_of (selection.begin(), selection.end(), [&] (const editing::EditItem& item) {
        if (item.kind() == editing::EditItem::Kind::song)
            return item.song().holds (song.clips.front());
        return item.kind() == editing::EditItem::Kind::clip && song.holds (item.clip());
    });
}

/** The scrub drag's state between builds: the drag area that hides and warps the pointer, and
    the mapping from the canvas's screen positions to the strip's own coordinates, so that the
    view scrolling under the pointer does not read as pointer motion. */
class ScrubDragArea final : public kit::HiddenPointerDragArea
{
public:
    ScrubDragArea (CanvasState& canvas, kit::PointerService& pointer)
        : HiddenPointerDragArea (pointer, settingsFor (canvas), canvas.widget), owner (&canvas), service (&pointer)
    {
        setObjectName (scrubAreaName);
        // It only lends its drag logic and its size: the canvas keeps the mouse.
        setAttribute (Qt::WA_TransparentForMouseEvents);
        hide();
    }

    bool serves (const CanvasState& canvas) const noexcept { return owner == &canvas && service == canvas.pointer; }

    void press (QPointF local, QPointF screen)
    {
        // Fixed for the whole drag. Pressed at local x 100 and screen x 500, the origin is 400;
        // the pointer at screen x 510 then reads as 110, a delta of 10, however far the view has
        // scrolled meanwhile.
        screenOrigin = screen - local;
        last = local;
        beginDrag (local);
    }

    void move (QPointF screen)
    {
        const QPointF local = screen - screenOrigin;
        const QPointF delta = local - last;
        last = local;
        updateDrag (local, delta);
    }

private:
    static Settings settingsFor (CanvasState& canvas)
    {
        Settings settings;
        settings.onStart = [&canvas] (QPointF localStart) {
            auto& viewport = canvas.viewport;
            // Local x counts from the strip's left edge, which stands at the scroll position: 900
            // scrolled plus 100 local at a zoom of 20 gives 50.
            viewport.beginGestureAt ((viewport.scrollPosition() + localStart.x()) / viewport.zoom());
            canvas.markerShown.set (true);
            canvas.rebuild();
        };
        settings.onUpdate = [&canvas] (const Update& update) {
            canvas.viewport.applyGestureDelta (-update.delta.x(), update.delta.y());
            canvas.rebuild();
        };
        settings.onEnd = [&canvas] {
            canvas.markerShown.set (false);
            canvas.rebuild();
        };
        // A copy, so onEnd must be set first. Cancelling hides the marker as the end does; neither
        // callback puts the viewport back.
        settings.onCancel = settings.onEnd;
        settings.pointerX = [&canvas] { return scrubPointerReturnX (canvas.viewport); };
        return settings;
    }

    const CanvasState* owner;
    const kit::PointerService* service;
    QPointF screenOrigin;
    QPointF last;
};

// Only looks, so a move or release without a running drag creates nothing. The cast and serves()
// turn away a widget that merely has the name or works for another state or pointer service.
ScrubDragArea* existingScrubArea (const CanvasState& canvas)
{
    if (canvas.widget == nullptr)
        return nullptr;
    auto* area = dynamic_cast<ScrubDragArea*> (canvas.widget->findChild<QWidget*> (scrubAreaName, Qt::FindDirectChildrenOnly));
    return area != nullptr && area->serves (canvas) ? area : nullptr;
}

ScrubDragArea* scrubAreaFor (CanvasState& canvas)
{
    if (canvas.widget == nullptr || canvas.pointer == nullptr)
        return nullptr;
    if (auto* area = existingScrubArea (canvas))
        return area;
    // One left by another state or pointer service would call back into the wrong one.
    delete canvas.widget->findChild<QWidget*> (scrubAreaName, Qt::FindDirectChildrenOnly);
    return new ScrubDragArea (canvas, *canvas.pointer);
}

kit::CanvasElement scrubStrip (CanvasState& canvas, const CanvasFrame& frame)
{
    kit::CanvasElement strip;
    strip.key = "grid.scrub";
    const auto& grid = frame.layout.gridArea;
    const double width = frame.visibleWidth();
    strip.rect = QRectF (frame.scrollX, grid.bottom - scrubStripHeight, width, scrubStripHeight);
    strip.hit = kit::HitKind::opaque;
    strip.takesHover = true;
    strip.cursor = Qt::SizeHorCursor;
    // The strip's origin and width are copied for the press; the drag area is looked up at each
    // event instead, since it outlives this element.
    strip.onPointer = [&canvas, origin = strip.rect.topLeft(), width] (const kit::CanvasPointerEvent& event) {
        using Type = kit::CanvasPointerEvent::Type;
        if (event.type == Type::press)
        {
            if (event.button != Qt::LeftButton)
                return false;
            auto* area = scrubAreaFor (canvas);
            if (area == nullptr || area->isDragging())
                return false;
            area->resize (static_cast<int> (std::lround (width)), static_cast<int> (scrubStripHeight));
            area->press (event.position - origin, event.globalPosition);
            return true;
        }
        auto* area = existingScrubArea (canvas);
        if (area == nullptr || ! area->isDragging())
            return false;
        if (event.type == Type::move)
            area->move (event.globalPosition);
        else if (event.type == Type::release && event.button == Qt::LeftButton)
            area->endDrag();
        else if (event.type == Type::cancel)
            area->cancelDrag();
        return false;
    };
    return strip;
}
} // namespace

void paintGridStrip (QPainter& painter, const GridStrip& strip, double top)
{
    // Written as negations so that a NaN edge or height ends here too.
    if (! (strip.right > strip.left) || ! (strip.height > 0.0) || ! std::isfinite (top))
        return;
    const QRectF part = paintedPart (painter, QRectF (strip.left, top, strip.right - strip.left, strip.height));
    if (part.isEmpty())
        return;
    if (strip.selected)
    {
        // Added to what lies below, the veil lightens every band and keeps its hue.
        QColor veil = strip.colour.lighter (300);
        veil.setAlphaF (static_cast<float> (selectedVeilOpacity));
        // The veil is laid before the grid lines so that they are drawn over it, and the additive
        // mode is undone before they are.
        painter.save();
        painter.setCompositionMode (QPainter::CompositionMode_Plus);
        painter.fillRect (part, veil);
        painter.restore();
    }
    auto ruler = rulerOf (strip, part);
    ruler.gridLines = true;
    ruler.gridHeight = strip.height;
    ruler.paintGrid (painter, top, ruler.ticks());
}

void paintGridStripRuler (QPainter& painter, const GridStrip& strip, double top, int division)
{
    if (! (strip.right > strip.left) || ! std::isfinite (top))
        return;
    const QRectF part = paintedPart (painter, QRectF (strip.left, top, strip.right - strip.left, BeatRuler::stripHeight));
    if (part.isEmpty())
        return;
    auto ruler = rulerOf (strip, part);
    ruler.division = division;
    ruler.paintStrip (painter, top, ruler.ticks());
}

// Places the strips along the timeline. Sections must come in the order of their starts, since
// each runs up to the start of the next and the last one to the window's right edge. Without
// sections, one plain strip fills the window.
std::vector<PlacedGridStrip> timelineGridStrips (const GridStripInputs& inputs)
{
    const double s = inputs.scrollX;
    const double visibleEnd = s + inputs.visibleWidth;
    const double p = inputs.pixelsPerBeat;

    GridStrip common;
    common.pixelsPerBeat = p;
    common.height = inputs.height;
    common.visibleWidth = inputs.visibleWidth;
    common.free = editing::isFreePositioning (inputs.freePositioning, p, false);

    std::vector<PlacedGridStrip> strips;
    const auto add = [&] (std::string key, GridStrip strip) {
        // With a window of 1000 … 1800, a strip ending at 900 or starting at 1900 is left out.
        // Section strips are cut to the window beforehand, so one lying outside arrives with its
        // right edge not past its left and fails the width test below.
        const bool nearWindow = strip.left < visibleEnd + buildMargin && strip.right > s - buildMargin;
        if (nearWindow && strip.right > strip.left)
            strips.push_back ({ std::move (key), strip });
    };

    if (inputs.sections.empty())
    {
        GridStrip plain = common;
        plain.left = s;
        plain.right = visibleEnd;
        add ("grid.plain", plain);
        return strips;
    }

    const double firstStart = inputs.sections.front().grid.start;
    if (firstStart > 0.0)
    {
        GridStrip plain = common;
        plain.left = 0.0;
        plain.right = std::min (firstStart * p, visibleEnd);
        add ("grid.plain", plain);
    }

    // firstBarOf divides by this step, so a zero, negative or non-finite one is replaced by 4.
    const double majorStep = inputs.step.majorStep > 0.0 && std::isfinite (inputs.step.majorStep) ? inputs.step.majorStep : 4.0;
    for (std::size_t j = 0; j < inputs.sections.size(); ++j)
    {
        const auto& section = inputs.sections[j];
        GridStrip strip = common;
        strip.left = std::max (section.grid.start * p, s);
        strip.right = j + 1 == inputs.sections.size() ? visibleEnd : std::min (inputs.sections[j + 1].grid.start * p, visibleEnd);
        const double bar = firstBarOf (section.grid, majorStep);
        // From song beats to timeline pixels: with start 32, inner start 6, origin 1, step 4 and
        // 10 px per beat, the first bar is 9, its x is (32 + 9 − 6) × 10 = 350 and its beat from
        // the origin is 8. This x is not cut to the window, so scrolling does not shift the beat
        // count.
        strip.firstBarX = (section.grid.start + bar - section.grid.innerStart) * p;
        strip.firstBarInSong = bar - section.grid.gridOrigin;
        strip.selected = section.selected;
        // The index is the section's place in the list, so a strip keeps its key when others
        // scroll out of the window.
        add ("grid.strip." + std::to_string (j), strip);
    }
    return strips;
}

std::vector<PlacedGridStrip> timelineGridStrips (CanvasState& canvas, const CanvasFrame& frame)
{
    std::vector<GridStripSection> sections;
    const auto& selection = canvas.editor.selection();
    for (const auto& song : frame.songs)
        if (! song.clips.empty())
            sections.push_back ({ editing::SongGridSection::ofFirstClip (song.clips.front()), isSelected (selection, song) });

    GridStripInputs inputs;
    inputs.sections = sections;
    inputs.step = editing::gridStepForZoom (frame.visibleBeats());
    inputs.pixelsPerBeat = frame.pixelsPerBeat;
    inputs.scrollX = frame.scrollX;
    inputs.visibleWidth = frame.visibleWidth();
    // A grid area 400 px high gives strips of 372 px; one of 28 px or less gives 0, for which
    // paintGridStrip draws nothing.
    inputs.height = std::max (0.0, frame.layout.gridArea.height() - gridBottomMargin);
    inputs.freePositioning = canvas.editor.freePositioning.get();
    return timelineGridStrips (inputs);
}

// Maps the anchor beat to an x between 1 % and 99 % of the viewport's width, clear of both edges.
// With first beat 40, length 80, width 1000 and anchor 60 it is (20 × 0.98 / 80 + 0.01) × 1000 =
// 255; an anchor before beat 40 gives 10. NaN stands for no usable position.
double scrubPointerReturnX (const editing::TimelineViewport& viewport)
{
    const double a = viewport.firstVisibleBeat();
    const double e = viewport.visibleLength();
    if (! (e > 0.0) || ! std::isfinite (a) || ! std::isfinite (e))
        return std::numeric_limits<double>::quiet_NaN();
    const double v = std::clamp (viewport.anchorBeat(), a, a + e);
    const double x = ((v - a) * 0.98 / e + 0.01) * viewport.width();
    return std::isfinite (x) ? x : std::numeric_limits<double>::quiet_NaN();
}

std::vector<kit::CanvasElement> buildTimelineGridLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    std::vector<kit::CanvasElement> elements;
    const double top = frame.layout.gridArea.top;
    const double rulerTop = frame.layout.gridArea.bottom - BeatRuler::stripHeight;
    const int division = canvas.preferences != nullptr ? canvas.preferences->timelineBeatsDivision() : bridge::UiPreferences::defaultBeatsDivision;
    // Gathered apart so that the rulers follow all the grid strips in the list.
    std::vector<kit::CanvasElement> rulers;
    for (auto& placed : timelineGridStrips (canvas, frame))
    {
        const double width = placed.strip.right - placed.strip.left;
        kit::CanvasElement ruler;
        // "grid.strip.2" becomes "grid.ruler.strip.2". This must be read before the key is moved
        // into the grid element further down.
        ruler.key = "grid.ruler." + placed.key.substr (std::string_view ("grid.").size());
        ruler.rect = QRectF (placed.strip.left, rulerTop, width, BeatRuler::stripHeight + rulerLabelDrop);
        ruler.clip = true;
        ruler.paint = [strip = placed.strip, division] (QPainter& p, const kit::CanvasElement& self) {
            paintGridStripRuler (p, strip, self.rect.top(), division);
        };
        rulers.push_back (std::move (ruler));

        kit::CanvasElement element;
        element.key = std::move (placed.key);
        element.rect = QRectF (placed.strip.left, top, width, placed.strip.height);
        element.hit = kit::HitKind::passThrough;
        element.paint = [strip = placed.strip] (QPainter& p, const kit::CanvasElement& self) { paintGridStrip (p, strip, self.rect.top()); };
        elements.push_back (std::move (element));
    }
    std::move (rulers.begin(), rulers.end(), std::back_inserter (elements));
    elements.push_back (scrubStrip (canvas, frame));
    return elements;
}
} // namespace editor
