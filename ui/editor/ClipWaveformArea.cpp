/*
 * Shows one clip's waveform in a scrolling, zooming view and turns drags into engine changes. The
 * viewport is the shared state: gestures and layout write to it, and its change notice runs
 * viewChanged(), which rebuilds the canvas and places the rulers and the playhead. build() offers
 * one of two modes, chosen by `inputs.editing`: dragging the clip's bounds and edges, or dragging
 * its beat grid. Each drag has a start that stores the initial value, updates that add pixel steps
 * and write to the engine at once, and an end. The viewport gets its first zoom in firstLayout(),
 * once the widget has a width.
 */
#include "ui/editor/ClipWaveformArea.h"

#include "ui/editor/ClipRulerStrip.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/Cursors.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HiddenPointerDragArea.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/kit/marks/TimeBadge.h"
#include "ui/kit/paint/ClipViewPainter.h"
#include "ui/kit/paint/WaveformPainter.h"

#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    const QColor handleBand (0x3C, 0x45, 0x49, 217);
    const QColor waveformBackground (0x17, 0x1A, 0x1C);
    const QColor outsideShade (0x17, 0x1A, 0x1C, 128);
    const QColor light (0xE3, 0xE8, 0xEA);
    const QColor rulerBackground (0x1D, 0x21, 0x24);

    // A ruler's place until the real ruler is given: a strip of its background.
    class RulerPlaceholder : public QWidget
    {
    public:
        RulerPlaceholder (QColor colour, QWidget* parent) : QWidget (parent), colour (colour) {}

    protected:
        void paintEvent (QPaintEvent*) override { QPainter (this).fillRect (rect(), colour); }

    private:
        QColor colour;
    };

    kit::CanvasElement filled (std::string key, QRectF rect, QColor colour)
    {
        kit::CanvasElement element;
        element.key = std::move (key);
        element.rect = rect;
        element.paint = [colour] (QPainter& painter, const kit::CanvasElement& e) { painter.fillRect (e.rect, colour); };
        return element;
    }

    // A held drag on an element: press, then each move's horizontal distance, then the release.
    std::function<bool (const kit::CanvasPointerEvent&)> dragHandler (std::shared_ptr<double> lastX, std::function<void()> start,
                                                                       std::function<void (double, Qt::KeyboardModifiers)> move,
                                                                       std::function<void()> end)
    {
        // The last position sits behind a shared pointer, so copies of this handler work on the
        // same drag. Positions 100, 103 and 107 give the move callback 3 and then 4. A cancel runs
        // the same end as a release, so whatever the moves have applied stays.
        return [=] (const kit::CanvasPointerEvent& event) {
            switch (event.type)
            {
                case kit::CanvasPointerEvent::Type::press:
                    // Other buttons are refused here, before the drag's start callback has touched
                    // anything.
                    if (event.button != Qt::LeftButton)
                        return false;
                    *lastX = event.position.x();
                    start();
                    return true;
                case kit::CanvasPointerEvent::Type::move:
                    move (event.position.x() - *lastX, event.modifiers);
                    *lastX = event.position.x();
                    return true;
                case kit::CanvasPointerEvent::Type::release:
                case kit::CanvasPointerEvent::Type::cancel:
                    end();
                    return true;
            }
            return false;
        };
    }
} // namespace

