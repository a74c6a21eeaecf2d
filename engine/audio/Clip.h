#pragma once

#include "engine/audio/BeatMapInterface.h"
#include "engine/audio/FileCache.h"
#include "engine/core/CachedProperty.h"
#include "engine/core/UndoContext.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace kelvo::audio
{
/** The audio side of something that plays a section of one file: the shared file, the
    section as a time range in seconds of the file ("bounds", kept undoably in a state tree of
    type "AudioClip"), the file's beat grid, a loop range, a pitch offset, and the playhead
    position that a player reports back.

    Threads: bounds, listeners, the loop and the tree belong to the message thread (player
    listeners are called on the thread that changes the bounds, holding the player lock when
    the owner gave one). The pitch offset and the playhead position are atomics for the audio
    thread. */
class Clip
{
public:
    /** "AudioClip", the type of the clip's state tree. */
    static const juce::Identifier ID;

    /** Model observers (the mix clip). */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void audioClipBoundsChanged (Clip& clip) = 0;
    };

    /** The players of the clip. */
    struct PlayerListener
    {
        virtual ~PlayerListener() = default;
        virtual void audioClipBoundsChanged (Clip& clip, bool syncPhase) = 0;
        virtual void audioClipNeedsPhaseSync (Clip& clip) = 0;
    };

    /** A clip with a new state tree that holds the given bounds (written without undo).
        The file cache may be empty: the clip then has nothing to play. */
    Clip (std::shared_ptr<FileCache> fileCache, juce::Range<double> bounds,
          std::unique_ptr<BeatMapInterface> beatMap, core::UndoContext* undoContext);

    /** A clip over an existing "AudioClip" node (kept, not copied): its bounds are read from
        the node, (0, 0) when absent, and nothing is written into it. */
    Clip (const juce::ValueTree& existingState, std::shared_ptr<FileCache> fileCache,
          std::unique_ptr<BeatMapInterface> beatMap, core::UndoContext* undoContext);

    /** Tells no listener. */
    ~Clip();

    Clip (const Clip&) = delete;
    Clip& operator= (const Clip&) = delete;

    /** Sets the bounds (undoably while the undo context records) and tells the model
        listeners, then the players with the given syncPhase; they are told also when the
        bounds did not change. Undo, redo and other writes of the property tell them too,
        players with syncPhase true. Message thread. */
    void changeBounds (juce::Range<double> newBounds, bool syncPhase);

    /** Asks every player to realign its phase. Message thread. */
    void signalPhaseSync();

    juce::Range<double> getBounds() const noexcept { return bounds.get(); }

    /** The bounds as the players were last told them: written under the player lock just
        before they are told, so a loader thread assigning a player with that lock held reads
        them while the message thread changes the bounds. With the player lock held, or on the
        message thread. */
    juce::Range<double> getBoundsForPlayers() const noexcept { return boundsForPlayers; }
    const juce::ValueTree& getState() const noexcept { return state; }
    const std::shared_ptr<FileCache>& getFileCache() const noexcept { return fileCache; }

    /** The beat grid, or null; owned by the clip. The audio thread may read it. */
    const BeatMapInterface* getBeatMap() const noexcept { return beatMap.get(); }

    /** Replaces the beat grid. Only while no player can be reading the old one (the owner
        holds the lock its players render under). */
    void setBeatMap (std::unique_ptr<BeatMapInterface> newBeatMap) { beatMap = std::move (newBeatMap); }

    /** In semitones. Any thread. */
    float getPitchOffset() const noexcept { return pitchOffset.load (std::memory_order_relaxed); }
    void setPitchOffset (float semitones) noexcept { pitchOffset.store (semitones, std::memory_order_relaxed); }

    /** A section of the file in seconds that players may loop, and whether they do. Message
        thread; players copy them when they are assigned. */
    juce::Range<double> getLoopRange() const noexcept { return loopRange; }
    bool isLoopEnabled() const noexcept { return loopEnabled; }
    void setLoop (juce::Range<double> range, bool enabled) noexcept
    {
        loopRange = range;
        loopEnabled = enabled;
    }

    /** The reporting player's position in the file in seconds; −1 with no player. Any thread. */
    float getPlayheadPositionInSecs() const noexcept { return playheadPositionInSecs.load (std::memory_order_relaxed); }
    void setPlayheadPositionInSecs (float seconds) noexcept
    {
        playheadPositionInSecs.store (seconds, std::memory_order_relaxed);
    }

    /** Listeners may remove themselves or others while they are being called. Message thread. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The lock under which the owner assigns and renders the clip's players, or null. Player
        listeners are then called holding it, so a bounds change never meets a player that a
        loader thread is assigning; nobody may hold it while changing the bounds. Set before
        the first player is added. */
    void setPlayerLock (std::mutex* lock) noexcept { playerLock = lock; }

    /** Adds a player once; removing one that is not there does nothing. Message thread, or
        with the player lock held. */
    void addPlayerListener (PlayerListener* listener) { playerListeners.add (listener); }
    void removePlayerListener (PlayerListener* listener) { playerListeners.remove (listener); }
    int getNumPlayerListeners() const noexcept { return playerListeners.size(); }

private:
    void connectBoundsChangeCallbacks();
    void tellListeners (bool syncPhase);
    /** Runs the call holding the player lock, if there is one. */
    template <typename Call>
    void callPlayerListeners (Call&& call);

    std::shared_ptr<FileCache> fileCache;
    juce::ValueTree state;
    core::UndoContext* undoContext;
    core::CachedProperty<juce::Range<double>> bounds;
    juce::Range<double> boundsForPlayers;
    std::atomic<float> pitchOffset { 0.0f };
    juce::Range<double> loopRange;
    bool loopEnabled = false;
    juce::ListenerList<Listener> listeners;
    std::unique_ptr<BeatMapInterface> beatMap;
    juce::ListenerList<PlayerListener> playerListeners;
    std::mutex* playerLock = nullptr;
    std::atomic<float> playheadPositionInSecs { -1.0f };
    bool boundsNotificationsSuspended = false;
};
} // namespace kelvo::audio
