#include "ui/editor/TimelineGridLayer.h"

#include "ui/editing/EditItem.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/kit/HiddenPointerDragArea.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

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

/** The first major grid line at or after the section's inner start, counted from its origin. */
double firstBarOf (const editing::SongGridSection& section, double majorStep)
{
    const double bars = (section.innerStart - section.gridOrigin) / majorStep;
    double bar = std::round (bars);
    if (std::abs (bars - bar) * majorStep > tolerance)
        bar = std::ceil (bars);
    return section.gridOrigin + majorStep * bar;
}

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
        settings.onCancel = settings.onEnd;
        settings.pointerX = [&canvas] { return scrubPointerReturnX (canvas.viewport); };
        return settings;
    }

    const CanvasState* owner;
    const kit::PointerService* service;
    QPointF screenOrigin;
    QPointF last;
};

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

std::vector<PlacedGridStrip> timelineGridStrips (const GridStripInputs& inputs)
{
    const double s = inputs.scrollX;
    const double visibleEnd = s + inputs.visibleWidth;
    const double p = inputs.pixelsPerBeat;

    kit::GridStrip common;
    common.pixelsPerBeat = p;
    common.height = inputs.height;
    common.free = editing::isFreePositioning (inputs.freePositioning, p, false);

    std::vector<PlacedGridStrip> strips;
    const auto add = [&] (std::string key, kit::GridStrip strip) {
        const bool nearWindow = strip.left < visibleEnd + buildMargin && strip.right > s - buildMargin;
        if (nearWindow && strip.right > strip.left)
            strips.push_back ({ std::move (key), strip });
    };

    if (inputs.sections.empty())
    {
        kit::GridStrip plain = common;
        plain.left = s;
        plain.right = visibleEnd;
        add ("grid.plain", plain);
        return strips;
    }

    const double firstStart = inputs.sections.front().grid.start;
    if (firstStart > 0.0)
    {
        kit::GridStrip plain = common;
        plain.left = 0.0;
        plain.right = std::min (firstStart * p, visibleEnd);
        add ("grid.plain", plain);
    }

    const double majorStep = inputs.step.majorStep > 0.0 && std::isfinite (inputs.step.majorStep) ? inputs.step.majorStep : 4.0;
    for (std::size_t j = 0; j < inputs.sections.size(); ++j)
    {
        const auto& section = inputs.sections[j];
        kit::GridStrip strip = common;
        strip.left = std::max (section.grid.start * p, s);
        strip.right = j + 1 == inputs.sections.size() ? visibleEnd : std::min (inputs.sections[j + 1].grid.start * p, visibleEnd);
        const double bar = firstBarOf (section.grid, majorStep);
        strip.firstBarX = (section.grid.start + bar - section.grid.innerStart) * p;
        strip.firstBarInSong = bar - section.grid.gridOrigin;
        strip.selected = section.selected;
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
    inputs.height = std::max (0.0, frame.layout.gridArea.height() - gridBottomMargin);
    inputs.freePositioning = canvas.editor.freePositioning.get();
    return timelineGridStrips (inputs);
}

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
    for (auto& placed : timelineGridStrips (canvas, frame))
    {
        kit::CanvasElement element;
        element.key = std::move (placed.key);
        element.rect = QRectF (placed.strip.left, top, placed.strip.right - placed.strip.left, placed.strip.height);
        element.hit = kit::HitKind::passThrough;
        element.paint = [painter = kit::gridStripPainter (placed.strip)] (QPainter& p, const kit::CanvasElement& self) {
            painter (p, self.rect.top());
        };
        elements.push_back (std::move (element));
    }
    elements.push_back (scrubStrip (canvas, frame));
    return elements;
}
} // namespace editor
