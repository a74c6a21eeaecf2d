#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace toolkit
{
class FrameClock;
}

namespace bridge
{
class MixPlayerModel;
class SongListSelection;
class ThumbnailBatch;
} // namespace bridge

namespace editing
{
/** The editor's time selection on one lane: a range in beats (empty at a position) and a flag
    that callers set as they need (true unless told otherwise). */
struct RangeSelection
{
    std::int64_t lane = 0;
    bridge::TimeRange range;
    bool flag = true;
};

/** Whether the canvas scrolls along with the playing playhead: `paused` while the user looks
    elsewhere during playback, until the play state next changes. */
enum class FollowMode
{
    off,
    following,
    paused
};

/** One clip as the canvas lays it out: its lane and its range on the mix in beats. */
struct ClipPlacement
{
    bridge::Handle<MixClipHandle> clip;
    std::int64_t lane = 0;
    bridge::TimeRange range;
    friend bool operator== (const ClipPlacement&, const ClipPlacement&) = default;
};

/** The canvas's clip layout, rebuilt from the mix. */
std::vector<ClipPlacement> canvasClipLayout (bridge::Handle<MixHandle> mix);

/** What the editing commands read and change of the open mix's editor: the mix, its songs by
    lane, the ordered item selection with its primary item, and the range selection.

    Until `startLive` it is a plain model that does not listen to the engine: whoever changes
    the mix refreshes the songs. Once the canvas starts it live, it keeps itself in step with
    the engine and the player until `endLive` or its end: the canvas's content length, its clip
    layout, the clips' thumbnails (a batch at a time), the selection (pruned of what the mix
    lost), the playhead (ticks only while the player holds this mix) and the follow mode.

    GUI thread. */
class MixEditorState
{
public:
    /** What the live state listens to and whom it tells; every pointer may be null (that part
        is then left out) and must outlive the live state. */
    struct LiveSources
    {
        bridge::MixPlayerModel* player = nullptr;
        TimelineViewport* viewport = nullptr;
        /** The music library's change notices (thumbnails may now load). */
        kit::Notifier* libraryChanged = nullptr;
        /** The music library's and the decks playlist's song selections: once either holds a
            song, the canvas's selection gives way to it. */
        bridge::SongListSelection* librarySelection = nullptr;
        bridge::SongListSelection* decksSelection = nullptr;
        /** Ends a clip gesture in progress (a drag of items); returns whether one was. */
        std::function<bool()> endPendingGesture;
        /** Redraws the canvas (at the next frame). */
        std::function<void()> rebuild;
        /** Whether a clip is being dragged now: its layout then stays as the drag left it. */
        std::function<bool()> isDraggingClip;
        /** Refreshes a clip gesture in progress against the changed mix. */
        std::function<void()> refreshPendingGesture;
        /** The screen's device pixel ratio (1 when unknown). */
        std::function<double()> devicePixelRatio;
        toolkit::FrameClock* clock = nullptr;
    };

    /** The canvas's content length never falls below this many beats. */
    static constexpr double minimumContentLength = 256.0;

    explicit MixEditorState (bridge::Handle<MixHandle> mix);
    ~MixEditorState();
    MixEditorState (const MixEditorState&) = delete;
    MixEditorState& operator= (const MixEditorState&) = delete;

    bridge::Handle<MixHandle> mix() const noexcept { return editedMix; }

    const SongsByLane& songsByLane() const noexcept { return songs; }
    /** Rebuilds the songs from the mix. */
    void refreshSongs();

    const std::vector<EditItem>& selection() const noexcept { return items; }
    const std::optional<EditItem>& primaryItem() const noexcept { return primary; }
    /** Which item of a new selection becomes the primary item. */
    enum class Primary
    {
        first,
        none,
        /** The primary (focused) item stays what it was. */
        keep
    };
    /** Replaces the item selection, its primary item the first (none when empty), none, or the
        one it was, and tells `selectionChanged`. */
    void setSelection (std::vector<EditItem> selected, Primary primaryItem = Primary::first);
    /** Makes `item` the primary (focused) item, selected or not, and leaves the selection as it
        is; tells `selectionChanged` when the item changes, unless `notify` is false (a change
        of the selection that follows tells it). */
    void setPrimaryItem (std::optional<EditItem> item, bool notify = true);
    /** Adds the item unless selected and makes it the primary item; tells `selectionChanged`. */
    void addToSelection (EditItem item);
    void clearSelection();
    /** Empties the item selection without telling anyone (another list's new selection takes
        over, and telling would start that list's own emptying); whether anything was selected. */
    bool clearSelectionSilently();

    const std::optional<RangeSelection>& rangeSelection() const noexcept { return range; }
    /** An empty range at `position` on `lane`; tells `rangeChanged`. */
    void setRangeSelection (std::int64_t lane, double position);
    /** A range with its extent (as a drag across the lane sets it); tells `rangeChanged` unless
        `notify` is false (an edge nudge, which leaves the view where it is). */
    void setRangeSelection (RangeSelection selection, bool notify = true);
    void clearRangeSelection();