ClipWaveformArea::ClipWaveformArea (Inputs in, QWidget* parent) : QWidget (parent), inputs (std::move (in))
{
    setMinimumHeight (120);
    layers = new kit::LayerCanvas (toolkit::FrameClock::shared(), this);
    // build() reads the current state at each call, so asking for a rebuild is enough to show a
    // change.
    layers->setBuilder ([this] (const QRectF& range) { return build (range); });

    auto* seconds = new ClipRulerStrip (ClipRulerStrip::Kind::seconds, waveformBackground, this);
    secondsRuler = seconds;
    // The two empty callbacks mean that nothing is done when the ruler drag finishes: each update
    // has already changed the viewport.
    beatRulerDrag = new kit::HiddenPointerDragArea (*inputs.pointer,
                                                    { [this] (QPointF at) { rulerDragStarted (at.x()); },
                                                      [this] (const kit::HiddenPointerDragArea::Update& u) { rulerDragUpdated (u.delta.x(), u.delta.y()); },
                                                      {}, {}, [this] { return rulerReturnX(); } },
                                                    this);
    beatRulerDrag->setCursor (kit::Cursors::zoom());
    // Made without a parent, since it is handed to the drag area just below.
    auto* beats = new ClipRulerStrip (ClipRulerStrip::Kind::beats, rulerBackground, nullptr);
    beatRuler = beats;
    beatRulerDrag->setChild (beats);
    // The pointers are guarded because setRulers() can delete the seconds strip; a strip that is
    // gone is skipped.
    placeRulers = [seconds = QPointer<ClipRulerStrip> (seconds), beats = QPointer<ClipRulerStrip> (beats)] (const ClipRulerGeometry& g) {
        if (seconds != nullptr)
            seconds->place (g);
        if (beats != nullptr)
            beats->place (g);
    };

    // The playhead is a widget over the canvas and not one of its elements, so it can move during
    // playback without a rebuild of the layers.
    playhead = new RulerPlaceholder (light, this);
    playhead->setAttribute (Qt::WA_TransparentForMouseEvents);
    playhead->hide();

    // Scrolling and zooming take the viewChanged() path. The editing mode and the waveform style
    // change what is drawn but not the view, so they take refresh().
    viewportListening = inputs.viewport->changed.listen ([this] { viewChanged(); });
    editingListening = inputs.editing->listen ([this] { refresh(); });
    bandsListening = inputs.editor->threeBandWaveforms.listen ([this] { refresh(); });
}

ClipWaveformArea::~ClipWaveformArea() = default;

bridge::Handle<BeatMapHandle> ClipWaveformArea::grid() const
{
    return bridge::Handle<BeatMapHandle> (MIXWELL_ENGINE (mixClip_localBeatMap) (inputs.clip));
}

void ClipWaveformArea::setPlayhead (kit::Value<double>* secs)
{
    playheadSecs = secs;
    // A null value replaces the listening with an empty one, and placePlayhead() then hides the
    // line.
    playheadListening = secs != nullptr ? secs->listen ([this] { placePlayhead(); }) : kit::Listening();
    placePlayhead();
}

// A null ruler leaves the present one in place, but `place` replaces the old function in any case,
// so it has to serve both rulers. The last two calls give the new widgets their size and then
// their geometry.
void ClipWaveformArea::setRulers (QWidget* seconds, QWidget* beats, std::function<void (const ClipRulerGeometry&)> place)
{
    if (seconds != nullptr)
    {
        delete secondsRuler.data();
        secondsRuler = seconds;
        seconds->setParent (this);
        seconds->show();
    }
    if (beats != nullptr)
    {
        beatRuler = beats;
        beatRulerDrag->setChild (beats);
    }
    placeRulers = std::move (place);
    resizeEvent (nullptr);
    viewChanged();
}

// All positions here are content pixels, counted from beat 0 and not from the widget's left edge.
// At 120 bpm and 20 pixels per beat, a second is 120 / 60 * 20 = 40 pixels wide.
ClipRulerGeometry ClipWaveformArea::rulerGeometry() const
{
    const auto map = grid();
    const double bpm = MIXWELL_ENGINE (beatMap_bpm) (map);
    const double zoom = inputs.viewport->zoom();
    ClipRulerGeometry geometry;
    geometry.pixelsPerSecond = bpm / 60.0 * zoom;
    // When beat 0 lies at -0.5 s, second 0 stands half a second further right, which is 20 pixels
    // at 40 pixels per second.
    geometry.secondsOriginX = std::abs (MIXWELL_ENGINE (beatMap_beatStartInSecs) (map, 0.0) * geometry.pixelsPerSecond);
    geometry.beatOriginX = MIXWELL_ENGINE (beatMap_beatOfFirstDownbeat) (map) * zoom;
    geometry.pixelsPerBeat = zoom;
    geometry.visibleLeft = inputs.viewport->scrollPosition();
    geometry.visibleRight = inputs.viewport->scrollPosition() + inputs.viewport->width();
    return geometry;
}

