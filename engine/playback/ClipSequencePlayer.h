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
#include <condition_variable>
#include <functional>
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
    The buses' effect processors travel the same way: the loader builds and prepares a
    `BusEffectSet` for each transition ahead, the render thread installs it in the bus that
    takes the transition and sends it back with the bus's former processors to be freed. A
    bus whose set is not there in time renders bypassed (and says so in the trace) until it is.

    Threads and locks. `loaderMutex` is taken before the mix's lock by the loader and by
    nothing that holds the mix's lock while a loader runs; after the mix's lock come a clip's
    `playbackLock`, then a transition's `effectsMutex`.
    - The device player's render thread never loads or unloads a layer, never builds or frees
      a processor, never waits for `loaderMutex` and only tries the other locks: a layer whose
      clip is busy, or a bus whose transition is busy, sits the block out; a bus switch that
      finds a transition busy waits a block. Where a layer must be loaded it wakes the loader
      for an immediate pass.
    - Render workers: the layers' own renders (each under its clip's `playbackLock`) run side
      by side on a few worker threads and the render thread, which waits for them before it
      sums the layers in their order, so the result is the same to the bit as rendering them
      one after another. Everything else stays on the render thread. The device player's
      workers are made when it is prepared (one per core, the device thread among them, up to
      the layer count); they render as the device thread does, trying every lock, and the
      device thread renders every layer that no worker has begun by the time it is free, so
      with one core, or workers that wake late, it renders what is left itself. The offline
      player renders a block or a run of blocks at a time on its workers.
    - The offline player (export) has no loader thread: its render thread loads, unloads,
      builds and waits for every lock, so an export has no gaps.
    - The loader thread holds `loaderMutex` for a pass and the mix's read lock only to decide
      and to hand over: each clip is loaded outside it, so that an edit waiting for the write
      lock never makes the device skip blocks while a file is read. A clip removed meanwhile
      waits for its load to end and unloads the layer itself. Loading and unloading a layer
      hold the clip's `playbackLock`, so the clip's callbacks (message thread, under the same
      lock) never meet a half-loaded layer.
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
    /** One clip (or its four stems) rendered into a buffer of its own; see
        ClipSequencePlayerLayer.h. */
    class Layer;

    /** Worker threads for the layers' renders; see ClipSequencePlayerRenderPool.h. */
    class RenderPool;

    //==============================================================================
    /** A list of up to `capacity` pointers in place, so that the render thread never
        allocates for it: an item beyond is dropped, and add() says so. */
    template <typename T, size_t capacity = numLayers>
    class SmallPointerList
    {
    public:
        static constexpr size_t maximumSize = capacity;

        bool add (T* item) noexcept
        {
            if (count == items.size())
                return false;

            items[count++] = item;
            return true;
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
        T* operator[] (size_t i) const noexcept { return items[i]; }

    private:
        std::array<T*, capacity> items {};
        size_t count = 0;
    };

    /** Room for four times as many clips as layers: a range that holds more than 16 playable
        clips is refused whole (and logged with its count), so the count stays exact far
        beyond that. */
    using ClipList = SmallPointerList<Clip, 4 * numLayers>;

    /** The transitions that concern a block: twice as many as there are buses, so that every
        bus's transition and the ones about to start fit. */
    using TransitionList = SmallPointerList<const ClipTransition, 2 * numBuses>;
    static_assert (ClipList::maximumSize > numLayers && TransitionList::maximumSize > numBuses,
                   "a block's lists hold more than the layers and buses that can play it");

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

    /** From the next block on, the layers of a block whose songs differ render side by side on
        `numWorkers` threads beside the render thread (0 renders them all on the render thread;
        at most one less than the layers). The result is the same to the bit either way. The
        offline player has none until asked; the device player, unless asked, gets one per
        core less one when it is first prepared. Same threads and guard as prepare. */
    void setRenderWorkers (int numWorkers);
    int getRenderWorkers() const noexcept;

    /** Render tasks (the layers of one song make one) that the workers ran, and that the
        render thread ran itself while there were workers: it takes each task that no worker
        has begun by the time it is free. Any thread. */
    struct WorkerShare
    {
        uint64_t onWorkers = 0;
        uint64_t onRenderThread = 0;
    };
    WorkerShare getWorkerShare() const noexcept;

    /** The cores this process may run on. Any thread. */
    static int availableCores() noexcept;

    /** Whether the clips loaded from now on stretch with the stretcher's short window: the
        device player's do, the export's do not (see Layer::configure). Benches and tests
        compare the two. Same threads and guard as prepare. */
    void setShortStretchWindow (bool shortWindow);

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

    /** Decides which transition each bus serves and which layers feed it, installing the
        effect sets the loader prepared. Render thread, under the mix's read lock. */
    void activateBusesAt (BeatRange range, bool jumped);

    /** Unloads the bus and detaches its layers. Returns false, changing nothing, when the
        device render thread finds the transition busy (it retries next block). */
    bool deactivateBus (EffectBlockBusProcessor& bus);

    /** The playable clips of the sequence that touch the range (a clip counts from 10 ms
        before its start), in sequence order. Under the mix's read lock. On the device render
        thread and the loader a clip whose lock is busy counts as playable; elsewhere the lock
        is waited for. */
    ClipList playableClipsInRange (BeatRange range) const;

    /** Activates the loaded layer of `clip`, or returns null when none is loaded (or, on the
        device, when the clip is busy). Render thread. */
    Layer* activateNewLoadedLayer (Clip& clip);

    /** One pass of the loader: unloads retired layers, refreshes the used songs' presence on
        disk, loads the clips just ahead of the playhead and builds the effect sets of the
        transitions ahead (and of any bus that waits for one). The loader thread runs it every
        250 ms; tests may call it on any thread but the render thread. */
    void loaderPass();

    /** Test seam: called by a loader pass just before it loads a clip, outside the mix's lock.
        Set while no loader runs. */
    std::function<void (const Clip&)> beforeLoaderLoadsClip;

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

    //==============================================================================
    // Rendering in runs (the offline player with render workers; render thread, under the
    // mix's read lock). A run is a stretch of blocks during which no layer starts and no jump
    // happens: each layer then renders all its blocks of the run at once, side by side with
    // the others, which keeps the workers busy for far longer than one block's renders would.
    // A run's blocks, finished in order, give the same samples as renderBlock block by block.

    /** The most blocks in a run. */
    static constexpr size_t maximumRunLength = 64;

    /** Whether blocks render in runs: an offline player with render workers. */
    bool rendersInRuns() const noexcept { return offline && renderPool != nullptr; }

    /** Adds a block to the run: activates its layers (only in a run's first block) and notes
        which reach their stop cue in it, leaving the renders, the buses and the sums to
        renderRun and finishRunBlock. Returns false, changing nothing, when the block cannot
        join a run under way (it jumps, a layer would start, the run or the layers' buffers
        are full); the caller then finishes the run and adds the block again, to a new run,
        which it always joins. `output` has been cleared and stays valid until the block is
        finished. */
    bool addBlockToRun (juce::dsp::AudioBlock<float> output, const BlockContext& context, bool jumped);

    size_t getRunLength() const noexcept { return runLength; }

    /** Renders every layer of the run through each of the run's blocks it plays in, the
        layers side by side on the render workers. */
    void renderRun() noexcept;

    /** Finishes the run's next block as renderBlock does after its renders: routes the buses,
        sums the layers in their order, renders the buses, retires the layers that ended and
        frees the buses whose transition has. After its last block the run is empty. */
    void finishRunBlock();

    /** Applies a bus's transition in pieces that follow the transition's range (or, while
        the bus waits for its processors, passes its clips through) and adds the result to its
        lane. */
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

    /** Publishes a seek's target for the loader, so that it loads and prepares there before
        the next block has moved the playhead. Message thread, with the processing guard. */
    void publishSeek (units::Beats position) noexcept { publishedPlayhead.store (position.count()); }

    const ClipSequence* getClipSequence() const noexcept { return clipSequence.load(); }
    const EffectBlockSequence* getEffectBlockSequence() const noexcept { return effectBlockSequence; }
    Layer& getLayer (size_t i) noexcept { return *layers[i]; }
    EffectBlockBusProcessor& getBus (size_t i) noexcept { return buses[i]; }
    const std::vector<Layer*>& getActiveLayers() const noexcept { return activeLayers; }
    const std::vector<Layer*>& getLoadedLayers() const noexcept { return loadedLayers; }
    const std::vector<Layer*>& getFreeLayers() const noexcept { return freeLayers; }
    bool isLoaderRunning() const noexcept { return loader.isRunning(); }

    /** Stops the loader thread until the next assignClips; the caller then runs loaderPass
        itself (tests that need each pass at a known moment). Message thread. */
    void stopLoader() { loader.stop(); }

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
    /** A clip counts from this long before its start: its players fade in over it. */
    static constexpr double leadInSeconds = 0.01;

    static units::Beats secondsToBeats (double seconds, double beatsPerMinute) noexcept;

    void prepareLayersAndBuses (const juce::dsp::ProcessSpec& newSpec);

    /** Counts (and asserts against) a load or unload on the device render thread. */
    static void noteLoadOrUnload() noexcept;

    enum class Caller
    {
        deviceRender, // tries locks, never loads
        loader,       // tries clip locks in its look-ahead, so that it never queues behind a render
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

    // Effect sets (see BusEffectSet).
    void takePreparedEffects() noexcept;
    BusEffectSet* takeReadyEffectsFor (const ClipTransition& transition) noexcept;
    void retireEffects (BusEffectSet& set) noexcept;
    void installWaitingEffects (Caller caller) noexcept;
    void dropReadyEffectsOutside (BeatRange keep) noexcept;
    void publishBusState (EffectBlockBusProcessor& bus) noexcept;
    void prepareEffectSets (const EffectBlockSequence& sequence);
    void clearEffectSets();
    void purgeEffectsOf (const ClipTransition& transition) noexcept;

    // Loader pass parts.
    void loadOneClipOutsideTheLock (Layer& layer, Clip& clip, const Mix& mix);
    bool clipIsInSequence (const Clip& clip) const noexcept;
    /** Calls `onLayer` for every layer under its clip's lock and `onBus` for every bus under
        its transition's mutex. The caller holds `loaderMutex`. */
    template <typename LayerFunction, typename BusFunction>
    void forEveryLayerAndBusLocked (LayerFunction&& onLayer, BusFunction&& onBus);
    void processBusPiece (EffectBlockBusProcessor& bus, const ClipTransition& transition, size_t start, size_t length,
                          const effect::Progress& progress) noexcept;
    void feedLaneMeters (int lane, const juce::AudioBuffer<float>& source, int start, int numSamples) noexcept;

    /** What rendering a layer into its own buffer left for its sum into a bus or lane. */
    struct LayerRender
    {
        size_t offset = 0; // in the layer's buffer
        size_t numSamples = 0;
        size_t channelsInUse = 0;
        bool stems = false;
        bool sitsOut = false;
        bool rendered = false;
        bool stopCueReached = false;
    };

    /** Renders the layer's players over `interval` into its buffer from `offset`. Touches
        nothing of the layer but its players and its buffer. */
    LayerRender renderLayer (Layer& layer, const BlockContext& context, size_t numSamples, size_t offset,
                             const playhead::Interval<units::Beats>& interval) noexcept;
    void addRenderedLayer (Layer& layer, const LayerRender& rendered, juce::dsp::AudioBlock<float>& output);
    void renderLayersInParallel (const BlockContext& context, size_t numSamples,
                                 std::array<LayerRender, numLayers>& rendered) noexcept;
    /** Groups the layers into render tasks: layers that play the same song share its file's
        reader, which takes one reading thread at a time, so they form one task. */
    template <typename LayerList>
    size_t groupLayersBySource (const LayerList& list, std::array<size_t, numLayers>& taskOf) const noexcept;
    /** Sums the block's rendered active layers (gain, auto gain, muted clip, lane or bus)
        into the buses and lanes in the list's order, then renders the buses. */
    void mixRenderedBlock (std::array<LayerRender, numLayers>& rendered, juce::dsp::AudioBlock<float>& output,
                           const BlockContext& context);
    /** Retires the layers whose stop cue the block reached and frees the buses whose
        transition ended in it: the end of a block. */
    void retireFinished (const BlockContext& context);

    /** A block of the run: what renderBlock would have known when it rendered it. */
    struct RunBlock
    {
        juce::dsp::AudioBlock<float> output;
        BlockContext context;
        playhead::Interval<units::Beats> interval;
        double tempo = 120.0;
        size_t offset = 0; // in the layers' buffers
        bool jumped = false;
        SmallPointerList<Layer> active;
        std::array<bool, numLayers> reachesStopCue {};
        std::array<LayerRender, numLayers> rendered {};
    };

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

    /** Two sets for each bus: one serving, one on its way. */
    static constexpr size_t numEffectSets = 2 * numBuses;
    static_assert (queueCapacity >= numEffectSets, "every set fits in either queue at once");
    std::array<BusEffectSet, numEffectSets> effectSets;
    moodycamel::ReaderWriterQueue<BusEffectSet*> preparedEffectsQueue { queueCapacity };
    moodycamel::ReaderWriterQueue<BusEffectSet*> retiredEffectsQueue { queueCapacity };
    // Render thread: sets taken from the queue, not yet installed.
    std::array<BusEffectSet*, numEffectSets> readyEffects {};
    size_t numReadyEffects = 0;
    // Loader (under loaderMutex): the sets it holds, and the transitions whose sets are out
    // (compared, never dereferenced: such a transition may be gone).
    std::vector<BusEffectSet*> spareEffectSets;
    std::vector<const ClipTransition*> effectsHandedOver;
    /** For each bus, the transition it renders with its processors in place, and the one it
        renders bypassed for want of a set (the loader builds that one first). Written by the
        render thread before it sends a set back; read by the loader, which compares them with
        the sequence's blocks before use. */
    std::array<std::atomic<const ClipTransition*>, numBuses> busServes {};
    std::array<std::atomic<const ClipTransition*>, numBuses> busWaitingFor {};
    std::array<juce::String, numBuses> bypassTraceLines;

    // The clip the loader loads outside the mix's lock, and what became of it.
    struct ClipInFlight
    {
        Clip* clip = nullptr;
        Layer* layer = nullptr;
        bool loaded = false;
        bool removed = false;
    };
    std::mutex inFlightMutex;
    std::condition_variable inFlightLoaded;
    ClipInFlight inFlight;

    std::atomic<double> publishedPlayhead { 0.0 };

    TaskThread loader;
    std::mutex loaderMutex;

    /** Only while workers are asked for (or, on the device, until told there are none). */
    std::unique_ptr<RenderPool> renderPool;
    bool renderWorkersChosen = false;
    std::vector<RunBlock> run;
    size_t runLength = 0;
    size_t runFinished = 0;
};
} // namespace kelvo::mix

// The layer is part of the player's interface: every user of the player sees it whole.
#include "engine/playback/ClipSequencePlayerLayer.h"