    /** Rebuilds the songs, then drops from the selection what the mix no longer holds (clips,
        songs, transitions, intervals, tempo targets, effects and automations whose transition
        is gone or that are no longer assigned) and a range selection on a lane the mix lacks.
        The primary item goes only when its own object is gone: a focused item that is not
        selected stays. Tells the listeners only of what changed; returns whether the selection
        or its primary item changed. */
    bool pruneSelection();

    kit::Notifier selectionChanged;
    kit::Notifier rangeChanged;
    /** Told after the editor's undo or redo ran: settings the mix's change notices do not cover
        (its gain, its output settings, its lanes' states) may have gone back. */
    kit::Notifier historyStepped;

    /** Grid lock off: drags, trims and clicks follow the pointer exactly (`isFreePositioning`). */
    kit::Value<bool> freePositioning { false };
    /** Clip waveforms in three bands (on) or plain. */
    kit::Value<bool> threeBandWaveforms { true };
    /** The automation whose row or chip the pointer is over (a null handle when none); the
        transition editors set and clear it as the pointer moves. */
    kit::Value<bridge::Handle<EffectParameterAutomationHandle>> hoveredAutomation;

    // The canvas's live state.

    /** Starts following the engine (once; again only after `endLive`): fills the thumbnail
        batch, listens to the viewport, subscribes to the mix and to the player's loaded project
        (taking playhead ticks while it holds this mix), to the library and decks selections, to
        the library and to its own selection, then computes the content length and the clip
        layout.

        A notice of the library or the decks selection while either holds a song ends the
        pending clip gesture and empties the item selection without telling its listeners (the
        other list's selection takes over, and telling would start that list's own emptying);
        the canvas then redraws, so nothing it no longer shows selected stays selected. */
    void startLive (LiveSources sources);
    /** Ends every listening, subscription and ticker of the live state. */
    void endLive();
    bool isLive() const noexcept { return live != nullptr; }

    /** How far the canvas extends, in beats: at least 256, never shrinking while live. */
    double contentLength() const noexcept { return content; }
    const std::vector<ClipPlacement>& clipLayout() const noexcept { return layout; }
    const bridge::ThumbnailBatch* thumbnailBatch() const noexcept;
    /** Whether the canvas takes the player's playhead ticks now. */
    bool receivesPlayheadTicks() const noexcept;

    /** The canvas has been laid out `pixels` wide: tells the viewport its width and content. */
    void canvasLaidOut (double pixels);
    /** Whether the mix has been fitted to the canvas's width: once for each editor state, so
        each time the mix is opened. */
    bool isFirstFitDone() const noexcept { return firstFitDone; }
    void markFirstFitDone() noexcept { firstFitDone = true; }
    /** The user placed the playhead at `beat`: the player starts there next, and following
        pauses while playing. */
    void playheadPlaced (double beat);

    /** State kept per clip by the canvas's views, keyed by the clip's unique id; entries of
        clips the mix no longer holds are dropped when items are added or removed. */
    std::map<std::int32_t, std::shared_ptr<void>>& clipViewStates() noexcept { return perClip; }

    kit::Value<FollowMode> followMode { FollowMode::off };
    /** The playhead in beats, set at every tick while the player holds this mix. */
    kit::Value<double> canvasPlayhead { 0.0 };

private:
    struct Live;

    double baseContentLength() const;
    void itemsAddedOrRemoved();
    void rangesChanged();
    void timelineChanged();
    // What follows a change of the clips' layout: the pending gesture, the content length, the
    // viewport report and the canvas rebuild.
    void refreshAfterLayoutChange();
    void viewportChanged();
    void loadedProjectChanged();
    void playheadTick();
    void applyPauseRule();
    void reportViewport();
    void dropStaleClipViewStates();
    bool isPlaying() const;

    bridge::Handle<MixHandle> editedMix;
    SongsByLane songs;
    std::vector<EditItem> items;
    std::optional<EditItem> primary;
    std::optional<RangeSelection> range;

    double content = minimumContentLength;
    bool firstFitDone = false;
    std::vector<ClipPlacement> layout;
    std::map<std::int32_t, std::shared_ptr<void>> perClip;
    std::unique_ptr<Live> live;
};

/** The items downstream of the selected item that starts earliest: the rest of its song when
    it is a clip, every other song that starts at or after it (a single clip as a clip; a song
    with a selected clip as its clips and transitions; else as a song), and the tempo targets
    and intervals at or after it; sorted by start, then lane, then kind. Empty when nothing
    selected has a range. GUI thread. */
std::vector<EditItem> selectAllDownstream (const MixEditorState& editor);

/** The lane of an item that has one (clip, song, clip transition). GUI thread. */
std::optional<std::int64_t> laneOfItem (const EditItem& item);
} // namespace editing