double ClipWaveformArea::contentEndBeats() const
{
    const auto bounds = MIXWELL_ENGINE (mixClip_boundsInBeats) (inputs.clip);
    // Bounds can end past the last beat of the grid; taking the larger value keeps that part
    // within reach of scrolling.
    return std::max (bounds.end, static_cast<double> (MIXWELL_ENGINE (beatMap_nrOfBeats) (grid())));
}

// Gives widget coordinates, as the playhead needs them, whereas build() works in content
// coordinates. Beat 10 at zoom 20 with a scroll of 150 is at x 50.
double ClipWaveformArea::beatToX (double beat) const
{
    return beat * inputs.viewport->zoom() - inputs.viewport->scrollPosition();
}

bool ClipWaveformArea::freePositioning (bool commandHeld) const
{
    return editing::isFreePositioning (*inputs.editor, inputs.viewport->zoom(), commandHeld);
}

void ClipWaveformArea::refresh()
{
    // Before the first layout the viewport has no width from this widget yet, so its content
    // length is left to firstLayout().
    if (laidOut)
        inputs.viewport->setContentLength (contentEndBeats());
    layers->setContentWidth (contentEndBeats() * inputs.viewport->zoom());
    layers->requestRebuild();
    placePlayhead();
}

void ClipWaveformArea::resizeEvent (QResizeEvent*)
{
    const int w = width();
    const int h = height();
    layers->setGeometry (0, 0, w, h);
    if (secondsRuler != nullptr)
        secondsRuler->setGeometry (0, 0, w, static_cast<int> (rulerHeight));
    beatRulerDrag->setGeometry (0, h - static_cast<int> (rulerHeight), w, static_cast<int> (rulerHeight));
    // The order of the raises matters: the beat ruler comes above the canvas, and the playhead
    // above both.
    beatRulerDrag->raise();
    playhead->raise();
    placePlayhead();

    // The first layout waits for a width: fitting the bounds to none would store a zoom of 0.
    if (w <= 0)
        return;
    // Once the first layout is done or waiting, a resize passes on the new width and keeps the
    // zoom.
    if (laidOut || layoutPending)
    {
        inputs.viewport->setWidth (w);
        inputs.viewport->setContentLength (contentEndBeats());
        return;
    }
    // The flag lets several resizes in a row share one timer. firstLayout() reads the width when
    // it runs, so it uses the last size and not the one that started the timer.
    layoutPending = true;
    std::weak_ptr<int> alive = guard;
    QTimer::singleShot (1, this, [this, alive] {
        if (! alive.expired())
            firstLayout();
    });
}

void ClipWaveformArea::firstLayout()
{
    // Cleared before the width test, so that if the width is 0 by now a later resize can schedule
    // the layout again.
    layoutPending = false;
    const double w = width();
    if (w <= 0.0)
        return;
    laidOut = true;
    auto& viewport = *inputs.viewport;
    const double contentEnd = contentEndBeats();
    // Width and content length are set before the zoom and scroll position, which are chosen for
    // that width and content.
    viewport.setWidth (w);
    viewport.setContentLength (contentEnd);

    const auto id = static_cast<std::int32_t> (MIXWELL_ENGINE (mixClip_uniqueId) (inputs.clip));
    if (const auto stored = inputs.views != nullptr ? rememberedViewport (*inputs.views, id) : std::nullopt)
    {
        // The floor of 0.01 replaces a stored zoom of zero or less. The scroll position is then
        // worked out from the zoom the viewport reports, not from the number passed in.
        const double zoom = std::max (0.01, stored->zoom);
        viewport.setZoom (zoom);
        viewport.scrollTo (stored->firstVisibleBeat * viewport.zoom());
    }
    else
    {
        // With no remembered view, the bounds are fitted with four beats to spare. Bounds 16 to 48
        // show 36 beats, so a width of 720 gives 20 pixels per beat and a scroll to 320. The
        // result is stored under the clip's id if there is a store, for the next time the clip is
        // shown.
        const auto bounds = MIXWELL_ENGINE (mixClip_boundsInBeats) (inputs.clip);
        const double shown = std::min (bounds.end - bounds.start + 4.0, contentEnd);
        if (shown > 0.0)
            viewport.setZoom (w / shown);
        viewport.scrollTo (std::max (0.01, bounds.start) * viewport.zoom());
        if (inputs.views != nullptr)
            (*inputs.views)[id] = std::make_shared<RememberedViewport> (RememberedViewport { viewport.firstVisibleBeat(), viewport.zoom() });
    }
    // Called directly, so the canvas, rulers and playhead are placed even if the steps above left
    // the viewport's values as they were.
    viewChanged();
}

