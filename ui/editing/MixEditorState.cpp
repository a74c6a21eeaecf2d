/*
 * Holds the selection, songs, layout and follow state of one open mix and, while live, updates
 * them from engine, player and viewport callbacks. The callbacks run through the `Live` object,
 * which owns their registrations, and the private handlers dereference it unchecked because they
 * run only while it exists. A change of the mix prunes the selection where needed, brings the
 * layout up to date, and then passes through the pending gesture, the content length and the
 * viewport to the redraw. The free functions at the end work out an item's lane and the items that
 * follow the selection in time.
 */
#include "ui/editing/MixEditorState.h"

#include "toolkit/FrameClock.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/bridge/PlayheadTickNotifier.h"
#include "ui/bridge/SelectionExclusivity.h"
#include "ui/bridge/ThumbnailBatch.h"
#include "ui/editing/ItemRemoval.h"
#include "ui/kit/ViewScope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace editing
{
std::vector<ClipPlacement> canvasClipLayout (bridge::Handle<MixHandle> mix)
{
    // Null clips are skipped, so the list can be shorter than the clip count and a position in it
    // is not a clip index.
    std::vector<ClipPlacement> placements;
    const auto count = bridge::clipCountOf (mix);
    for (std::int64_t i = 0; i < count; ++i)
        if (const auto clip = bridge::clipOf (mix, i))
            placements.push_back ({ clip, bridge::laneIndexOf (clip), bridge::rangeOnMixInBeats (clip) });
    return placements;
}

// What exists only while the canvas runs live: its sources, listenings, subscription, batch and
// tick subscription. Destroyed before the rest of the state, in reverse order of declaration.
struct MixEditorState::Live
{
    LiveSources sources;
    // Declared before the subscription, whose initialiser takes it: members are initialised in
    // order of declaration.
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    std::optional<bridge::ThumbnailBatch> batch;
    bridge::EngineSubscription subscription { guard };
    bridge::PlayheadTickNotifier::Subscription ticks;
    std::vector<kit::Listening> listenings;
    std::optional<kit::ViewScope> exclusivity;
    // Stays 0 until the canvas reports its first layout, and until then `reportViewport` tells the
    // viewport nothing.
    double laidOutWidth = 0.0;
};

MixEditorState::MixEditorState (bridge::Handle<MixHandle> mix) : editedMix (mix)
{
    refreshSongs();
}

MixEditorState::~MixEditorState()
{
    // The callbacks capture `this` and one listens to this object's own `selectionChanged`, so
    // they are released while every other member still exists.
    endLive();
}

void MixEditorState::refreshSongs()
{
    songs = buildSongs (editedMix);
}

void MixEditorState::setSelection (std::vector<EditItem> selected, Primary primaryItem)
{
    // The items are replaced before the primary is chosen, so `front()` is the first item of the
    // new selection. With `keep` the primary may be an item the new selection lacks. Listeners are
    // told even when the selection is the same as before.
    items = std::move (selected);
    if (primaryItem != Primary::keep)
        primary = items.empty() || primaryItem == Primary::none ? std::nullopt : std::optional<EditItem> (items.front());
    selectionChanged.notify();
}

void MixEditorState::setPrimaryItem (std::optional<EditItem> item, bool notify)
{
    if (item == primary)
        return;
    primary = std::move (item);
    if (notify)
        selectionChanged.notify();
}

void MixEditorState::addToSelection (EditItem item)
{
    if (std::find (items.begin(), items.end(), item) == items.end())
        items.push_back (item);
    // The move comes last because the search and the `push_back` above still need the item.
    primary = std::move (item);
    selectionChanged.notify();
}

void MixEditorState::clearSelection()
{
    items.clear();
    primary.reset();
    selectionChanged.notify();
}

bool MixEditorState::clearSelectionSilently()
{
    // A primary item counts by itself: with no item selected but one focused, this still returns
    // true.
    const bool hadAny = ! items.empty() || primary.has_value();
    items.clear();
    primary.reset();
    return hadAny;
}

void MixEditorState::setRangeSelection (std::int64_t lane, double position)
{
    range = RangeSelection { lane, { position, position }, true };
    rangeChanged.notify();
}

void MixEditorState::setRangeSelection (RangeSelection selection, bool notify)
{
    range = selection;
    if (notify)
        rangeChanged.notify();
}

void MixEditorState::clearRangeSelection()
{
    range.reset();
    rangeChanged.notify();
}

bool MixEditorState::pruneSelection()
{
    // The songs come first, since both the lane check below and the existence test for songs read
    // them. With 3 lanes left, a range on lane 3 is cleared and one on lane 2 stays.
    refreshSongs();
    if (range && range->lane >= static_cast<std::int64_t> (songs.size()))
        clearRangeSelection();

    // What the mix holds, gathered once for the whole selection.
    std::vector<bridge::Handle<MixClipTransitionHandle>> transitions;
    const auto transitionCount = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (editedMix);
    for (std::int64_t i = 0; i < transitionCount; ++i)
        transitions.push_back (MIXWELL_ENGINE (mix_effectBlock) (editedMix, i));
    std::vector<bridge::Handle<StructureIntervalHandle>> intervals;
    for (const auto interval : bridge::intervalsOf (editedMix))
        intervals.push_back (interval);
    std::vector<bridge::Handle<TempoTargetHandle>> targets;
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (editedMix);
    const auto targetCount = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    for (std::int64_t i = 0; i < targetCount; ++i)
        targets.push_back (MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i));

    // Finds one item's object in the lists gathered above. A song is looked up only in its own
    // lane, after the lane index has been checked against the rebuilt songs.
    const auto holds = [] (const auto& list, auto handle) { return std::find (list.begin(), list.end(), handle) != list.end(); };
    const auto exists = [&] (const EditItem& item) {
        switch (item.kind())
        {
            case EditItem::Kind::clip:
                return bool (MIXWELL_ENGINE (mix_containsClip) (editedMix, item.clip()));
            case EditItem::Kind::song:
                return item.song().lane >= 0 && item.song().lane < static_cast<std::int64_t> (songs.size())
                       && holds (songs[static_cast<std::size_t> (item.song().lane)], item.song());
            case EditItem::Kind::clipTransition:
                return holds (transitions, item.clipTransition());
            case EditItem::Kind::interval:
                return holds (intervals, item.interval());
            case EditItem::Kind::tempoTarget:
                return holds (targets, item.tempoTarget());
            case EditItem::Kind::transitionEffect:
                return transitionOfEffect (item.transitionEffect(), editedMix).has_value();
            // The order matters: the automation is asked whether it is assigned only once it has
            // been found in this mix.
            case EditItem::Kind::automation:
                return effectOfAutomation (item.automation(), editedMix).has_value()
                       && MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (item.automation());
        }
        return false;
    };

    std::vector<EditItem> kept;
    for (const auto& item : items)
        if (exists (item))
            kept.push_back (item);
    // Tested apart from the items, because the primary need not be among them.
    const bool primaryGone = primary && ! exists (*primary);
    // Comparing sizes is enough, as `kept` is a subsequence of `items`: 3 items with one gone give
    // 2. A range cleared above does not count towards the result.
    if (kept.size() == items.size() && ! primaryGone)
        return false;
    items = std::move (kept);
    if (primaryGone)
        primary.reset();
    selectionChanged.notify();
    return true;
}

