#pragma once

#include "engine/audio/Clip.h"
#include "engine/audio/FileCache.h"
#include "engine/core/CachedProperty.h"
#include "engine/core/OwnedListenerList.h"
#include "engine/core/PublishedBeatRange.h"
#include "engine/core/UndoContext.h"
#include "engine/core/Units.h"
#include "engine/library/AnnotatedAudioFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvo::mix
{
class Mix;

/** One song placed on the beat timeline of a mix: the live object behind one "MixClip" node.

    It holds the song (its source, shared with the library), the audio clip that says which
    seconds of the song's file play and on which beat grid, the file caches of the song's four
    stems, and the clip's settings as cached properties over its node. It relays changes to
    model listeners (the user interface's forwarders) and player listeners (the mix player's
    layers, always called with `playbackLock` held), and follows its audio clip's bounds, its
    node (a new "AudioClip" child after undo or redo) and its song.

    Everything runs on the message thread except the readers marked for the player: the
    atomic properties, `getRangeOnMixForRendering`, `getSourceForRendering`, `totalGaindB`, and
    what the player reads while it holds `playbackLock` (the audio clip and the stem caches).
    Whoever builds a clip owns it; the mix keeps its clips in its clip sequence.
*/
class Clip : private audio::Clip::Listener,
             private juce::ValueTree::Listener,
             private musical::AnnotatedAudioFile::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void mixClipChanged (Clip& clip) = 0;
    };

    /** The mix player's layers. Every call is made on the thread that changed the clip, with
        the clip's `playbackLock` held, so a layer rebuilds its state while the clip is not
        being rendered. */
    class PlayerListener
    {
    public:
        virtual ~PlayerListener() = default;
        virtual void mixClipRangeOnMixChanged (const Clip& clip, bool resetPlayers) = 0;
        virtual void mixClipMasterTempoChanged (const Clip& clip) = 0;
        virtual void mixClipAudioClipChanged (const Clip& clip) = 0;
        virtual void mixClipStemPlaybackChanged (const Clip& clip) = 0;
    };

    /** Builds the clip on `node` (a reference to it, not a copy) for `owningMix`, taking the
        next number of the mix's clip counter. Writes only "groupId" when the node lacks it,
        without undo, and tells nobody. With an "AudioClip" child it finds the song, the stem
        caches and builds the audio clip (see buildSourceFromState and the others). */
    Clip (const juce::ValueTree& node, Mix& owningMix);

    /** Tells nobody; deletes the owned listeners without calling them. */
    ~Clip() override;

    Clip (const Clip&) = delete;
    Clip& operator= (const Clip&) = delete;

    //==============================================================================
    /** "rangeOnMix" becomes (newStart, newStart + length), undoable; the same seconds of the
        song play at the new place. Moving to the current start writes nothing. */
    void moveRangeOnMix (units::Beats newStart);

    /** Writes "lane" (undoable) under the mix's lock held for writing. */
    void changeLane (int newLane);

    /** Trims or extends the clip at its start: the range on the mix and the start of the
        audio bounds move together, converted with the tempo of the local beat map; the end
        stays. Players are told with `resetPlayers` false. Without an audio clip, a beat map or
        a usable tempo, only the range on the mix changes. */
    void changePlayStart (units::Beats newStart);

    /** The same at the end; an end before the start gives the empty range (end, end). */
    void changePlayEnd (units::Beats newEnd);

    /** Calls mixClipChanged on every model listener. */
    void notifyClipChanged();

    /** "Clip lane: 0, [16, 48]", for the players' diagnostics. */
    juce::String info() const;

    /** The waveform's peak over `range` (seconds of the song's file), limited to the audio
        bounds unless `wholeSong`; scaled by the display gain factor with `applyGain`. 0
        without an audio clip, a file or its thumbnail. */
    float audioThumbnailPeakAmplitude (juce::Range<double> range, bool applyGain, bool wholeSong) const;

    /** Whether automatic gain matching applies to this clip by its own mode and its song. Any
        thread (reads atomics and the song's lock-free loudness). */
    bool isAutoGainEffective() const noexcept;

    /** The clip's gain in dB with the mix's automatic gain applied. The player calls it on the
        audio thread with `playbackLock` held. */
    float totalGaindB() const noexcept;

    /** (total gain + 60) / 60: −60 dB draws as 0, 0 dB as 1. */
    float displayGainFactor() const noexcept;

    //==============================================================================
    /** Puts another song into the clip (undoable as one replacement of the "AudioClip" node):
        the clip keeps its local grid, its range on the mix and its audio bounds. Empty puts no
        song in. Does nothing on a clip without an audio clip. */
    void replaceSourceFile (std::shared_ptr<musical::AnnotatedAudioFile> newSong);

    /** Exchanges the audio clip under `playbackLock` and tells the players; `newAudioClip`
        then holds the previous one, which the caller destroys. */
    void swapAudioClip (std::unique_ptr<audio::Clip>& newAudioClip);

    /** Writes the song's "SourceFile" and the grid's "LocalBeatMap" into the audio clip's
        node, without undo. */
    void initialiseAudioClipValueTreeAndLocalProperties (audio::Clip& clipToInitialise);

    /** The library's record of the song a "SourceFile" node names, else a light record built
        from the node; empty for an invalid node. */
    std::shared_ptr<musical::AnnotatedAudioFile> buildSourceFromState (const juce::ValueTree& sourceFileNode) const;

    /** A new audio clip around `audioClipNode` itself (nothing is written into it): the song's
        file when the song is a usable library record, the node's local grid (else the current
        source's grid), the clip's pitch offset. The caller listens to it. */
    std::unique_ptr<audio::Clip> buildAudioClipFromState (const juce::ValueTree& audioClipNode,
                                                          const std::shared_ptr<musical::AnnotatedAudioFile>& song) const;

    /** The four stem files of a song in stem order, or none unless all four are there and
        open. */
    std::vector<std::shared_ptr<audio::FileCache>> buildStemCachesFromSource (const musical::AnnotatedAudioFile& song) const;

    /** Stems sorted bass, drums, vocals, other; a stem without a type sorts last. */
    static std::vector<std::shared_ptr<musical::AnnotatedAudioFile>>
        sortedStems (std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> stems);

    //==============================================================================
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }
    void addPlayerListener (PlayerListener* listener) { playerListeners.add (listener); }
    void removePlayerListener (PlayerListener* listener) { playerListeners.remove (listener); }

    /** The range on the mix as one consistent pair, published on every change. Any thread. */
    juce::Range<units::Beats> getRangeOnMixForRendering() const noexcept;

    /** The song, for readers off the message thread: the pointer is exchanged only with
        `playbackLock` held, and the song stays alive while the reader holds that lock. */
    const musical::AnnotatedAudioFile* getSourceForRendering() const noexcept { return sourceForRendering.load(); }

    Mix& getMix() const noexcept { return mix; }
    const juce::ValueTree& getState() const noexcept { return state; }
    core::UndoContext* getUndoContext() const noexcept { return undoContext; }
    int getUniqueId() const noexcept { return uniqueId; }

    /** The song; message thread. */
    const std::shared_ptr<musical::AnnotatedAudioFile>& getSource() const noexcept { return source; }

    /** The audio clip, or null; the clip owns it. Message thread, or with `playbackLock`. */
    audio::Clip* getAudioClip() const noexcept { return audioClip.get(); }

    /** Empty or the four stems in stem order. Message thread, or with `playbackLock`. */
    const std::vector<std::shared_ptr<audio::FileCache>>& getStemCaches() const noexcept { return stemCaches; }

    /** The audio bounds in beats of the local grid. Message thread. */
    juce::Range<units::Beats> getAudioClipBoundsInBeats() const noexcept { return audioClipBoundsInBeats; }

    /** The local grid's tempo when the clip has an audio clip with a usable one. */
    std::optional<units::Tempo> localTempo() const;