void ClipWaveformArea::viewChanged()
{
    // The canvas follows the viewport and never the reverse: its scroll position and content width
    // are copied from it here.
    layers->scrollX().set (inputs.viewport->scrollPosition());
    layers->setContentWidth (contentEndBeats() * inputs.viewport->zoom());
    layers->requestRebuild();
    if (placeRulers)
        placeRulers (rulerGeometry());
    placePlayhead();
}

void ClipWaveformArea::placePlayhead()
{
    // Having no playhead value is treated like the value -1.
    const double secs = playheadSecs != nullptr ? playheadSecs->get() : -1.0;
    const double x = secs < 0.0 ? -1.0 : beatToX (MIXWELL_ENGINE (beatMap_beatAt) (grid(), secs));
    // At −1 s there is no playhead, and left of the song's start none shows.
    if (! (x > 0.0) || x >= width())
    {
        playhead->hide();
        return;
    }
    // The x is rounded down to a whole pixel, and the height is kept from going negative in a very
    // low widget.
    playhead->setGeometry (static_cast<int> (std::floor (x)), static_cast<int> (waveformTop), 1,
                           std::max (0, height() - 8 - static_cast<int> (waveformTop)));
    playhead->show();
    playhead->raise();
}

// Ignores the range it is given and builds for the viewport's visible part, in content pixels. The
// backgrounds come first in the list, then the waveform, then the elements of the current mode.
std::vector<kit::CanvasElement> ClipWaveformArea::build (const QRectF&)
{
    std::vector<kit::CanvasElement> list;
    const double h = height();
    const double zoom = inputs.viewport->zoom();
    const double left = inputs.viewport->scrollPosition();
    const double w = width();
    const auto clip = inputs.clip;
    const auto map = grid();
    const auto bounds = MIXWELL_ENGINE (mixClip_boundsInBeats) (clip);
    const double startX = bounds.start * zoom;
    const double endX = bounds.end * zoom;
    const double waveformBottom = h - bottomMargin;

    // Trackpad gestures over the whole area: with Ctrl they scroll and zoom the view from the
    // beat under the pointer. A pinch has no events on X11, so without Ctrl nothing happens.
    kit::CanvasElement gestures;
    gestures.key = "Gestures";
    gestures.rect = QRectF (left, 0.0, w, h);
    // A wheel without scroll phases, such as a plain mouse wheel, is refused, as is any scroll
    // without Ctrl. The begin phase fixes the beat under the pointer as the anchor, and updates
    // and momentum then move the view around it. With Ctrl, the end phase is accepted but changes
    // nothing.
    gestures.onWheel = [this] (const kit::CanvasWheelEvent& event) {
        if (event.phase == Qt::NoScrollPhase || ! event.modifiers.testFlag (Qt::ControlModifier))
            return false;
        auto& view = *inputs.viewport;
        if (event.phase == Qt::ScrollBegin)
            view.beginGestureAt (view.zoom() > 0.0 ? event.position.x() / view.zoom() : 0.0);
        else if (event.phase == Qt::ScrollUpdate || event.phase == Qt::ScrollMomentum)
            view.applyGestureDelta (-event.pixelDelta.x(), event.pixelDelta.y());
        return true;
    };
    list.push_back (std::move (gestures));
    list.push_back (filled ("HandleBand", { left, layerTop, w, waveformTop - layerTop }, handleBand));
    list.push_back (filled ("WaveformBackground", { left, waveformTop, w, std::max (0.0, waveformBottom - waveformTop) }, waveformBackground));

    // The peak source is chosen at every build: stems, plain (times the clip's gain), or three bands.
    const auto song = MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip).song;
    const auto kind = kit::clipWaveformKind (MIXWELL_ENGINE (mixClip_isStemPlaybackEnabled) (clip),
                                             MIXWELL_ENGINE (songInfo_isStem) (song), ! inputs.editor->threeBandWaveforms.get());
    kit::WaveformRequest request;
    if (kind == kit::ClipWaveformKind::stems)
        request.stemColumn = bridge::WaveformSources::clipStemColumn (clip);
    else if (kind == kit::ClipWaveformKind::mono)
    {
        // The gain is read once per build and captured by value, so a changed gain shows after the
        // next rebuild.
        const float gain = MIXWELL_ENGINE (mixClip_totalGain) (clip);
        request.monoColumn = [clip, gain] (double from, double to) {
            return MIXWELL_ENGINE (mixClip_audioThumbnailPeakAmplitudeBeats) (clip, ::TimeRange { from, to }, true, true) * gain;
        };
    }
    else
        request.multibandBlock = sources.clipMultiband (clip);
    request.start = bounds.start;
    request.length = bounds.end - bounds.start;
    // Beats per pixel column: at zoom 20 a column covers 0.05 beats. A zoom of 0 gives 0 and
    // avoids the division.
    request.perColumn = zoom > 0.0 ? 1.0 / zoom : 0.0;
    kit::CanvasElement waveform;
    waveform.key = "Waveform";
    waveform.rect = QRectF (startX, waveformTop, endX - startX, std::max (0.0, waveformBottom - waveformTop));
    // The element spans the whole clip, which may be far wider than the screen, so the painter is
    // also given the visible rectangle.
    waveform.paint = [request, left, w] (QPainter& painter, const kit::CanvasElement& e) {
        kit::paintWaveform (painter, e.rect, request, kit::WaveformStyle(), QRectF (left, e.rect.top(), w, e.rect.height()));
    };
    list.push_back (std::move (waveform));

    const QRectF layer (left, layerTop, w, std::max (0.0, waveformBottom - layerTop));
    if (! inputs.editing->get())
    {
        const double shadeTop = layerTop - 1.5, shadeHeight = layer.height() + 3.0;
        // Each shade is added only if part of the view lies outside the bounds on that side, which
        // also keeps its width positive.
        if (startX > left)
            list.push_back (filled ("ShadeBefore", { left, shadeTop, startX - left, shadeHeight }, outsideShade));
        if (endX < left + w)
            list.push_back (filled ("ShadeAfter", { endX, shadeTop, left + w - endX, shadeHeight }, outsideShade));

        kit::CanvasElement frame;
        frame.key = "BoundsFrame";
        frame.rect = QRectF (startX, layerTop, endX - startX, layer.height());
        frame.paint = [] (QPainter& painter, const kit::CanvasElement& e) {
            painter.setPen (QPen (QColor (0xE3, 0xE8, 0xEA, 128), 1.0));
            painter.setBrush (Qt::NoBrush);
            // The half-pixel inset puts the one-pixel pen on whole pixels and keeps the line
            // inside the rectangle.
            painter.drawRect (e.rect.adjusted (0.5, 0.5, -0.5, -0.5));
        };
        list.push_back (std::move (frame));

        kit::CanvasElement strip;
        strip.key = "MoveStrip";
        strip.rect = frame.rect;
        strip.hit = kit::HitKind::opaque;
        strip.cursor = Qt::OpenHandCursor;
        // Each build makes a new strip with its own last position, but the drag's total lives in
        // `moveDrag`, outside the element.
        strip.onPointer = dragHandler (std::make_shared<double> (0.0), [this] { moveStarted(); },
                                       [this] (double dx, Qt::KeyboardModifiers m) { moveUpdated (dx, m.testFlag (Qt::ControlModifier)); },
                                       [this] { moveEnded(); });
        list.push_back (std::move (strip));

        kit::EdgeHandlePair handles;
        handles.colour = light;
        // The two edges share their update and end; what differs is the flag given to
        // edgeStarted(), which the session keeps.
        handles.startEdge = { [this] { edgeStarted (true); },
                              [this] (double dx, Qt::KeyboardModifiers m) { edgeUpdated (dx, m.testFlag (Qt::ControlModifier)); },
                              [this] { edgeEnded(); } };
        handles.endEdge = { [this] { edgeStarted (false); },
                            [this] (double dx, Qt::KeyboardModifiers m) { edgeUpdated (dx, m.testFlag (Qt::ControlModifier)); },
                            [this] { edgeEnded(); } };
        list.push_back (handles.element ("BoundsHandles", QRectF (startX + 1.0, layerTop + 2.0, std::max (0.0, endX - startX - 2.0), 24.0), handleTrack));

        if (endX - startX > lengthLabelMinimum)
        {
            // The length comes from the clip's range on the mix and not from the bounds that place
            // the label. Six significant digits without trailing zeros give "32 beats" or "31.5
            // beats".
            const auto range = MIXWELL_ENGINE (mixClip_rangeOnMixInBeats) (clip);
            kit::CanvasElement label;
            label.key = "LengthLabel";
            label.rect = QRectF (startX, layerTop + 6.0, endX - startX, 16.0);
            const QString text = QStringLiteral ("%1 beats").arg (QLocale::c().toString (range.end - range.start, 'g', 6));
            label.paint = [text] (QPainter& painter, const kit::CanvasElement& e) {
                painter.setFont (kit::Fonts::roboto (12.0, 500));
                painter.setPen (QColor (0xAF, 0xB9, 0xBD));
                painter.drawText (e.rect, Qt::AlignHCenter | Qt::AlignTop, text);
            };
            list.push_back (std::move (label));
        }

        const kit::TimeBadge badge { MIXWELL_ENGINE (beatMap_beatStartInSecs) (map, bounds.start) };
        list.push_back (badge.element ("BoundsStartTime", QPointF (startX + 2.0, layerTop - 24.0)));
    }
    else
    {
        // In grid mode a single opaque element fills the visible layer, so there are no bounds or
        // edges to drag.
        kit::CanvasElement gridLayer;
        gridLayer.key = "GridLayer";
        gridLayer.rect = layer;
        gridLayer.hit = kit::HitKind::opaque;
        gridLayer.cursor = Qt::SizeHorCursor;
        const std::int64_t firstDownbeat = MIXWELL_ENGINE (beatMap_beatOfFirstDownbeat) (map);
        gridLayer.paint = [zoom, firstDownbeat] (QPainter& painter, const kit::CanvasElement& e) {
            if (! (zoom > 0.0))
                return;
            // Lines are drawn just for the beats in view, and none before beat 0. A left edge at
            // 150 with zoom 20 is beat 7.5, so the loop starts at 7.
            const auto first = static_cast<std::int64_t> (std::floor (e.rect.left() / zoom));
            const auto last = static_cast<std::int64_t> (std::ceil (e.rect.right() / zoom));
            for (std::int64_t beat = std::max<std::int64_t> (0, first); beat <= last; ++beat)
            {
                // Adding 4 before the second remainder brings beats ahead of the first downbeat
                // into 0 to 3 as well. With the first downbeat at 6, beat 2 gives 0 and is a
                // downbeat, while beat 5 gives 3.
                const bool downbeat = ((beat - firstDownbeat) % 4 + 4) % 4 == 0;
                painter.fillRect (QRectF (beat * zoom, e.rect.top(), 1.0, e.rect.height()),
                                  downbeat ? QColor (0xE3, 0xE8, 0xEA, 153) : QColor (0x85, 0x94, 0x9C, 90));
            }
        };
        gridLayer.onPointer = dragHandler (std::make_shared<double> (0.0), [this] { gridDragStarted(); },
                                           [this] (double dx, Qt::KeyboardModifiers) { gridDragUpdated (dx); }, [this] { gridDragEnded(); });
        list.push_back (std::move (gridLayer));
    }
    return list;
}