void MixEditorState::startLive (LiveSources sources)
{
    // A second call while live changes nothing, and its sources are discarded.
    if (live != nullptr)
        return;
    // Must exist before anything is registered: the callbacks reach the sources through `live`,
    // and `loadedProjectChanged` is called directly further down.
    live = std::make_unique<Live>();
    live->sources = std::move (sources);
    // Without a clock of its own the live state runs on the shared one.
    auto& clock = live->sources.clock != nullptr ? *live->sources.clock : toolkit::FrameClock::shared();
    auto* viewport = live->sources.viewport;
    auto* player = live->sources.player;

    // 1. Thumbnails, a batch at a time; the canvas redraws at every poll.
    live->batch.emplace (editedMix, [this] {
        if (live->sources.rebuild)
            live->sources.rebuild();
    }, clock);
    live->batch->fill();

    // 2. The viewport: redraw, let the visible end stretch the content, report.
    if (viewport != nullptr)
        live->listenings.push_back (viewport->changed.listen ([this] { viewportChanged(); }));

    // 4. The mix's three change callbacks; the canvas ends its subscription by the second.
    live->subscription.subscribeToMix (
        editedMix, [this] { itemsAddedOrRemoved(); }, [this] { rangesChanged(); }, [this] { timelineChanged(); },
        bridge::EngineSubscription::MixEnd::bySecond);

    if (player != nullptr)
    {
        // 5. Playhead ticks only while the player holds this mix.
        live->listenings.push_back (player->loadedProjectChanged.listen ([this] { loadedProjectChanged(); }));
        // Called once directly, for a mix the player already holds when the canvas goes live.
        loadedProjectChanged();
        // Until the tempo readout does it, a play-state change resumes a paused follow.
        live->listenings.push_back (player->playStateChanged.listen ([this] {
            // Only a paused follow resumes; `off` stays off whatever the player does.
            if (followMode.get() == FollowMode::paused)
                followMode.set (FollowMode::following);
        }));
    }

    // 6. A song selected in the library or the decks list takes over from the canvas's items.
    if (live->sources.librarySelection != nullptr || live->sources.decksSelection != nullptr)
        live->exclusivity.emplace (bridge::SelectionExclusivity::canvas (
            live->sources.librarySelection, live->sources.decksSelection,
            [this] {
                // The gesture is ended first and its answer kept, so that both steps run every
                // time. Calling it on the right of the `||` would skip it whenever something had
                // been selected.
                const bool ended = live->sources.endPendingGesture && live->sources.endPendingGesture();
                return clearSelectionSilently() || ended;
            },
            [this] {
                if (live->sources.rebuild)
                    live->sources.rebuild();
            }));

    // 7. The library: clips whose files came back may now load.
    if (live->sources.libraryChanged != nullptr)
        live->listenings.push_back (live->sources.libraryChanged->listen ([this] {
            live->batch->retryAbandoned();
            live->batch->fill();
            if (live->sources.rebuild)
                live->sources.rebuild();
        }));

    // 8. The user looking elsewhere while playing pauses following.
    if (viewport != nullptr)
        live->listenings.push_back (viewport->manualScrollCount.listen ([this] { applyPauseRule(); }));
    // Pruning and a new primary item notify as well, so they can pause following too.
    // `clearSelectionSilently` does not notify and leaves the follow mode alone.
    live->listenings.push_back (selectionChanged.listen ([this] { applyPauseRule(); }));

    // 9.
    content = baseContentLength();
    // Like the content length above, this is computed outright, so going live again starts from
    // the mix as it is now and not from a longer extent reached before.
    layout = canvasClipLayout (editedMix);
}

