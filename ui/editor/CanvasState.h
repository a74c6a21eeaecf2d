#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/PendingImport.h"
#include "ui/editor/CanvasEdgeScroller.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/DoublePressTimer.h"
#include "ui/editor/TempoTargetGesture.h"
#include "ui/editor/TransitionWatchers.h"
#include "ui/kit/CanvasPointerEvent.h"
#include "ui/kit/HoverFlags.h"
#include "ui/kit/Value.h"
#include "ui/kit/marks/EdgeHandlePair.h"

#include <QPointF>
#include <QRectF>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace bridge
{
class AudioImportService;
class MixPlayerModel;
class UiPreferences;
class SongListSelection;
class TutorialVideoQueue;
class WaveformSources;
} // namespace bridge

namespace editing
{
class EditorActionRegistry;
class MixEditorState;
class SongListModel;
class TimelineViewport;
} // namespace editing

namespace kit
{
class DragController;
class MenuHost;
class PointerService;
} // namespace kit

namespace editor
{
class ClipResizeSession;

/** A press on a clip's handle until its release: where it began and whether it became a move
    (a drag of items). */
struct ClipHandlePress
{
    bridge::Handle<MixClipHandle> clip;
    QPointF pressedAt;
    QPointF lastGlobal;
    bool moving = false;
};

/** A press on a clip's content until its release: the press's x, from which a drag marks a
    range once it has come 2 px away. */
struct ClipContentPress
{
    bridge::Handle<MixClipHandle> clip;
    double pressX = 0.0;
    double pointerX = 0.0;
};

/** Where a library song dragged over the canvas would be placed: its span in beats (start,
    start + length) and its lane. */
struct SongDropPreview
{
    bridge::TimeRange span;
    std::int64_t lane = 0;

    friend bool operator== (const SongDropPreview&, const SongDropPreview&) = default;
};

/** A canvas row or area as the layer canvas takes it. */
inline QRectF toQRect (const CanvasRect& rect)
{
    return QRectF (rect.left, rect.top, rect.width(), rect.height());
}

/** The geometry of one build of the mix editor canvas. The layout is for the visible size, in
    content coordinates without the scroll; `shifted` moves a row right by the scroll, so that a
    layer placed on it covers the visible part of the content. */
struct CanvasFrame
{
    CanvasLayout layout;
    /** The viewport's scroll offset in pixels. */
    double scrollX = 0.0;
    double pixelsPerBeat = 1.0;
    /** The canvas's content length in beats. */
    double contentLength = 0.0;
    /** The layer stack's width (`canvasStackWidth`). */
    double stackWidth = 0.0;
    /** The songs the canvas shows, in play order: the song list's, or during an item drag the
        songs rebuilt from the mix for this build, since the drag changes them. `buildCanvasLayers`
        fills them before it calls the layers' builders. */
    std::vector<editing::Song> songs;

    double visibleWidth() const noexcept { return layout.width; }
    double height() const noexcept { return layout.height; }
    /** The beats the visible width shows. */
    double visibleBeats() const noexcept { return layout.width / pixelsPerBeat; }
    double firstVisibleBeat() const noexcept { return scrollX / pixelsPerBeat; }
    CanvasRect shifted (CanvasRect row) const noexcept
    {
        row.left += scrollX;
        row.right += scrollX;
        return row;
    }
    /** The rectangle from x 0 to the stack's width over the rows of `row`. */
    CanvasRect acrossContent (CanvasRect row) const noexcept
    {
        row.left = 0.0;
        row.right = stackWidth;
        return row;
    }
};

/** What the canvas's layer builders share: the editor and its views' models, the services the
    layers call, and the canvas's own state between builds (drop preview, snap guides, the move
    in progress, the songs hovering over the pending-import target, the timeline marker).

    The owner (the canvas view) fills the references and pointers; a pointer left null leaves
    out what needs it. Builders change the state and then call `requestRebuild`; a handler that
    must run "inside a rebuild" changes what it changes and then requests one. GUI thread. */
struct CanvasState
{
    CanvasState (editing::MixEditorState& editor, editing::TimelineViewport& viewport, editing::SongListModel& songList);
    ~CanvasState();

    CanvasState (const CanvasState&) = delete;
    CanvasState& operator= (const CanvasState&) = delete;

    editing::MixEditorState& editor;
    editing::TimelineViewport& viewport;
    editing::SongListModel& songList;

