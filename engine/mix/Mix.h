#pragma once

#include "engine/core/CachedProperty.h"
#include "engine/core/OwnedListenerList.h"
#include "engine/core/UndoContext.h"
#include "engine/core/Units.h"
#include "engine/library/Playlist.h"
#include "engine/mix/ClipSequence.h"
#include "engine/mix/ClipSplitSnapshot.h"
#include "engine/mix/ClipTransition.h"
#include "engine/mix/EffectBlockSequence.h"
#include "engine/mix/Lane.h"
#include "engine/mix/Structure.h"
#include "engine/mix/Timeline.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace kelvo::audio
{
class FileCachePool;
}

namespace kelvo::musical
{
class AnnotatedAudioFile;
class AudioFileLibrary;
} // namespace kelvo::musical

namespace kelvo::mix
{
class AudioExporter;
class Clip;

/** Destroys a mix's exporter. Defined beside the exporter in the playback layer, so that the
    mix model, which owns the exporter but never drives it, needs only its name. Accepts a
    default deleter, so an exporter made with std::make_unique can be handed to the mix. */
struct AudioExporterDeleter
{
    AudioExporterDeleter() noexcept = default;
    AudioExporterDeleter (std::default_delete<AudioExporter>) noexcept {}
    void operator() (AudioExporter* exporter) const noexcept;
};

/** The document of one mix: the root of its "Mix" state tree and the owner of its four lanes,
    its clips, tempo timeline, structure, effect blocks and the playlist of the songs it uses;
    its undo history; the lock that the player and the editors share; and the hub of its change
    notifications, which a batch collects into one call per kind.

    Threads. Every edit, undo, redo and notification runs on the message thread. The player
    reads the atomic settings, the lanes' "mute" and "solo", `anyLaneSoloed`, and the clips and
    effect blocks under `lock` held for reading; every change of the clip list, the block list,
    their order, a clip's lane and the playlist holds `lock` for writing. `lock` may be taken
    again by the thread that holds it for writing.
*/
class Mix : private Timeline::Listener,
            private Structure::Listener,
            public ClipTransition::MixLink
{
public:
    /** Observers of the mix; each call is given the mix. All have empty defaults. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void mixIntervalsAddedOrRemoved (const Mix&) {}
        virtual void mixIntervalRangesChanged (const Mix&) {}
        virtual void mixClipsAddedOrRemoved (const Mix&) {}
        virtual void mixClipPlayRangesChanged (const Mix&) {}
        virtual void mixTimelineChanged (const Mix&) {}
    };

    /** The base through which batch tokens are kept and deleted. */
    class ScopedToken
    {
    public:
        virtual ~ScopedToken() = default;
    };

    /** Collects the mix's notifications while it lives. Batches nest: only the outermost token
        owns the batch, and its destruction sends every collected notification once, in the
        order clips, intervals, play ranges, interval ranges, timeline. Message thread. */
    class ScopedBatchEditToken : public ScopedToken
    {
    public:
        explicit ScopedBatchEditToken (Mix& mixToBatch);
        ~ScopedBatchEditToken() override;

        ScopedBatchEditToken (const ScopedBatchEditToken&) = delete;
        ScopedBatchEditToken& operator= (const ScopedBatchEditToken&) = delete;

    private:
        Mix& mix;
        const bool owning;
    };

    /** Keeps the clip sequence in step with the "MixClips" node when clip nodes are added or
        removed from outside (undo, redo, direct edits). */
    class ClipSequenceValueTreeSync : public juce::ValueTree::Listener
    {
    public:
        ClipSequenceValueTreeSync (Mix& owningMix, const juce::ValueTree& mixClipsNode);
        ~ClipSequenceValueTreeSync() override;

        /** Builds a clip for every "MixClip" child, adds its song to the playlist and sorts;
            tells nobody. Children of other types are left alone. */
        void updateAll();

        void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
        void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int formerIndex) override;

        const juce::ValueTree& getTree() const noexcept { return tree; }

        /** While set, both reactions do nothing; set and restored around the mix's own edits. */
        bool suspended = false;

    private:
        bool isClipNode (const juce::ValueTree& parent, const juce::ValueTree& child) const;

        Mix& mix;
        juce::ValueTree tree;
    };