void MixEditorState::endLive()
{
    // Ends the callbacks only: the selection, the content length and the last layout keep their
    // values.
    live.reset();
}

const bridge::ThumbnailBatch* MixEditorState::thumbnailBatch() const noexcept
{
    return live != nullptr && live->batch ? &*live->batch : nullptr;
}

bool MixEditorState::receivesPlayheadTicks() const noexcept
{
    return live != nullptr && live->ticks.active();
}

double MixEditorState::baseContentLength() const
{
    // An engine answer that is not finite must not reach the canvas's width.
    const double base = 1.15 * bridge::positionOfLastSignificantItemInBeats (editedMix);
    // The factor leaves 15 percent of room after the last item: an end at beat 400 gives 460,
    // while one at 200 gives 230 and is raised to 256. The finite check has to come first, because
    // `std::max` with a NaN as its first argument returns the NaN.
    return std::isfinite (base) ? std::max (base, minimumContentLength) : minimumContentLength;
}

void MixEditorState::canvasLaidOut (double pixels)
{
    // A width reported before the canvas is live is not remembered; the canvas has to report it
    // again afterwards.
    if (live == nullptr)
        return;
    live->laidOutWidth = pixels;
    reportViewport();
}

void MixEditorState::reportViewport()
{
    // Callers must make sure that the state is live.
    auto* viewport = live->sources.viewport;
    // Written as a negated comparison so that a NaN width is turned away along with zero and
    // negative ones.
    if (viewport == nullptr || ! (live->laidOutWidth > 0.0))
        return;
    viewport->setWidth (live->laidOutWidth);
    // The viewport is never told less than what fits on screen: 1200 pixels at a zoom of 4 pixels
    // per beat show 300 beats, so a content of 256 is reported as 300. `content` itself stays at
    // 256.
    const double shownBeats = viewport->zoom() > 0.0 ? live->laidOutWidth / viewport->zoom() : 0.0;
    viewport->setContentLength (std::max (content, shownBeats));
}