    /** The project the editor belongs to (for the player's loaded project). */
    bridge::Handle<ProjectHandle> project;
    bridge::MixPlayerModel* player = nullptr;
    /** The music library's song selection (the songs a library drag carries). */
    bridge::SongListSelection* librarySelection = nullptr;
    /** The decks playlist's song selection: a song selected there empties the canvas's. */
    bridge::SongListSelection* decksSelection = nullptr;
    bridge::TutorialVideoQueue* tutorials = nullptr;
    /** The music library's change notices, for the pending import. */
    kit::Notifier* libraryChanged = nullptr;
    /** Imports the files dropped on the canvas; without it a file drop does nothing. */
    bridge::AudioImportService* importService = nullptr;
    const editing::EditorActionRegistry* actions = nullptr;
    kit::PointerService* pointer = nullptr;
    kit::MenuHost* menus = nullptr;
    kit::DragController* drags = nullptr;
    /** The beat rulers' division ("timelineBeatsDivision"); 4 without. */
    const bridge::UiPreferences* preferences = nullptr;
    /** The canvas widget: maps content points to the screen. */
    QWidget* widget = nullptr;

    /** The library song drop's preview (layer 15), or none. */
    std::optional<SongDropPreview> dropPreview;
    /** Where the last snapping step snapped (layer 18); empty for none. */
    std::vector<editing::SnapPoint> snapGuides;
    /** The item drag in progress, or null. */
    std::unique_ptr<editing::MoveOperation> move;
    /** The press or drag on a tempo target's box or pin, or none. */
    std::optional<TempoTargetGesture> tempoGesture;
    /** Songs handed to the pending import that wait for their analysis, or null. */
    std::unique_ptr<editing::PendingImport> pendingImport;
    /** The library songs hovering over the pending-import target, for the canvas to draw. */
    kit::Value<std::optional<std::vector<bridge::Handle<SongHandle>>>> hoveredSongs;
    /** The beat under the pointer while it hovers over the intervals row, or none. */
    std::optional<double> hoveredBeat;
    /** Where the pointer hovers over the time ruler (content coordinates), or none. */
    std::optional<QPointF> rulerHover;
    /** While the play position is dragged along the time ruler: the pointer's x from the view's
        left edge, so a scroll under a still pointer moves the position with the content. */
    std::optional<double> rulerDragViewX;
    /** While set, the timeline marker (a white line at the viewport's anchor beat) is drawn. */
    kit::Value<bool> markerShown { false };

    /** The clip edge being dragged, or null. */
    std::unique_ptr<ClipResizeSession> resize;
    /** The press on a clip's handle or content that has not been released yet. */
    std::optional<ClipHandlePress> handlePress;
    std::optional<ClipContentPress> contentPress;
    /** Where an edge handle's drag last was. */
    kit::EdgeHandlePair::Track edgeTrack;
    /** Tells a double press on a clip's content (300 ms). */
    DoublePressTimer doublePress;
    /** The hover of the canvas's hover-aware elements (clip headers, group borders); a change
        rebuilds. */
    kit::HoverFlags hover;
    /** Scrolls the canvas while a drag holds the pointer near its left or right edge. */
    CanvasEdgeScroller edgeScroller { viewport };
    /** The peak reads of the clips' waveforms, shared by their paints (one paints at a time). */
    std::unique_ptr<bridge::WaveformSources> waveforms;

    /** The transition editors' gesture state between builds, kept for them without this
        editor knowing its type; null until they first use it. */
    std::shared_ptr<void> transitionGestures;
    /** Held while the state lives: work that ends after it (an import) checks it first. */
    std::shared_ptr<const void> lifetime = std::make_shared<int> (0);

    /** The change subscriptions of the transitions the last build showed. */
    TransitionWatchers transitionWatchers { [this] { rebuild(); } };

    /** Opens the transition's own context menu at the pointer (the transition editors fill it);
        empty: a transition opens none. */
    std::function<void (bridge::Handle<MixClipTransitionHandle> transition, QPointF globalPosition)> openTransitionMenu;

    /** Told the cursor's beat after a click places it; may be empty. */
    std::function<void (double beat)> cursorMoved;
    /** Asks the canvas for a rebuild at the next frame. */
    std::function<void()> requestRebuild;
    /** The modifier keys held now (a menu entry reads them as it is chosen); the application's
        keyboard state when unset. */
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;
    /** Maps a content point of the canvas to the screen; identity when unset. */
    std::function<QPointF (QPointF contentPoint)> toGlobal;

    void rebuild() const
    {
        if (requestRebuild)
            requestRebuild();
    }

    QPointF globalFromContent (QPointF contentPoint) const { return toGlobal ? toGlobal (contentPoint) : contentPoint; }

    /** Whether a pending import still waits for a song's analysis. */
    bool isWaitingForAnalysis() const { return pendingImport != nullptr && pendingImport->waitingCount() > 0; }
};
} // namespace editor
