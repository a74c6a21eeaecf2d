/*
 * Builds a mix model over its state tree, merges its change notifications and guards the list of
 * used songs with the write lock. Construction runs from tree nodes to the child objects, then to
 * the clips, and last to the callbacks that turn changes of settings, timeline and structure into
 * the mix's own notifications. Those pass through notifyOrHold, which calls the listeners or,
 * while batchActive is set, marks one flag per kind. Either a batch token or the start and end
 * calls open and close such a batch.
 */
#include "engine/mix/Mix.h"

#include "engine/mix/Clip.h"
#include "engine/mix/MixIdentifiers.h"

#include <cmath>
#include <utility>

namespace kelvo::mix
{
//==============================================================================
Mix::ScopedBatchEditToken::ScopedBatchEditToken (Mix& mixToBatch)
    : mix (mixToBatch), owning (! mixToBatch.batchActive)
{
    // A nested token leaves the open batch alone; starting again would clear the flags it has
    // gathered so far.
    if (owning)
        mix.startNotificationIgnoreState();
}

Mix::ScopedBatchEditToken::~ScopedBatchEditToken()
{
    // endNotificationIgnoreState may have closed the batch meanwhile; it has then sent what
    // waited, and sending again would tell listeners twice.
    if (! owning || ! mix.batchActive)
        return;

    // Copied first, because a listener called below may open a batch of its own, which resets
    // these flags.
    const auto clips = mix.clipsAddedOrRemovedPending;
    const auto playRanges = mix.playRangesChangedPending;
    const auto intervals = mix.intervalsAddedOrRemovedPending;
    const auto intervalRanges = mix.intervalRangesChangedPending;
    const auto timeline = mix.timelineChangedPending;

    // Must come before the calls, or notifyOrHold would just mark the flags again and nobody would
    // be told.
    mix.batchActive = false;

    if (clips)
        mix.notifyClipsAddedOrRemoved();
    if (intervals)
        mix.notifyIntervalsAddedOrRemoved();
    if (playRanges)
        mix.notifyPlayRangesChanged();
    if (intervalRanges)
        mix.notifyIntervalRangesChanged();
    if (timeline)
        mix.notifyTimelineChanged();
}

//==============================================================================
Mix::Mix (const musical::AudioFileLibrary& libraryToUse, audio::FileCachePool& pool)
    : Mix (libraryToUse, pool, juce::ValueTree { ids::mix }, true)
{
}

Mix::Mix (const musical::AudioFileLibrary& libraryToUse, audio::FileCachePool& pool, const juce::ValueTree& mixState)
    : Mix (libraryToUse, pool, mixState, false)
{
}

// The initialisers run in the order of declaration: state and undoContext exist before the lanes
// and child objects that are built on them. With freshTree the children start on detached nodes,
// otherwise on nodes inside the stored tree.
Mix::Mix (const musical::AudioFileLibrary& libraryToUse, audio::FileCachePool& pool, const juce::ValueTree& mixState,
          bool freshTree)
    : library (libraryToUse),
      fileCachePool (pool),
      state (mixState),
      gaindB (state, ids::gaindB, nullptr, 0.0f, false),
      targetLufs (state, ids::targetLufs, nullptr, -14.0f, false),
      autoGain (state, ids::autoGain, nullptr, true, false),
      limiterEnabled (state, ids::limiterEnabled, nullptr, true, false),
      intervalsEnabled (state, ids::intervalsEnabled, nullptr, true, false),
      deckPairEnabled (state, ids::deckPairEnabled, nullptr, true, false),
      numLanes (state, ids::numLanes, &undoContext, 3, false),
      defaultTransitionLength (state, ids::defaultTransitionLength, &undoContext, 16, false),
      defaultTransitionPresetId (state, ids::defaultTransitionPresetId, &undoContext, "X%20Fade.mtp", false),
      lanes { Lane { 0, *this }, Lane { 1, *this }, Lane { 2, *this }, Lane { 3, *this } },
      playlist ("Empty Playlist"),
      timeline (childFor (state, ids::timeline, freshTree), &undoContext),
      structure (freshTree ? Structure (std::string ("Structure"), &undoContext)
                           : Structure (childFor (state, ids::structure, false), &undoContext)),
      clipSequence (*this),
      effectBlocks (childFor (state, ids::effectBlocks, freshTree), &undoContext, *this)
{
    clipSync = std::make_unique<ClipSequenceValueTreeSync> (*this, state.getOrCreateChildWithName (ids::mixClips, nullptr));
    clipSync->updateAll();

    if (freshTree)
    {
        // The clip sync has already put "MixClips" first, which gives a fresh tree its child
        // order. A stored tree needs no appending, as childFor works on nodes inside it.
        state.appendChild (timeline.getState(), nullptr);
        state.appendChild (structure.getState(), nullptr);
        state.appendChild (effectBlocks.getState(), nullptr);
    }

    // Solo values read from the tree came in before the lanes' callbacks were set, so the flag is
    // worked out once here.
    anyLaneSoloed.store (lanes[0].solo.get() || lanes[1].solo.get() || lanes[2].solo.get() || lanes[3].solo.get());

    addLocalCallbacks();
}

Mix::~Mix()
{
    // Clears the weak references first, so holders of one see null before parts of the mix go
    // away.
    masterReference.clear();

    // Teardown of the clips is not mirrored into the tree.
    clipSync.reset();

    timeline.removeListener (this);
    structure.removeListener (this);
}

juce::ValueTree Mix::childFor (juce::ValueTree& mixState, const juce::Identifier& type, bool freshTree)
{
    if (freshTree)
        return juce::ValueTree { type };

    return mixState.getOrCreateChildWithName (type, nullptr);
}

void Mix::addLocalCallbacks()
{
    if (localCallbacksConnected)
        return;

    localCallbacksConnected = true;

    timeline.addListener (this);
    structure.addListener (this);

    // The clips' total gain depends on both.
    targetLufs.onChange = [this] { notifyPlayRangesChanged(); };
    autoGain.onChange = [this] { notifyPlayRangesChanged(); };
    numLanes.onChange = [this] { notifyClipsAddedOrRemoved(); };
}

//==============================================================================
units::Beats Mix::totalDurationInBeats() const
{
    units::Beats end {};

    // Looks at every clip, because the one that starts last need not end last: spans of 0 to 100
    // and 40 to 60 give 100.
    for (const auto& clip : clipSequence.getClips())
        end = std::max (end, clip->rangeOnMix.get().getEnd());

    for (const auto& block : effectBlocks.getBlocks())
        end = std::max (end, block->getRangeOnMix().getEnd());

    return end;
}

units::Seconds Mix::totalDurationInSecs() const
{
    // The published map is what the player plays; it leaves out unusable targets.
    return timeline.readTempoMap()->secondsAt (totalDurationInBeats());
}

//==============================================================================
template <typename Call>
void Mix::notifyOrHold (bool& pendingFlag, Call&& call)
{
    // However often a kind is reported during a batch, it leaves one set flag, so three clip edits
    // lead to a single call afterwards.
    if (batchActive)
    {
        pendingFlag = true;
        return;
    }

    listeners.call ([this, &call] (Listener& l) { call (l, *this); });
}

void Mix::notifyClipsAddedOrRemoved()
{
    notifyOrHold (clipsAddedOrRemovedPending, [] (Listener& l, const Mix& m) { l.mixClipsAddedOrRemoved (m); });
}

void Mix::notifyPlayRangesChanged()
{
    notifyOrHold (playRangesChangedPending, [] (Listener& l, const Mix& m) { l.mixClipPlayRangesChanged (m); });
}

void Mix::notifyIntervalsAddedOrRemoved()
{
    notifyOrHold (intervalsAddedOrRemovedPending, [] (Listener& l, const Mix& m) { l.mixIntervalsAddedOrRemoved (m); });
}

void Mix::notifyIntervalRangesChanged()
{
    notifyOrHold (intervalRangesChangedPending, [] (Listener& l, const Mix& m) { l.mixIntervalRangesChanged (m); });
}

void Mix::notifyTimelineChanged()
{
    notifyOrHold (timelineChangedPending, [] (Listener& l, const Mix& m) { l.mixTimelineChanged (m); });
}

void Mix::startNotificationIgnoreState()
{
    clipsAddedOrRemovedPending = false;
    playRangesChangedPending = false;
    intervalsAddedOrRemovedPending = false;
    intervalRangesChangedPending = false;
    timelineChangedPending = false;
    batchActive = true;
}

void Mix::endNotificationIgnoreState()
{
    // Edits inside the ignore state (a removed tempo target, a moved interval) still need their
    // own notification: listeners such as the tempo markers hear only theirs.
    const auto intervals = std::exchange (intervalsAddedOrRemovedPending, false);
    const auto playRanges = std::exchange (playRangesChangedPending, false);
    const auto intervalRanges = std::exchange (intervalRangesChangedPending, false);
    const auto timeline = std::exchange (timelineChangedPending, false);
    // Dropped without a look, as the clip notification below goes out in any case.
    clipsAddedOrRemovedPending = false;

    batchActive = false;
    notifyClipsAddedOrRemoved();

    if (intervals)
        notifyIntervalsAddedOrRemoved();
    if (playRanges)
        notifyPlayRangesChanged();
    if (intervalRanges)
        notifyIntervalRangesChanged();
    if (timeline)
        notifyTimelineChanged();
}

//==============================================================================
void Mix::addSourceToPlaylist (const std::shared_ptr<musical::AnnotatedAudioFile>& song, bool notifyNow)
{
    if (song == nullptr)
        return;

    const juce::ScopedWriteLock writeLock (lock);
    playlist.add (song, notifyNow, false);
}

void Mix::removeSourceFromPlaylistIfUnused (const std::shared_ptr<musical::AnnotatedAudioFile>& song)
{
    if (song == nullptr)
        return;

    const juce::ScopedWriteLock writeLock (lock);

    // Songs are matched by pointer. A clip being removed must have left the sequence before this
    // call, or it counts as a user and keeps the song.
    for (const auto& clip : clipSequence.getClips())
        if (clip->getSource() == song)
            return;

    playlist.removeAllInstancesOf (*song);
}

//==============================================================================
void Mix::addInterval (std::unique_ptr<Interval> interval)
{
    // The structure reports back to this mix while it works; the batch turns those reports into
    // one call per kind, sent when the token goes out of scope.
    const ScopedBatchEditToken batch { *this };
    structure.addInterval (std::move (interval));
}

void Mix::consolidateIntervalSpansToAvoidOverlaps (const Interval& interval)
{
    const ScopedBatchEditToken batch { *this };

    // Adds no second call if the structure reported the change itself, because both set the same
    // flag.
    if (structure.consolidateIntervalSpansToAvoidOverlaps (interval))
        notifyIntervalsAddedOrRemoved();
}

void Mix::purgeParkedClips()
{
    std::vector<std::unique_ptr<Clip>> unobserved;
    for (auto& clip : parkedClips)
        if (clip->ownedListeners.isEmpty())
            unobserved.push_back (std::move (clip));
    // Moving a clip out left a null in its place: with the second of three unobserved, the list is
    // now A, null, C and becomes A, C.
    std::erase (parkedClips, nullptr);
    // Deleted once the list is consistent again, in case a clip's destructor reads it.
    unobserved.clear();
}
} // namespace kelvo::mix