private:
    void audioClipBoundsChanged (audio::Clip& changedClip) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void annotationStatusChanged() override {}
    void annotationStageChanged() override;
    void annotationProgressChanged() override {}
    void existsOnDiskChanged() override;

    void connectPropertyReactions();
    void publishRangeForRendering() noexcept;
    void recomputeAudioClipBoundsInBeats();
    void rebuildStemCachesAndTellPlayers();
    void openReappearedFile();
    void setSource (std::shared_ptr<musical::AnnotatedAudioFile> newSource);
    template <typename Call>
    void callPlayerListeners (Call&& call);
    juce::ValueTree makeSourceFileNode() const;

    juce::ListenerList<Listener> listeners;

public:
    /** Owns the change forwarders that the C interface registers; a removed clip that still
        has some is parked by the mix instead of deleted. */
    core::OwnedListenerList<Listener> ownedListeners { listeners };

private:
    juce::ListenerList<PlayerListener> playerListeners;
    Mix& mix;
    juce::ValueTree state;
    core::UndoContext* undoContext;
    const int uniqueId;
    std::shared_ptr<musical::AnnotatedAudioFile> source;
    std::unique_ptr<audio::Clip> audioClip;

public:
    /** The clip's settings. The atomic ones may be read on any thread; the others belong to
        the message thread (the player reads the range through getRangeOnMixForRendering). */
    core::CachedProperty<juce::Range<units::Beats>> rangeOnMix;
    core::AtomicCachedProperty<float> gain;
    core::AtomicCachedProperty<bool> muted;
    core::AtomicCachedProperty<int> autoGain;
    core::AtomicCachedProperty<int> lane;
    core::CachedProperty<int> groupId;
    core::AtomicCachedProperty<bool> masterTempoOn;
    core::CachedProperty<float> pitchOffset;
    core::CachedProperty<bool> playAtOriginalSpeed;
    core::AtomicCachedProperty<bool> stemModeEnabled;