void MixEditorState::playheadPlaced (double beat)
{
    // The hint reaches the player whether or not the canvas is live.
    MIXWELL_ENGINE (mixPlayer_setNextPlayheadPositionHint) (beat);
    applyPauseRule();
}

bool MixEditorState::isPlaying() const
{
    return bridge::MixPlayerFunctions::shared().isPlaying();
}

void MixEditorState::applyPauseRule()
{
    // Acts only on `following`, so a follow that is switched off never turns into a paused one,
    // which the next play-state change would start.
    if (followMode.get() == FollowMode::following && isPlaying())
        followMode.set (FollowMode::paused);
}

void MixEditorState::viewportChanged()
{
    if (live->sources.rebuild)
        live->sources.rebuild();
    // The content never shrinks: a visible end before the current length leaves it as it is.
    const auto* viewport = live->sources.viewport;
    // The viewport is not checked for null because this handler is registered only when there is
    // one.
    const double visibleEnd = viewport->firstVisibleBeat() + viewport->visibleLength();
    if (std::isfinite (visibleEnd) && visibleEnd > baseContentLength())
        content = std::max (content, visibleEnd);
    reportViewport();
}

void MixEditorState::itemsAddedOrRemoved()
{
    live->batch->fill();
    // This also rebuilds the songs, so it runs on every such change, even with nothing selected.
    // The layout is replaced afterwards, and the pending gesture is refreshed last, when songs and
    // layout both match the mix.
    pruneSelection();
    dropStaleClipViewStates();
    layout = canvasClipLayout (editedMix);
    refreshAfterLayoutChange();
}

void MixEditorState::rangesChanged()
{
    // Without an `isDraggingClip` callback no drag is assumed and the layout is read afresh.
    if (! live->sources.isDraggingClip || ! live->sources.isDraggingClip())
        layout = canvasClipLayout (editedMix);
    refreshAfterLayoutChange();
}

void MixEditorState::refreshAfterLayoutChange()
{
    // The gesture is brought up to date before the redraw is requested, so that the canvas does
    // not draw it against the old ranges.
    if (live->sources.refreshPendingGesture)
        live->sources.refreshPendingGesture();
    // Takes the larger of the two, so removing the last clip leaves the canvas as long as it was.
    content = std::max (content, baseContentLength());
    reportViewport();
    if (live->sources.rebuild)
        live->sources.rebuild();
}

void MixEditorState::timelineChanged()
{
    const auto isTempoItem = [] (const EditItem& item) { return item.kind() == EditItem::Kind::tempoTarget; };
    // Pruning walks the mix's transitions, intervals and tempo targets, so it is skipped unless a
    // tempo target is selected or focused.
    if (std::any_of (items.begin(), items.end(), isTempoItem) || (primary && isTempoItem (*primary)))
        pruneSelection();
    // The tempo row shows the targets as the engine has them now.
    if (live->sources.rebuild)
        live->sources.rebuild();
}

