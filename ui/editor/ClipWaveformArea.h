#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/WaveformSources.h"
#include "ui/editor/ClipResizeSession.h"
#include "ui/editor/ClipWaveformEditorState.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"
#include "ui/kit/marks/EdgeHandlePair.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace editing
{
class MixEditorState;
class TimelineViewport;
} // namespace editing

namespace kit
{
class HiddenPointerDragArea;
class LayerCanvas;
class PointerService;
struct CanvasElement;
struct CanvasPointerEvent;
} // namespace kit

namespace editor
{
/** Where the area's two rulers stand, in the area's own pixels, told to them at each change of
    the view: the seconds ruler's second 0 and pixels per second, the beat ruler's origin and
    pixels per beat, and the visible window (scroll offset to offset + width). */
struct ClipRulerGeometry
{
    double secondsOriginX = 0.0;
    double pixelsPerSecond = 0.0;
    double beatOriginX = 0.0;
    double pixelsPerBeat = 0.0;
    double visibleLeft = 0.0;
    double visibleRight = 0.0;
};

/** The clip editor's waveform area: the clip's whole song on the editor's viewport, in beats of
    the clip's local grid. From the top: a seconds ruler (0–20), the handle bar band (28–52), the
    waveform with the playhead (52 to H − 28) and the beat ruler (H − 20 to H), which zooms by a
    vertical drag and scrolls by a horizontal one with the pointer hidden.

    Outside beat-grid editing the clip's bounds in its song show framed, the song around them
    shaded; the bounds move by a drag (one undo step, "Change audio clip bounds"), never past the
    song's first or last beat, and their edges trim the clip. While editing the grid's origin
    moves by a drag instead, held between 0 and the song's length.

    The rulers are the editor's own `ClipRulerStrip`s; `setRulers` puts others in their place.
    GUI thread; every input outlives the area. */
class ClipWaveformArea : public QWidget
{
public:
    struct Inputs
    {
        bridge::Handle<MixHandle> mix;
        bridge::Handle<MixClipHandle> clip;
        editing::MixEditorState* editor = nullptr;
        editing::TimelineViewport* viewport = nullptr;
        kit::Value<bool>* editing = nullptr;
        kit::PointerService* pointer = nullptr;
        ClipViewStates* views = nullptr;
    };

    static constexpr double rulerHeight = 20.0;
    static constexpr double layerTop = 28.0;
    static constexpr double waveformTop = 52.0;
    static constexpr double bottomMargin = 28.0;
    static constexpr double lengthLabelMinimum = 64.0;
    static constexpr const char* undoName = "Change audio clip bounds";

    ClipWaveformArea (Inputs inputs, QWidget* parent = nullptr);
    ~ClipWaveformArea() override;

    /** The playhead in seconds of the song (−1: none); it moves without a rebuild. */
    void setPlayhead (kit::Value<double>* playheadSecs);
    /** Reads the clip again and rebuilds. */
    void refresh();

    /** Replaces the rulers' placeholders: `secondsRuler` stands over 0–20, `beatRuler` is drawn
        inside the beat ruler's drag area; `place` is told the geometry at each change. */
    void setRulers (QWidget* secondsRuler, QWidget* beatRuler, std::function<void (const ClipRulerGeometry&)> place);
    ClipRulerGeometry rulerGeometry() const;

    /** The larger of the bounds' end and the grid's beats. */
    double contentEndBeats() const;
    /** x of a song beat in the area (scroll applied). */
    double beatToX (double beat) const;

    // The gestures, as their elements run them; deltas in the area's pixels.
    void moveStarted();
    void moveUpdated (double dx, bool commandHeld = false);
    void moveEnded();
    void gridDragStarted();
    void gridDragUpdated (double dx);
    void gridDragEnded();
    void edgeStarted (bool startEdge);
    void edgeUpdated (double dx, bool commandHeld = false);
    void edgeEnded();
    void rulerDragStarted (double localX);
    void rulerDragUpdated (double dx, double dy);
    /** Where the pointer returns after a ruler drag, in the ruler's x. */
    double rulerReturnX() const;

    /** The highest origin a grid drag may set: the song's length, or the start of its last beat
        when the length is unknown. */
    double highestGridOrigin() const;

    kit::LayerCanvas& canvas() const noexcept { return *layers; }
    kit::HiddenPointerDragArea& beatRulerArea() const noexcept { return *beatRulerDrag; }
    QWidget& playheadLine() const noexcept { return *playhead; }
    const ClipResizeSession* edgeDrag() const noexcept { return edgeSession.get(); }
    /** Whether the first layout has set the view (it waits for a width above 0). */
    bool isLaidOut() const noexcept { return laidOut; }

protected:
    void resizeEvent (QResizeEvent* event) override;

private:
    struct MoveDrag
    {
        double startBeat = 0.0;
        double offset = 0.0;
    };
    struct GridDrag
    {
        double startOrigin = 0.0;
        double offset = 0.0;
    };

    std::vector<kit::CanvasElement> build (const QRectF& range);
    void firstLayout();
    void viewChanged();
    void placePlayhead();
    bool freePositioning (bool commandHeld) const;
    bridge::Handle<BeatMapHandle> grid() const;

    Inputs inputs;
    bridge::WaveformSources sources;
    kit::LayerCanvas* layers = nullptr;
    QPointer<QWidget> secondsRuler;
    QPointer<QWidget> beatRuler;
    kit::HiddenPointerDragArea* beatRulerDrag = nullptr;
    QWidget* playhead = nullptr;
    std::function<void (const ClipRulerGeometry&)> placeRulers;
    kit::Value<double>* playheadSecs = nullptr;

    std::optional<MoveDrag> moveDrag;
    std::optional<GridDrag> gridDrag;
    std::unique_ptr<ClipResizeSession> edgeSession;
    kit::EdgeHandlePair::Track handleTrack;
    bool laidOut = false;
    bool layoutPending = false;

    kit::Listening viewportListening;
    kit::Listening editingListening;
    kit::Listening bandsListening;
    kit::Listening playheadListening;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
};
} // namespace editor