    /** A new mix on a fresh "Mix" tree with no properties and the children "MixClips",
        "Timeline", "Structure", "EffectBlocks". Both references outlive the mix. */
    Mix (const musical::AudioFileLibrary& library, audio::FileCachePool& fileCachePool);

    /** A mix on a stored "Mix" tree; missing children are added at the end, without undo. */
    Mix (const musical::AudioFileLibrary& library, audio::FileCachePool& fileCachePool, const juce::ValueTree& mixState);

    /** Tells nobody. */
    ~Mix() override;

    Mix (const Mix&) = delete;
    Mix& operator= (const Mix&) = delete;

    //==============================================================================
    /** The largest end among the clips and effect blocks; 0 for an empty mix. */
    units::Beats totalDurationInBeats() const;

    /** That end in seconds by the published tempo map, which leaves out targets without a
        usable tempo, so the result is always finite and matches the player. */
    units::Seconds totalDurationInSecs() const;

    //==============================================================================
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Each tells every listener at once, or marks the notification pending inside a batch. */
    void notifyClipsAddedOrRemoved();
    void notifyPlayRangesChanged() override;
    void notifyIntervalsAddedOrRemoved();
    void notifyIntervalRangesChanged();
    void notifyTimelineChanged();

    /** Connects the reactions of the settings and of the timeline and structure. The
        constructor calls it; later calls change nothing. */
    void addLocalCallbacks();

    //==============================================================================
    /** Adds a song that a clip plays to the used songs (once), under the write lock; with
        `notifyNow` the playlist tells its listeners at once. An empty song is ignored. */
    void addSourceToPlaylist (const std::shared_ptr<musical::AnnotatedAudioFile>& song, bool notifyNow);

    /** Drops a song from the used songs unless a clip of the sequence still plays it. */
    void removeSourceFromPlaylistIfUnused (const std::shared_ptr<musical::AnnotatedAudioFile>& song);

    //==============================================================================
    /** Stable-sorts the effect blocks, then the clips, under the write lock. */
    void sortClips();

    /** Takes ownership of a clip built for this mix: adds its song to the used songs, inserts
        it after every clip that starts at or before it and its node at the same index of
        "MixClips" (undoable), then notifies. */
    void addClip (std::unique_ptr<Clip> clip);

    /** Removes the clip at `index` of the clip sequence and its node (undoable); with
        `closeGap`, every later clip moves earlier by the removed clip's length. An index
        outside the sequence changes nothing. */
    void removeClip (size_t index, bool closeGap, bool notify);

    /** Makes `clip` play the part of `snapshot` that starts `offset` beats after its start and
        lasts `length` beats. Without a grid in the snapshot or an audio clip, only the range
        on the mix changes. */
    static void applySplitSlice (Clip& clip, const ClipSplitSnapshot& snapshot, units::Beats offset, units::Beats length);

    /** Gives the clip a new length on the mix and in the song (keeping the song's start, or
        its end, in place); later clips move by the change. Without a usable local grid only
        the range on the mix changes. */
    void changeClipPlayDuration (Clip& clip, units::Beats duration, bool keepSourceStart);

    /** Cuts or removes the other clips of `clip`'s lane that overlap it. */
    void consolidateClipRangesToAvoidOverlaps (const Clip& clip, bool unused = false);

    /** The structure's operations, inside a batch and with the mix's notification. */
    void addInterval (std::unique_ptr<Interval> interval);
    void consolidateIntervalSpansToAvoidOverlaps (const Interval& interval);

    //==============================================================================
    juce::ReadWriteLock& getMixLock() override { return lock; }

