#pragma once

#include "engine/audio/ClipPlayer.h"
#include "engine/audio/VolumeTracker.h"
#include "engine/core/Units.h"
#include "engine/mix/Clip.h"
#include "engine/mix/ClipSequence.h"
#include "engine/mix/EffectBlockSequence.h"
#include "engine/playback/EffectBlockBusProcessor.h"
#include "engine/core/PlayheadTransport.h"
#include "engine/playback/Progress.h"
#include "engine/playback/SingleProducerQueue.h"
#include "engine/playback/TaskThread.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvo::mix
{
class Mix;

/** Turns a mix's clip sequence into a fixed pool of 16 playing layers and its effect blocks
    into 8 effect buses, and renders both into the mix player's blocks.

    Loading a clip (assigning its audio, building its stretcher) is too slow for the audio
    thread, so a loader thread prepares the clips just ahead of the playhead every 250 ms and
    hands ready layers over through a lock-free queue; the render thread activates them when
    their clip comes into range and retires them through a second queue when it has ended.

    Threads and locks, always taken in this order: the mix's lock, `loaderMutex`, a clip's
    `playbackLock`, a transition's `effectsMutex`.
    - The device player's render thread never loads or unloads a layer, never waits for
      `loaderMutex` and only tries the other locks: a layer whose clip is busy, or a bus whose
      transition is busy, sits the block out; a bus switch that finds a transition busy waits
      a block. Where a layer must be loaded it wakes the loader for an immediate pass.
    - The offline player (export) has no loader thread: its render thread loads, unloads and
      waits for every lock, so an export has no gaps.
    - The loader thread runs each pass under the mix's read lock and `loaderMutex`; loading and
      unloading a layer hold the clip's `playbackLock`, so the clip's callbacks (message thread,
      under the same lock) never meet a half-loaded layer.
    - The message thread assigns sequences (with the mix player's processing guard held and the
      loader stopped) and is told of removed clips and blocks with the mix's write lock held.
*/
class ClipSequencePlayer : private ClipSequence::PlayerListener, private EffectBlockSequence::PlayerListener
{
public:
    static constexpr size_t numLayers = 16;
    static constexpr size_t numBuses = 8;
    static constexpr size_t numLanes = 4;
    static constexpr size_t queueCapacity = 31;
    static constexpr std::chrono::milliseconds loaderInterval { 250 };

    using BeatRange = juce::Range<units::Beats>;

    //==============================================================================
    /** One clip player (plus four stem players when the clip plays its stems) rendering one
        clip into its own buffer: 5 groups of the channel count, group 0 the clip and groups 1
        to 4 the stems.

        A layer is free, loaded, active, or travelling in one of the two queues; its clip's
        callbacks reach it on the message thread with the clip's `playbackLock` held, which the
        renderer holds too while it renders the layer. */
    class Layer : private Clip::PlayerListener
    {
    public:
        Layer (size_t layerIndex, const playhead::Interval<units::Beats>* syncSource, bool offline);
        ~Layer() override;

        Layer (const Layer&) = delete;
        Layer& operator= (const Layer&) = delete;

        /** Sizes the buffer and re-prepares the players. Caller holds the clip's lock when the
            layer has a clip. */
        void prepare (const juce::dsp::ProcessSpec& spec);

        /** Takes `clipToLoad` (its audio clip, stem players, stem mode) and joins its player
            listeners, holding its `playbackLock`. Never on the device render thread. */
        void load (Clip& clipToLoad);

        /** Leaves the clip, drops the bus, releases the audio and the stem players, holding the
            clip's `playbackLock`. Nothing without a clip. Never on the device render thread. */
        void unload();

        /** The clip's range on the mix becomes the play and stop cues of every player; with
            `resync` the players restart their transports and realign their phase. Caller holds
            the clip's lock. */
        void updatePlayAndStopCues (bool resync);

        /** Every player follows this tempo. Caller holds the clip's lock. */
        void setSyncTempo (units::Tempo tempo);

        /** Removes every player's cues, so that it renders nothing. Caller holds the lock. */
        void removeCues();

        /** Players in render order: the clip player, then the stem players. */
        template <typename Function>
        void forEachPlayer (Function&& function)
        {
            function (clipPlayer);
            for (auto& stemPlayer : stemPlayers)
                function (*stemPlayer);
        }

        const size_t index;

        /** The effect bus this layer feeds, or null for its lane. Render thread (or the threads
            that exclude it). */
        EffectBlockBusProcessor* bus = nullptr;

        /** The loaded clip, or null. Written by whoever loads or unloads the layer. */
        Clip* getClip() const noexcept { return clip; }

        juce::AudioBuffer<float> buffer;
        audio::ClipPlayer clipPlayer;
        std::vector<std::unique_ptr<audio::ClipPlayer>> stemPlayers;
        std::atomic<bool> stemMode { false };

        /** Per-block notes of the renderer (render thread only): the layer's stop cue lies
            within the block; the layer must not be heard this block. */
        bool stopCueReached = false;
        bool sitsOut = false;

    private:
        void mixClipRangeOnMixChanged (const Clip& changed, bool resetPlayers) override;
        void mixClipMasterTempoChanged (const Clip& changed) override;
        void mixClipAudioClipChanged (const Clip& changed) override;
        void mixClipStemPlaybackChanged (const Clip& changed) override;

        void configure (audio::ClipPlayer& player) const;
        void setCues (audio::ClipPlayer& player, BeatRange range, bool resync) const;
        void rebuildStemPlayers();
        static bool stemsPlayable (const Clip& clip);

        Clip* clip = nullptr;
        const playhead::Interval<units::Beats>* const syncSource;
        const bool offline;
    };

    //==============================================================================
    /** A list of pointers with 16 places inline: it allocates only when it grows beyond. */
    template <typename T>
    class SmallPointerList
    {
    public:
        void add (T* item)
        {
            if (count < inlineItems.size())
            {
                inlineItems[count++] = item;
                return;
            }

            if (count == inlineItems.size())
                overflow.assign (inlineItems.begin(), inlineItems.end());

            overflow.push_back (item);
            ++count;
        }

        bool contains (const T* item) const noexcept
        {
            for (size_t i = 0; i < count; ++i)
                if ((*this)[i] == item)
                    return true;

            return false;
        }

        size_t size() const noexcept { return count; }
        bool empty() const noexcept { return count == 0; }
        T* operator[] (size_t i) const noexcept { return count <= inlineItems.size() ? inlineItems[i] : overflow[i]; }

    private:
        std::array<T*, 16> inlineItems {};
        std::vector<T*> overflow;
        size_t count = 0;
    };

    using ClipList = SmallPointerList<Clip>;

    //==============================================================================
    /** `syncInput` is the mix player's beat interval, the sequence transport's input; it must
        outlive this player. */
    ClipSequencePlayer (bool offline, const playhead::Interval<units::Beats>& syncInput);

    /** Stops the loader, leaves both sequences, unloads every layer. */
    ~ClipSequencePlayer() override;

    ClipSequencePlayer (const ClipSequencePlayer&) = delete;
    ClipSequencePlayer& operator= (const ClipSequencePlayer&) = delete;

    /** Sample rate, largest block, channels: prepares the 16 layers and the 8 buses. Holds
        `loaderMutex` (a loader pass may be running) and each clip's and transition's lock.
        Never while a block renders (the mix player holds its guard). May allocate. */
    void prepare (const juce::dsp::ProcessSpec& newSpec);
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

    /** The device's stop: clears every layer's players and every bus's processors (placed at
        the current position). Same locks and threads as prepare. */
    void reset();

    /** Makes every layer free, then serves `sequence` (or nothing): activates the clips at the
        current position and, unless offline, starts the loader. Message thread (export thread
        for the offline player), with the mix player's processing guard held. */
    void assignClips (const ClipSequence* sequence);

    /** Frees every bus, then serves `sequence` (or nothing) from the current position. Same
        threads and guard as assignClips. */
    void assignEffects (const EffectBlockSequence* sequence);

    /** Brings the layers for a block into play: takes what the loader prepared, retires what a
        jump left behind, activates loaded layers and loads what is missing (or wakes the loader
        for it on the device). Render thread, under the mix's read lock. */
    void activateLayersAt (BeatRange range, bool jumped);

    /** Decides which transition each bus serves and which layers feed it. Render thread,
        under the mix's read lock. */
    void activateBusesAt (BeatRange range, bool jumped);

    /** Unloads the bus and detaches its layers. Returns false, changing nothing, when the
        device render thread finds the transition busy (it retries next block). */
    bool deactivateBus (EffectBlockBusProcessor& bus);

    /** The playable clips of the sequence that touch the range (a clip counts from 10 ms
        before its start), in sequence order. Under the mix's read lock. On the device render
        thread a clip whose lock is busy counts as playable; elsewhere the lock is waited for. */
    ClipList playableClipsInRange (BeatRange range) const;

    /** Activates the loaded layer of `clip`, or returns null when none is loaded (or, on the
        device, when the clip is busy). Render thread. */
    Layer* activateNewLoadedLayer (Clip& clip);

    /** One pass of the loader: unloads retired layers, refreshes the used songs' presence on
        disk and loads the clips just ahead of the playhead. The loader thread runs it every
        250 ms; tests may call it on any thread but the render thread. */
    void loaderPass();

    //==============================================================================
    // Rendering (render thread, under the mix's read lock).

    struct BlockContext
    {
        BeatRange range;
        units::Tempo tempo;
    };

    /** Activates the layers and buses of the block, clears the bus buffers, mixes every active
        layer into `output` or its bus, renders the buses, retires finished layers and frees
        buses whose transition has ended. `output` has been cleared. */
    void renderBlock (juce::dsp::AudioBlock<float>& output, const BlockContext& context, bool jumped);

    /** The idle step while the player is stopped: takes what the loader prepared and retires
        loaded layers that are no longer near the position hint. */
    void idleBlock();

    /** Mixes one active layer (gain, auto gain, muted clip, lane or bus). */
    void mixLayer (Layer& layer, juce::dsp::AudioBlock<float>& output, const BlockContext& context);

    /** Applies a bus's transition in pieces that follow the transition's range and adds the
        result to its lane. */
    void renderBus (EffectBlockBusProcessor& bus, juce::dsp::AudioBlock<float>& output, const BlockContext& context);

    /** The clip's gain in dB with the mix's automatic gain, for the song given. Any thread. */
    static float layerGaindB (const Clip& clip, const Mix& mix, const musical::AnnotatedAudioFile* song) noexcept;

    /** Whether a lane is heard: lanes outside 0 to 3 never are. Any thread. */
    static bool isLaneAudible (const Mix& mix, int lane) noexcept;

    //==============================================================================
    const bool offline;

    /** Beats to beats, following its input; play cue 0, stop cue the automatic stop. Render
        thread (and the threads that exclude it). */
    playhead::BeatTransport sequenceTransport;

    /** The tempo of the block being rendered. */
    std::atomic<double> tempo { 120.0 };

    /** Where the loader looks while the player is idle. Any thread. */
    std::atomic<double> nextPlayheadPositionHint { 0.0 };

    /** Set while the mix player renders blocks. */
    std::atomic<bool> rendering { false };

    /** Lanes 0 to 3, left then right: lane n uses 2n and 2n + 1. Written by the device render
        thread (never by the offline player); read on any thread. */
    std::array<audio::VolumeTracker, 2 * numLanes> laneMeters;

    /** Publishes the end of the sequence transport's output for the loader. Render thread. */
    void publishPlayhead() noexcept { publishedPlayhead.store (sequenceTransport.outer.end.count()); }

    const ClipSequence* getClipSequence() const noexcept { return clipSequence.load(); }
    const EffectBlockSequence* getEffectBlockSequence() const noexcept { return effectBlockSequence; }
    Layer& getLayer (size_t i) noexcept { return *layers[i]; }
    EffectBlockBusProcessor& getBus (size_t i) noexcept { return buses[i]; }
    const std::vector<Layer*>& getActiveLayers() const noexcept { return activeLayers; }
    const std::vector<Layer*>& getLoadedLayers() const noexcept { return loadedLayers; }
    const std::vector<Layer*>& getFreeLayers() const noexcept { return freeLayers; }
    bool isLoaderRunning() const noexcept { return loader.isRunning(); }

    /** For each layer, in how many of the free, queued, loaded and active places it sits (1
        when all is well). Only while no other thread uses the player (tests, diagnostics). */
    std::array<int, numLayers> countLayerPlaces();

    /** Marks the calling thread as the device render thread while it lives. */
    class DeviceRenderScope
    {
    public:
        DeviceRenderScope() noexcept;
        ~DeviceRenderScope();
    };

    /** Whether the calling thread renders the device player now. */
    static bool isDeviceRenderThread() noexcept;

    /** Layers loaded or unloaded on a device render thread since start: must stay 0. */
    static int getLoadsOnDeviceRenderThread() noexcept;

private:
    friend class Layer;

    enum class Caller
    {
        deviceRender, // tries locks, never loads
        mayWait       // the offline render thread, the message thread with the guard held
    };

    Caller renderCaller() const noexcept { return offline ? Caller::mayWait : Caller::deviceRender; }

    void clipRemovedFromSequence (const ClipSequence& sequence, const Clip& clip) override;
    void blockRemovedFromSequence (const EffectBlockSequence& sequence, const ClipTransition& transition) override;

    void activateLayers (BeatRange range, bool jumped, Caller caller);
    void activateBuses (BeatRange range, bool jumped, Caller caller);
    bool deactivateBus (EffectBlockBusProcessor& bus, Caller caller);
    ClipList playableClips (BeatRange range, Caller caller) const;
    Layer* activateLoadedLayer (Clip& clip, Caller caller);
    void loadClipsOnThisThread (const ClipList& toLoad, Caller caller);
    void takeLoadedLayers();
    void moveUnloadQueueToFree();
    void retireToUnloadQueue (Layer& layer) noexcept;
    void unloadAllLayers();
    bool unloadLayersIf (std::vector<Layer*>& list, const Clip& clip);
    bool unloadLayerInQueue (moodycamel::ReaderWriterQueue<Layer*>& queue, const Clip& clip);

    bool resetBus (EffectBlockBusProcessor& bus, const effect::Progress& progress, Caller caller);
    bool loadBus (EffectBlockBusProcessor& bus, const ClipTransition& transition, const effect::Progress* resetAt,
                  Caller caller);
    void applyPendingBusReset (EffectBlockBusProcessor& bus) noexcept;
    /** Calls `onLayer` for every layer under its clip's lock and `onBus` for every bus under
        its transition's mutex. The caller holds `loaderMutex`. */
    template <typename LayerFunction, typename BusFunction>
    void forEveryLayerAndBusLocked (LayerFunction&& onLayer, BusFunction&& onBus);
    void processBusPiece (EffectBlockBusProcessor& bus, const ClipTransition& transition, size_t start, size_t length,
                          const effect::Progress& progress) noexcept;
    void feedLaneMeters (int lane, const juce::AudioBuffer<float>& source, int numSamples) noexcept;

    static bool isPlayable (const Clip& clip) noexcept;
    static bool touches (BeatRange clipRange, BeatRange range, units::Tempo tempo) noexcept;

    juce::dsp::ProcessSpec spec { 44100.0, 64, 2 };
    std::atomic<const ClipSequence*> clipSequence { nullptr };
    const EffectBlockSequence* effectBlockSequence = nullptr;
    juce::ReadWriteLock* effectsListLock = nullptr;
    const playhead::Interval<units::Beats>& syncInput;

    std::array<std::unique_ptr<Layer>, numLayers> layers;
    std::array<EffectBlockBusProcessor, numBuses> buses;
    std::array<std::optional<effect::Progress>, numBuses> pendingBusResets;

    moodycamel::ReaderWriterQueue<Layer*> unloadQueue { queueCapacity };
    moodycamel::ReaderWriterQueue<Layer*> loadedQueue { queueCapacity };
    std::vector<Layer*> freeLayers;
    std::vector<Layer*> loadedLayers;
    std::vector<Layer*> activeLayers;

    std::atomic<double> publishedPlayhead { 0.0 };

    TaskThread loader;
    std::mutex loaderMutex;
};
} // namespace kelvo::mix