// Opens the undo step before anything changes and notes the start beat that later updates are
// measured from.
void ClipWaveformArea::moveStarted()
{
    editing::beginEditTransaction (inputs.mix, QString::fromUtf8 (undoName));
    moveDrag = MoveDrag { MIXWELL_ENGINE (mixClip_boundsInBeats) (inputs.clip).start, 0.0 };
}

void ClipWaveformArea::moveUpdated (double dx, bool commandHeld)
{
    const double zoom = inputs.viewport->zoom();
    if (! moveDrag || ! (zoom > 0.0))
        return;
    // The offset collects the unsnapped movement, so steps smaller than a beat still count. From
    // beat 16, a first step of 0.25 rounds back to 16, and a second one makes 16.5, which rounds
    // to 17. The offset is not limited, so a pointer that has run past an end must come back the
    // same distance before the window moves.
    moveDrag->offset += dx / zoom;
    const auto bounds = MIXWELL_ENGINE (mixClip_boundsInBeats) (inputs.clip);
    const auto map = grid();
    // Bounds that end past the grid leave no room: the window then stays at the start.
    const double highest = std::max (0.0, static_cast<double> (MIXWELL_ENGINE (beatMap_nrOfBeats) (map)) - (bounds.end - bounds.start));
    double start = std::clamp (moveDrag->startBeat + moveDrag->offset, 0.0, highest);
    // Rounding could pass the limit, so it is capped at the last whole beat that fits. With a
    // highest start of 10.6, a start of 10.6 would round to 11 and is brought back to 10.
    if (! freePositioning (commandHeld))
        start = std::min (std::round (start), std::floor (highest));
    // The engine takes the new start in seconds, so the beat is converted through the clip's own
    // grid.
    MIXWELL_ENGINE (mixClip_moveBoundsToStartAt) (inputs.clip, MIXWELL_ENGINE (beatMap_beatStartInSecs) (map, start));
}