void MixEditorState::dropStaleClipViewStates()
{
    if (perClip.empty())
        return;
    std::set<std::int32_t> ids;
    // The clips are read from the mix and not from `layout`, which still holds the old placements
    // when `itemsAddedOrRemoved` calls this.
    for (const auto& placement : canvasClipLayout (editedMix))
        ids.insert (MIXWELL_ENGINE (mixClip_uniqueId) (placement.clip));
    std::erase_if (perClip, [&] (const auto& entry) { return ! ids.contains (entry.first); });
}

void MixEditorState::loadedProjectChanged()
{
    const auto project = bridge::loadedPlayerProject();
    // With no project loaded the first operand is false and the engine is not asked.
    const bool holdsThisMix = project && MIXWELL_ENGINE (mixProject_loadedMix) (*project) == editedMix;
    if (! holdsThisMix)
    {
        live->ticks.reset();
        return;
    }
    // The notice may come again while the same mix is loaded; the check keeps the subscription
    // that already runs. The player is not null here, since `startLive` calls and registers this
    // only when there is one.
    if (! live->ticks.active())
        live->ticks = live->sources.player->playheadTick.subscribe ([this] { playheadTick(); });
}

void MixEditorState::playheadTick()
{
    // Set before the follow checks, so the drawn playhead moves even when the canvas does not
    // scroll with it.
    canvasPlayhead.set (bridge::MixPlayerFunctions::shared().playheadPositionInBeats());
    auto* viewport = live->sources.viewport;
    if (followMode.get() != FollowMode::following || viewport == nullptr || ! (viewport->width() > 0.0) || ! isPlaying())
        return;
    const double ratio = live->sources.devicePixelRatio ? live->sources.devicePixelRatio() : 1.0;
    // A ratio that is zero, negative or not finite falls back to 1, since the target is divided by
    // it below.
    const double pixelRatio = std::isfinite (ratio) && ratio > 0.0 ? ratio : 1.0;
    const double x = canvasPlayhead.get() * viewport->zoom();
    // Centres the playhead and rounds to whole device pixels. At beat 500, a zoom of 4 and a width
    // of 1200, x is 2000 and the target 1400. With a ratio of 2 the steps are half a pixel: 1400.3
    // becomes 2800.6, rounds to 2801 and gives 1400.5.
    const double target = std::round ((x - viewport->width() / 2.0) * pixelRatio) / pixelRatio;
    // While the playhead is in the first half of the view the target is negative and becomes 0.
    // The inner `max` keeps the upper bound from falling below the lower one, which `std::clamp`
    // does not allow.
    viewport->scrollTo (std::clamp (target, 0.0, std::max (0.0, viewport->largestScrollPosition())));
}

std::optional<std::int64_t> laneOfItem (const EditItem& item)
{
    switch (item.kind())
    {
        case EditItem::Kind::clip:
            return bridge::laneIndexOf (item.clip());
        case EditItem::Kind::song:
            return item.song().lane;
        case EditItem::Kind::clipTransition:
            return MIXWELL_ENGINE (mixClipTransition_laneIndex) (item.clipTransition());
        // Intervals, tempo targets, effects and automations end up here; the sort in
        // `selectAllDownstream` puts such items after those with a lane at the same start.
        default:
            return std::nullopt;
    }
}