    /** Clips removed while the user interface still had forwarders on them. */
    const std::vector<std::unique_ptr<Clip>>& getParkedClips() const noexcept { return parkedClips; }

    /** Deletes the parked clips that own no listener any more. Message thread. */
    void purgeParkedClips();

    ClipSequenceValueTreeSync& getClipSync() noexcept { return *clipSync; }

private:
    Mix (const musical::AudioFileLibrary& library, audio::FileCachePool& fileCachePool, const juce::ValueTree& mixState,
         bool freshTree);

    static juce::ValueTree childFor (juce::ValueTree& mixState, const juce::Identifier& type, bool freshTree);

    void mixTimelineChanged (Timeline&) override { notifyTimelineChanged(); }
    void structureIntervalRangeOnMixChanged (Structure&) override { notifyIntervalRangesChanged(); }
    void structureIntervalsAddedOrRemoved (Structure&) override { notifyIntervalsAddedOrRemoved(); }

    template <typename Call>
    void notifyOrHold (bool& pendingFlag, Call&& call);

    /** Parks a clip that still has owned listeners, deletes it otherwise. */
    void disposeOfRemovedClip (std::unique_ptr<Clip> clip);

    juce::ListenerList<Listener> listeners;

public:
    /** Owns the change forwarders that the C interface registers; deleted with the mix. */
    core::OwnedListenerList<Listener> ownedListeners { listeners };

    const musical::AudioFileLibrary& library;
    audio::FileCachePool& fileCachePool;
    juce::ValueTree state;
    core::UndoContext undoContext;

    /** The settings. The atomic ones are read by the player on the audio thread; "numLanes",
        "defaultTransitionLength" and "defaultTransitionPresetId" are undoable. */
    core::AtomicCachedProperty<float> gaindB;
    core::AtomicCachedProperty<float> targetLufs;
    core::AtomicCachedProperty<bool> autoGain;
    core::AtomicCachedProperty<bool> limiterEnabled;
    core::CachedProperty<bool> intervalsEnabled;
    core::CachedProperty<bool> deckPairEnabled;
    core::CachedProperty<int> numLanes;
    core::CachedProperty<int> defaultTransitionLength;
    core::CachedProperty<juce::String> defaultTransitionPresetId;

    /** Re-entrant for its writer; the player takes it for reading with tryEnterRead. */
    juce::ReadWriteLock lock;

    /** Always four, whatever "numLanes" says. */
    std::array<Lane, 4> lanes;

    /** The songs that the clips play, each once. */
    Playlist playlist;

    Timeline timeline;
    Structure structure;
    ClipSequence clipSequence;
    EffectBlockSequence effectBlocks;

    /** Built by the C interface's export preparation; the mix only owns it. */
    std::unique_ptr<AudioExporter, AudioExporterDeleter> exporter;

private:
    std::vector<std::unique_ptr<Clip>> parkedClips;

public:
    /** Every clip built for this mix takes the next number as its unique id. */
    int clipCounter = 0;

    /** True when a lane has "solo" on; kept by the lanes, read by the player. */
    std::atomic<bool> anyLaneSoloed { false };

private:
    std::unique_ptr<ClipSequenceValueTreeSync> clipSync;

    bool clipsAddedOrRemovedPending = false;
    bool playRangesChangedPending = false;
    bool intervalsAddedOrRemovedPending = false;
    bool intervalRangesChangedPending = false;
    bool timelineChangedPending = false;
    bool localCallbacksConnected = false;

public:
    /** A batch of notifications is open (see ScopedBatchEditToken). The C interface's
        notification-ignore calls set and clear it directly. */
    bool batchActive = false;

    /** Clears the pending notifications and opens a batch without a token. */
    void startNotificationIgnoreState();

    /** Closes such a batch and sends mixClipsAddedOrRemoved, then each other notification
        that waited meanwhile, once, in batch order. */
    void endNotificationIgnoreState();

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Mix)
};
} // namespace kelvo::mix