void ClipWaveformArea::moveEnded()
{
    // The last update has already given the engine the final position, so just the drag's state is
    // dropped.
    moveDrag.reset();
}

// The grid origin may go as far as the song's length. If that is zero, negative or not finite, the
// start of the last beat is used instead, and a grid without beats allows nothing but 0.
double ClipWaveformArea::highestGridOrigin() const
{
    const double duration = MIXWELL_ENGINE (mixClip_sourceSongInfo) (inputs.clip).durationSecs;
    if (duration > 0.0 && std::isfinite (duration))
        return duration;
    const auto map = grid();
    const auto beats = MIXWELL_ENGINE (beatMap_nrOfBeats) (map);
    return beats > 0 ? std::max (0.0, MIXWELL_ENGINE (beatMap_beatStartInSecs) (map, static_cast<double> (beats - 1))) : 0.0;
}

void ClipWaveformArea::gridDragStarted()
{
    gridDrag = GridDrag { MIXWELL_ENGINE (beatMap_gridOriginSecs) (grid()), 0.0 };
}

void ClipWaveformArea::gridDragUpdated (double dx)
{
    const double zoom = inputs.viewport->zoom();
    const auto map = grid();
    const double bpm = MIXWELL_ENGINE (beatMap_bpm) (map);
    // A zoom or tempo that is not above zero would make the conversion below meaningless, so the
    // update is skipped.
    if (! gridDrag || ! (zoom > 0.0) || ! (bpm > 0.0))
        return;
    // Pixels become beats and then seconds: 20 pixels at zoom 20 and 120 bpm are one beat, or 0.5
    // s.
    gridDrag->offset += dx / zoom * 60.0 / bpm;
    const double origin = std::clamp (gridDrag->startOrigin + gridDrag->offset, 0.0, highestGridOrigin());
    // The offset is cut back to what was applied, unlike in moveUpdated(), so the grid follows as
    // soon as the pointer turns round at a limit.
    gridDrag->offset = origin - gridDrag->startOrigin;
    MIXWELL_ENGINE (beatMap_setGridOriginSecs) (map, static_cast<float> (origin));
    // The bounds keep their beats, and their seconds are worked out again from the moved grid.
    // This has to follow the new origin and come before the notice, so that listeners find grid
    // and bounds in agreement.
    MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (inputs.clip, false);
    MIXWELL_ENGINE (mixClip_notifyListeners) (inputs.clip);
}

