/*
 * Joins the editor state, the timeline viewport and the song list to one layer canvas. Their
 * notices, like new slots, preferences or a new layout pass, request a rebuild; build() then lays
 * out the lanes, makes a frame from the viewport and returns the canvas's elements. Scrolling runs
 * both ways between canvas and viewport. The width goes to the editor while it is live and
 * straight to the viewport otherwise. The song list reaches back through two hooks, which the
 * destructor clears.
 */
#include "ui/editor/MixEditorCanvas.h"

#include "ui/bridge/UiPreferences.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/ItemDropTarget.h"
#include "ui/kit/DragController.h"
#include "ui/kit/LayerCanvas.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace editor
{
MixEditorCanvas::MixEditorCanvas (editing::MixEditorState& editorState, editing::TimelineViewport& timelineViewport,
                                  editing::SongListModel& songList, CanvasLayerSlots builders, toolkit::FrameClock& frameClock,
                                  QWidget* parent)
    : QWidget (parent),
      editor (editorState),
      viewport (timelineViewport),
      clock (frameClock),
      canvas (new kit::LayerCanvas (frameClock, this)),
      canvasState (std::make_unique<CanvasState> (editorState, timelineViewport, songList)),
      layerTable (std::move (builders))
{
    auto* layout = new QVBoxLayout (this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->addWidget (canvas);

    auto& state = *canvasState;
    state.widget = canvas;
    // The drags of the canvas's items go through the controller its surface is registered with.
    state.drags = &kit::DragController::shared();
    state.requestRebuild = [this] { requestRebuild(); };
    // Content positions include the scroll, so it is taken off before mapping: with a horizontal
    // scroll of 300, content x 350 is widget x 50.
    state.toGlobal = [this] (QPointF contentPoint) {
        const QPointF widgetPoint = contentPoint - QPointF (canvas->scrollX().get(), canvas->scrollY().get());
        return QPointF (canvas->mapToGlobal (widgetPoint));
    };

    // The scroll follows the viewport, and a scroll of the canvas's own moves the viewport.
    canvas->scrollX().set (viewport.scrollPosition());
    listenings.push_back (viewport.changed.listen ([this] {
        canvas->scrollX().set (viewport.scrollPosition());
        requestRebuild();
    }));
    listenings.push_back (canvas->scrollX().listen ([this] {
        // The comparison ends the loop between the two listeners: a scroll that came from the
        // viewport already matches it and is not sent back.
        if (canvas->scrollX().get() != viewport.scrollPosition())
            viewport.scrollTo (canvas->scrollX().get());
    }));

    // Steps and clicks in the song list show the song here and put the lane cursor at its start.
    songList.revealRange = [this] (bridge::TimeRange range) { viewport.revealBeat (range.start); };
    songList.setRangeSelection = [this] (std::int64_t lane, double position) { editor.setRangeSelection (lane, position); };

    const auto rebuild = [this] { requestRebuild(); };
    listenings.push_back (editor.selectionChanged.listen (rebuild));
    listenings.push_back (editor.rangeChanged.listen (rebuild));
    listenings.push_back (editor.canvasPlayhead.listen (rebuild));
    listenings.push_back (editor.followMode.listen (rebuild));
    listenings.push_back (songList.changed.listen (rebuild));
    listenings.push_back (songList.selectionChanged.listen (rebuild));
    listenings.push_back (state.markerShown.listen (rebuild));
    listenings.push_back (editor.freePositioning.listen (rebuild));
    listenings.push_back (state.hoveredSongs.listen (rebuild));

    // The rectangle the canvas passes is ignored; each build makes the elements of the whole
    // frame.
    canvas->setBuilder ([this] (const QRectF&) { return build(); });
}

MixEditorCanvas::~MixEditorCanvas()
{
    // Ends only a live session that this canvas began. It comes first because the sources given to
    // the editor may call into the canvas and its state, which still exist here.
    if (startedLive)
        editor.endLive();
    // The listeners capture this, so they go before the canvas they use is deleted.
    listenings.clear();
    preferencesListening = {};
    canvasState->songList.revealRange = nullptr;
    canvasState->songList.setRangeSelection = nullptr;
    // The display list's handlers reach the state: the canvas goes first.
    delete std::exchange (canvas, nullptr);
}

void MixEditorCanvas::setSlots (CanvasLayerSlots builders)
{
    layerTable = std::move (builders);
    requestRebuild();
}

void MixEditorCanvas::setPreferences (bridge::UiPreferences* uiPreferences)
{
    preferences = uiPreferences;
    canvasState->preferences = uiPreferences;
    // Null preferences leave an empty listening, and build() falls back to the default maximum
    // lane height.
    preferencesListening = uiPreferences != nullptr ? uiPreferences->listen ([this] { requestRebuild(); }) : kit::Listening {};
    requestRebuild();
}

void MixEditorCanvas::setLayoutPass (LayoutPass pass)
{
    layoutPass = std::move (pass);
    requestRebuild();
}

void MixEditorCanvas::startLive (editing::MixEditorState::LiveSources sources)
{
    // Sources the caller has set are kept; each empty one below is filled from this canvas.
    if (! sources.rebuild)
        sources.rebuild = [this] { requestRebuild(); };
    if (sources.viewport == nullptr)
        sources.viewport = &viewport;
    if (! sources.isDraggingClip)
        sources.isDraggingClip = [this] { return canvasState->move != nullptr; };
    if (! sources.endPendingGesture)
        sources.endPendingGesture = [this] { return endItemDrag(); };
    // The selections are taken as the state holds them now; pointers put into the state later do
    // not reach these sources.
    if (sources.librarySelection == nullptr)
        sources.librarySelection = canvasState->librarySelection;
    if (sources.decksSelection == nullptr)
        sources.decksSelection = canvasState->decksSelection;
    if (! sources.devicePixelRatio)
        sources.devicePixelRatio = [this] { return devicePixelRatioF(); };
    if (sources.clock == nullptr)
        sources.clock = &clock;
    // Comparing before and after shows who started the session: if the editor was live already,
    // this canvas does not claim it. A claim from an earlier call is kept.
    const bool wasLive = editor.isLive();
    editor.startLive (std::move (sources));
    startedLive = startedLive || (! wasLive && editor.isLive());
    // Must follow startLive, since the route for the width depends on isLive().
    publishScrollExtent();
    requestRebuild();
}

bool MixEditorCanvas::endItemDrag()
{
    auto& state = *canvasState;
    if (state.move == nullptr)
        return false;
    // The drag stops carrying the move: its drop would find none and do nothing, so it ends too.
    state.move.reset();
    state.snapGuides.clear();
    // The controller is shared, so a drag of another kind is left running.
    if (state.drags != nullptr && state.drags->data() != nullptr && state.drags->data()->kind == itemsDragKind)
        state.drags->cancel();
    return true;
}

void MixEditorCanvas::requestRebuild()
{
    // The destructor sets canvas to null before deleting it, so a request made during teardown
    // does nothing.
    if (canvas != nullptr)
        canvas->requestRebuild();
}

std::vector<kit::CanvasElement> MixEditorCanvas::build()
{
    // This limit applies to the default layout alone; a layout pass receives just the canvas size.
    const double maximumLaneHeight = preferences != nullptr ? preferences->mixClipLaneMaxHeight() : CanvasLayout::defaultMaximumLaneHeight;
    // The pass may change the zoom: the frame reads the viewport after it.
    auto layout = layoutPass ? layoutPass (canvas->width(), canvas->height())
                             : canvasLayout (editor.mix(), canvas->width(), canvas->height(), maximumLaneHeight);
    frame = makeCanvasFrame (std::move (layout), viewport, editor.contentLength());
    canvas->setContentWidth (frame.stackWidth);
    return buildCanvasLayers (*canvasState, frame, layerTable);
}

void MixEditorCanvas::publishScrollExtent()
{
    const double pixels = width();
    if (editor.isLive())
    {
        editor.canvasLaidOut (pixels);
        return;
    }
    viewport.setWidth (pixels);
    // The extent is never shorter than what the width shows: 1200 px at 40 px per beat show 30
    // beats, so content of 12 beats gets an extent of 30 and content of 64 keeps 64. A zoom of
    // zero counts as no beats shown, which avoids the division.
    const double shownBeats = viewport.zoom() > 0.0 ? pixels / viewport.zoom() : 0.0;
    viewport.setContentLength (std::max (editor.contentLength(), shownBeats));
}

void MixEditorCanvas::resizeEvent (QResizeEvent* event)
{
    QWidget::resizeEvent (event);
    publishScrollExtent();
    requestRebuild();
}
} // namespace editor