private:
    std::vector<std::shared_ptr<audio::FileCache>> stemCaches;
    juce::Range<units::Beats> audioClipBoundsInBeats;

public:
    /** While set, a change of the audio bounds leaves the bounds in beats alone. */
    bool keepBoundsInBeats = false;

    /** Held by the player while it renders the clip and by the clip around every call to its
        player listeners and every exchange of what the player reads. */
    mutable std::mutex playbackLock;

    /** While set, a new "AudioClip" child does not rebuild the clip. */
    bool suppressAudioClipRebuild = false;

    /** The local grid as grid views reach it. Reads and edits run under `playbackLock`; an
        edit replaces the audio clip's grid with an edited copy, so the player never reads a
        grid half changed. The bounds in beats stay as they are. Any thread. */
    class LocalBeatMap final : public musical::BeatMapOwner
    {
    public:
        explicit LocalBeatMap (Clip& owningClip) noexcept : clip (owningClip) {}

        std::optional<musical::BeatMap> beatMapCopy() const override;
        bool editBeatMap (const std::function<void (musical::BeatMap&)>& edit) override;

        /** Replaces the grid, also when the audio clip has none; false without an audio clip. */
        bool assign (const musical::BeatMap& grid);

    private:
        Clip& clip;
    };

    LocalBeatMap localBeatMap { *this };

    /** Handed to the players with a range change: false while a trim, a split slice or a
        play-duration change runs, so players keep their position. */
    bool rangeChangeResetsPlayers = true;

private:
    std::atomic<const musical::AnnotatedAudioFile*> sourceForRendering { nullptr };

    // Written by the message thread, read whole by the renderer.
    core::PublishedBeatRange renderRange;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Clip)
};
} // namespace kelvo::mix