void ClipWaveformArea::gridDragEnded()
{
    // A release without a drag in progress must not save anything.
    if (! gridDrag)
        return;
    gridDrag.reset();
    // Saving to the clip and signalling the phase sync happen once, at the end of the drag; the
    // updates change the local grid and the bounds. The notice again comes last.
    MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (inputs.clip);
    MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (inputs.clip, false);
    MIXWELL_ENGINE (audioClip_signalPhaseSync) (MIXWELL_ENGINE (mixClip_audioClip) (inputs.clip));
    MIXWELL_ENGINE (mixClip_notifyListeners) (inputs.clip);
}

void ClipWaveformArea::edgeStarted (bool startEdge)
{
    // Creating the session opens its undo step and takes the snapshot, so this belongs at the
    // press and not at the first movement.
    edgeSession = std::make_unique<ClipResizeSession> (inputs.mix, inputs.clip, startEdge);
}

void ClipWaveformArea::edgeUpdated (double dx, bool commandHeld)
{
    const double zoom = inputs.viewport->zoom();
    // Hands over each step in beats, since the session does the adding up. Free positioning turns
    // its snapping off, and the fine grid step is one beat.
    if (edgeSession != nullptr && zoom > 0.0)
        edgeSession->update (dx / zoom, freePositioning (commandHeld), 1.0);
}