std::vector<EditItem> selectAllDownstream (const MixEditorState& editor)
{
    const auto mix = editor.mix();
    std::optional<EditItem> earliest;
    double start = 0.0;
    // Items without a range are passed over. The comparison is strict, so of two items with the
    // same start the one selected first wins.
    for (const auto& item : editor.selection())
        if (const auto range = itemRange (item, mix); range && (! earliest || range->start < start))
        {
            earliest = item;
            start = range->start;
        }
    if (! earliest)
        return {};

    std::vector<EditItem> downstream;
    // Points into the editor's own songs and is compared by address further down, so the songs
    // must not be rebuilt while this function runs.
    const Song* ownSong = nullptr;
    if (earliest->kind() == EditItem::Kind::clip)
    {
        ownSong = songOfClip (editor.songsByLane(), earliest->clip());
        if (ownSong != nullptr)
        {
            // The earliest clip itself is left out, and clips need a strictly later start while
            // transitions may start level with it. For a clip at beat 32, a transition of its song
            // at 32 is taken but another clip at 32 is not.
            for (const auto clip : ownSong->clips)
                if (clip != earliest->clip() && bridge::rangeOnMixInBeats (clip).start > start)
                    downstream.push_back (EditItem::ofClip (clip));
            for (const auto transition : ownSong->transitions)
                if (bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition)).start >= start)
                    downstream.push_back (EditItem::ofClipTransition (transition));
        }
    }

    const auto isSelected = [&editor] (const EditItem& item) {
        return std::find (editor.selection().begin(), editor.selection().end(), item) != editor.selection().end();
    };
    for (const auto& lane : editor.songsByLane())
        for (const auto& song : lane)
        {
            // `ownSong` is null when the earliest item is not a clip, and then no song is excluded
            // by address. A selected song can therefore appear in its own result.
            if (&song == ownSong || song.clips.empty() || songRange (song).start < start)
                continue;
            const bool hasSelectedClip = std::any_of (song.clips.begin(), song.clips.end(),
                                                      [&] (auto clip) { return isSelected (EditItem::ofClip (clip)); });
            // Tested first, so a song of one clip is given as that clip whether or not it is
            // selected.
            if (song.isSingleClip())
                downstream.push_back (EditItem::ofClip (song.clips.front()));
            else if (hasSelectedClip)
            {
                // The song is given in parts so that the result matches a selection made clip by
                // clip: one selected clip out of three brings all three clips and the song's
                // transitions.
                for (const auto clip : song.clips)
                    downstream.push_back (EditItem::ofClip (clip));
                for (const auto transition : song.transitions)
                    downstream.push_back (EditItem::ofClipTransition (transition));
            }
            else
                downstream.push_back (EditItem::ofSong (song));
        }

    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    const auto targetCount = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    // Targets level with the start count, so a selected tempo target that is itself the earliest
    // item is part of the result.
    for (std::int64_t i = 0; i < targetCount; ++i)
        if (const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i);
            target && MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target) >= start)
            downstream.push_back (EditItem::ofTempoTarget (target));
    for (const auto interval : bridge::intervalsOf (mix))
        if (interval && bridge::intervalSpanInBeats (mix, interval).start >= start)
            downstream.push_back (EditItem::ofInterval (interval));

    // Sorted once, by keys read once per item.
    struct Keyed
    {
        double start;
        std::int64_t lane;
        int kind;
        // The item's place in `downstream`; sorting these small records leaves the items where
        // they are until the order is known.
        std::size_t index;
    };
    std::vector<Keyed> keys;
    for (std::size_t i = 0; i < downstream.size(); ++i)
    {
        const auto range = itemRange (downstream[i], mix);
        keys.push_back ({ range ? range->start : std::numeric_limits<double>::infinity(),
                          laneOfItem (downstream[i]).value_or (std::numeric_limits<std::int64_t>::max()),
                          static_cast<int> (downstream[i].kind()), i });
    }
    // Stable, so items equal in all three keys stay in the order in which they were gathered.
    std::stable_sort (keys.begin(), keys.end(), [] (const Keyed& a, const Keyed& b) {
        return std::tie (a.start, a.lane, a.kind) < std::tie (b.start, b.lane, b.kind);
    });
    std::vector<EditItem> sorted;
    sorted.reserve (keys.size());
    for (const auto& key : keys)
        sorted.push_back (downstream[key.index]);
    return sorted;
}
} // namespace editing