void ClipWaveformArea::edgeEnded()
{
    // end() sorts the mix's clips and has to run before the session is released.
    if (edgeSession != nullptr)
        edgeSession->end();
    edgeSession.reset();
}

void ClipWaveformArea::rulerDragStarted (double localX)
{
    const double zoom = inputs.viewport->zoom();
    // The pointer's x is relative to the ruler, so the scroll position is added before dividing.
    // An x of 50 with a scroll of 150 at zoom 20 anchors beat 10.
    inputs.viewport->beginGestureAt (zoom > 0.0 ? (localX + inputs.viewport->scrollPosition()) / zoom : 0.0);
}

void ClipWaveformArea::rulerDragUpdated (double dx, double dy)
{
    // The horizontal sign is reversed and the vertical one kept, the same convention as for the
    // wheel gesture in build().
    inputs.viewport->applyGestureDelta (-dx, dy);
}

// Finds where the anchor beat now stands on the ruler, kept between 1% and 99% of its width. On a
// ruler 1000 pixels wide, an anchor at or before the first visible beat gives 10, one in the
// middle 500, and one at or past the end 990.
double ClipWaveformArea::rulerReturnX() const
{
    const auto& viewport = *inputs.viewport;
    const double start = viewport.firstVisibleBeat();
    const double length = viewport.visibleLength();
    // With no visible length there is no position to give, and the result is not a number.
    if (! (length > 0.0))
        return std::nan ("");
    const double focus = std::clamp (viewport.anchorBeat(), start, start + length);
    return ((focus - start) * 0.98 / length + 0.01) * beatRulerDrag->width();
}
} // namespace editor
