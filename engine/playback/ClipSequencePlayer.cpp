#include "engine/playback/ClipSequencePlayer.h"

#include "engine/core/Log.h"
#include "engine/mix/Mix.h"
#include "engine/playback/ClipSequencePlayerLocks.h"
#include "engine/playback/ClipSequencePlayerRenderPool.h"

#include <algorithm>
#include <functional>
#include <thread>

#if defined(__linux__)
    #include <sched.h>
#endif

namespace kelvo::mix
{
namespace
{
    using units::Beats;

    thread_local bool renderingDevicePlayer = false;
    std::atomic<int> loadsOnDeviceRenderThread { 0 };
} // namespace

Beats ClipSequencePlayer::secondsToBeats (double seconds, double beatsPerMinute) noexcept
{
    return Beats { seconds * beatsPerMinute / 60.0 };
}

void ClipSequencePlayer::noteLoadOrUnload() noexcept
{
    // Loading reads files and allocates: the device thread must leave it to the loader.
    if (isDeviceRenderThread())
    {
        loadsOnDeviceRenderThread.fetch_add (1);
        jassertfalse;
    }
}

//==============================================================================
ClipSequencePlayer::DeviceRenderScope::DeviceRenderScope() noexcept
{
    renderingDevicePlayer = true;
}

ClipSequencePlayer::DeviceRenderScope::~DeviceRenderScope()
{
    renderingDevicePlayer = false;
}

bool ClipSequencePlayer::isDeviceRenderThread() noexcept
{
    return renderingDevicePlayer;
}

int ClipSequencePlayer::getLoadsOnDeviceRenderThread() noexcept
{
    return loadsOnDeviceRenderThread.load();
}

//==============================================================================
ClipSequencePlayer::ClipSequencePlayer (bool isOffline, const playhead::Interval<Beats>& input)
    : offline (isOffline), syncInput (input)
{
    sequenceTransport.inner = syncInput;
    sequenceTransport.followInput = true;
    sequenceTransport.setPlayCue (sequenceTransport.inner.end);

    for (size_t i = 0; i < numLayers; ++i)
        layers[i] = std::make_unique<Layer> (i, &sequenceTransport.outer, offline);

    for (size_t i = 0; i < numBuses; ++i)
    {
        buses[i].index = i;
        bypassTraceLines[i] = "Bus: " + juce::String (i) + " renders bypassed: its effects are not prepared yet";
    }

    // Reserved once: the render thread only ever moves pointers between these lists, and the
    // loader's lists never hold more than there are sets.
    freeLayers.reserve (numLayers);
    loadedLayers.reserve (numLayers);
    activeLayers.reserve (numLayers);
    spareEffectSets.reserve (numEffectSets);
    effectsHandedOver.reserve (numEffectSets);

    for (auto& set : effectSets)
        spareEffectSets.push_back (&set);

    prepareLayersAndBuses (spec);
}

ClipSequencePlayer::~ClipSequencePlayer()
{
    loader.stop();
    assignEffects (nullptr);
    assignClips (nullptr);
}

template <typename LayerFunction, typename BusFunction>
void ClipSequencePlayer::forEveryLayerAndBusLocked (LayerFunction&& onLayer, BusFunction&& onBus)
{
    for (auto& layer : layers)
    {
        std::optional<std::scoped_lock<std::mutex>> clipLock;
        if (auto* clip = layer->getClip())
            clipLock.emplace (clip->playbackLock);
        onLayer (*layer);
    }

    for (auto& bus : buses)
    {
        std::optional<std::scoped_lock<std::mutex>> effectsLock;
        if (const auto* transition = bus.getTransition())
            effectsLock.emplace (detail::effectsMutexOf (*transition));
        onBus (bus);
    }
}

void ClipSequencePlayer::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareLayersAndBuses (newSpec);

    // The device's workers are made here, once, on the thread that prepares the player.
    // One thread per core, the device thread among them, and never more than layers.
    if (! offline && ! renderWorkersChosen)
        setRenderWorkers (std::clamp (availableCores(), 1, static_cast<int> (numLayers)) - 1);
}

int ClipSequencePlayer::availableCores() noexcept
{
    auto cores = static_cast<int> (std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity (0, sizeof (allowed), &allowed) == 0)
        cores = CPU_COUNT (&allowed);
#endif
    return cores;
}

void ClipSequencePlayer::prepareLayersAndBuses (const juce::dsp::ProcessSpec& newSpec)
{
    // The loader may be loading a layer right now; so may the clip callbacks and the slot
    // reactions touch a layer's players or a bus's processors.
    const std::scoped_lock loaderLock (loaderMutex);
    spec = newSpec;
    forEveryLayerAndBusLocked ([this] (Layer& layer) { layer.prepare (spec); },
                               [this] (EffectBlockBusProcessor& bus) { bus.prepare (spec); });

    // Wherever a set is now (spare, queued, ready, retired), no other thread touches it while
    // the guard and loaderMutex are held.
    for (auto& set : effectSets)
        set.prepare (spec);
}

void ClipSequencePlayer::setRenderWorkers (int numWorkers)
{
    renderWorkersChosen = true;
    numWorkers = std::clamp (numWorkers, 0, static_cast<int> (numLayers) - 1);

    if (numWorkers == getRenderWorkers())
        return;

    renderPool.reset();
    runLength = runFinished = 0;
    run.clear();
    if (numWorkers > 0)
    {
        renderPool = std::make_unique<RenderPool> (numWorkers, offline ? RenderPool::Use::offline : RenderPool::Use::device);
        if (offline)
            run.resize (maximumRunLength);
    }
}

int ClipSequencePlayer::getRenderWorkers() const noexcept
{
    return renderPool != nullptr ? renderPool->getNumWorkers() : 0;
}

ClipSequencePlayer::WorkerShare ClipSequencePlayer::getWorkerShare() const noexcept
{
    if (renderPool == nullptr)
        return {};

    return { renderPool->getTasksOnWorkers(), renderPool->getTasksOnCaller() };
}

void ClipSequencePlayer::setShortStretchWindow (bool shortWindow)
{
    const std::scoped_lock loaderLock (loaderMutex);
    forEveryLayerAndBusLocked ([shortWindow] (Layer& layer) { layer.setShortStretchWindow (shortWindow); },
                               [] (EffectBlockBusProcessor&) {});
}

void ClipSequencePlayer::reset()
{
    const std::scoped_lock loaderLock (loaderMutex);
    const auto position = sequenceTransport.outer.end;
    const effect::Progress progress { position, position, units::Tempo { tempo.load() } };
    forEveryLayerAndBusLocked ([] (Layer& layer) { layer.forEachPlayer ([] (audio::ClipPlayer& player) { player.reset(); }); },
                               [&progress] (EffectBlockBusProcessor& bus) { bus.reset (progress); });
}

//==============================================================================
void ClipSequencePlayer::assignClips (const ClipSequence* sequence)
{
    if (sequence == clipSequence.load())
        return;

    if (const auto* old = clipSequence.load())
    {
        const detail::ListenerListLock listLock (old->getMix().lock);
        const_cast<ClipSequence*> (old)->playerListeners.remove (this);
    }

    loader.stop();
    unloadAllLayers();
    clipSequence.store (sequence);

    if (sequence == nullptr)
        return;

    for (auto& layer : layers)
        freeLayers.push_back (layer.get());

    {
        const detail::ListenerListLock listLock (sequence->getMix().lock);
        const_cast<ClipSequence*> (sequence)->playerListeners.add (this);
    }

    {
        // Off the message thread (the export) the sequence may change while it is read.
        const juce::ScopedReadLock readLock (sequence->getMix().lock);
        const auto& out = sequenceTransport.outer;
        activateLayers ({ out.start, std::max (out.end, out.start) }, true, Caller::mayWait);
    }

    if (! offline)
        loader.start (loaderInterval, [this] { loaderPass(); });
}

void ClipSequencePlayer::unloadAllLayers()
{
    freeLayers.clear();
    loadedLayers.clear();
    activeLayers.clear();

    Layer* layer = nullptr;
    while (unloadQueue.try_dequeue (layer)) {}
    while (loadedQueue.try_dequeue (layer)) {}

    nextPlayheadPositionHint = 0.0;

    for (auto& each : layers)
    {
        each->unload();
        each->forEachPlayer ([] (audio::ClipPlayer& player) { player.reset(); });
    }
}

//==============================================================================
bool ClipSequencePlayer::touches (BeatRange clipRange, BeatRange range, units::Tempo tempo) noexcept
{
    const auto leadIn = clipRange.getStart() - secondsToBeats (leadInSeconds, tempo.beatsPerMinute());
    return range.getStart() < std::max (clipRange.getEnd(), leadIn) && leadIn < range.getEnd();
}

bool ClipSequencePlayer::isPlayable (const Clip& clip) noexcept
{
    const auto* audioClip = clip.getAudioClip();

    if (audioClip == nullptr || audioClip->getFileCache() == nullptr || audioClip->getBeatMap() == nullptr)
        return false;

    const auto* song = clip.getSourceForRendering();
    return song != nullptr && song->existsOnDisk();
}

ClipSequencePlayer::ClipList ClipSequencePlayer::playableClipsInRange (BeatRange range) const
{
    return playableClips (range, renderCaller());
}

ClipSequencePlayer::ClipList ClipSequencePlayer::playableClips (BeatRange range, Caller caller) const
{
    ClipList clips;
    const auto* sequence = clipSequence.load();

    if (sequence == nullptr)
        return clips;

    const units::Tempo blockTempo { tempo.load() };

    for (const auto& clip : sequence->getClips())
    {
        if (! touches (clip->getRangeOnMixForRendering(), range, blockTempo))
            continue;

        // The audio clip and the song are exchanged under the clip's lock. A clip busy with an
        // edit counts as playable on the device: nothing is dropped for a moment's contention,
        // and the edit itself tells the layer what changed.
        const detail::CallerLock lock (clip->playbackLock, caller == Caller::mayWait);

        if (! lock || isPlayable (*clip))
            clips.add (clip.get());
    }

    return clips;
}

ClipSequencePlayer::Layer* ClipSequencePlayer::activateNewLoadedLayer (Clip& clip)
{
    return activateLoadedLayer (clip, renderCaller());
}

ClipSequencePlayer::Layer* ClipSequencePlayer::activateLoadedLayer (Clip& clip, Caller caller)
{
    const auto found = std::find_if (loadedLayers.begin(), loadedLayers.end(),
                                     [&clip] (const Layer* layer) { return layer->getClip() == &clip; });

    if (found == loadedLayers.end())
        return nullptr;

    const detail::CallerLock lock (clip.playbackLock, caller == Caller::mayWait);

    if (! lock)
        return nullptr;

    auto* layer = *found;
    layer->setSyncTempo (units::Tempo { tempo.load() });
    layer->updatePlayAndStopCues (true);
    activeLayers.push_back (layer);
    loadedLayers.erase (found);
    return layer;
}

void ClipSequencePlayer::takeLoadedLayers()
{
    Layer* layer = nullptr;

    while (loadedQueue.try_dequeue (layer))
        loadedLayers.push_back (layer);
}

void ClipSequencePlayer::moveUnloadQueueToFree()
{
    Layer* layer = nullptr;

    while (unloadQueue.try_dequeue (layer))
    {
        layer->unload();
        freeLayers.push_back (layer);
    }
}

void ClipSequencePlayer::retireToUnloadQueue (Layer& layer) noexcept
{
    // The queue has room for more layers than exist, so this never fails.
    [[maybe_unused]] const auto queued = unloadQueue.try_enqueue (&layer);
    jassert (queued);
}

void ClipSequencePlayer::activateLayersAt (BeatRange range, bool jumped)
{
    activateLayers (range, jumped, renderCaller());
}

void ClipSequencePlayer::activateLayers (BeatRange range, bool jumped, Caller caller)
{
    takeLoadedLayers();
    const auto clips = playableClips (range, caller);

    if (jumped)
    {
        const auto leftBehind = [&clips] (const Layer* layer) { return ! clips.contains (layer->getClip()); };

        const auto firstActive = std::partition (activeLayers.begin(), activeLayers.end(), std::not_fn (leftBehind));
        for (auto it = firstActive; it != activeLayers.end(); ++it)
        {
            // Silencing is only a courtesy: a retired layer is never rendered again before
            // it is unloaded, and unloading removes the cues too.
            if (auto* clip = (*it)->getClip())
                if (const detail::CallerLock lock (clip->playbackLock, caller == Caller::mayWait); lock)
                    (*it)->removeCues();

            retireToUnloadQueue (**it);
        }
        activeLayers.erase (firstActive, activeLayers.end());

        const auto firstLoaded = std::partition (loadedLayers.begin(), loadedLayers.end(), std::not_fn (leftBehind));
        for (auto it = firstLoaded; it != loadedLayers.end(); ++it)
            retireToUnloadQueue (**it);
        loadedLayers.erase (firstLoaded, loadedLayers.end());
    }

    ClipList toLoad;

    for (size_t i = 0; i < clips.size(); ++i)
    {
        auto* clip = clips[i];
        const auto playing = std::any_of (activeLayers.begin(), activeLayers.end(),
                                          [clip] (const Layer* layer) { return layer->getClip() == clip; });

        if (! playing && activateLoadedLayer (*clip, caller) == nullptr)
            toLoad.add (clip);
    }

    if (toLoad.empty())
        return;

    if (caller == Caller::deviceRender)
    {
        // The device thread never loads: the loader starts a pass at once, and the clips are
        // heard from the block after it has finished.
        loader.trigger();
        return;
    }

    loadClipsOnThisThread (toLoad, caller);
}

void ClipSequencePlayer::loadClipsOnThisThread (const ClipList& toLoad, Caller caller)
{
    std::unique_lock loaderLock (loaderMutex, std::try_to_lock);

    if (loaderLock.owns_lock())
    {
        moveUnloadQueueToFree();

        if (freeLayers.size() < toLoad.size())
        {
            core::logError ("Failed to load and activate layers. (unloadedLayers: " + juce::String (freeLayers.size())
                            + ", clipsToLoad: " + juce::String (toLoad.size()) + ")");
            return;
        }

        for (size_t i = 0; i < toLoad.size(); ++i)
        {
            auto& clip = *toLoad[i];
            auto* layer = freeLayers.back();
            layer->load (clip);

            const std::scoped_lock clipLock (clip.playbackLock);
            layer->setSyncTempo (units::Tempo { tempo.load() });
            layer->updatePlayAndStopCues (true);
            activeLayers.push_back (layer);
            freeLayers.pop_back();
        }

        return;
    }

    // A loader pass is under way: what it has loaded by now is taken; a clip it has not
    // reached stays silent for this block.
    loaderLock.lock();
    takeLoadedLayers();

    for (size_t i = 0; i < toLoad.size(); ++i)
        activateLoadedLayer (*toLoad[i], caller);
}

//==============================================================================
void ClipSequencePlayer::idleBlock()
{
    takeLoadedLayers();

    const Beats hint { nextPlayheadPositionHint.load() };
    const auto clips = playableClips ({ hint, std::max (hint + Beats { 0.25 }, hint) }, renderCaller());

    const auto firstAway = std::partition (loadedLayers.begin(), loadedLayers.end(),
                                           [&clips] (const Layer* layer) { return clips.contains (layer->getClip()); });
    for (auto it = firstAway; it != loadedLayers.end(); ++it)
        retireToUnloadQueue (**it);
    loadedLayers.erase (firstAway, loadedLayers.end());
}

//==============================================================================
void ClipSequencePlayer::loaderPass()
{
    const auto* sequence = clipSequence.load();

    if (sequence == nullptr)
        return;

    auto& mix = sequence->getMix();
    const std::scoped_lock loaderLock (loaderMutex);

    std::vector<std::pair<Layer*, Clip*>> toLoad;
    std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> songs;
    {
        const juce::ScopedReadLock readLock (mix.lock);
        moveUnloadQueueToFree();

        if (const auto* effects = effectBlockSequence)
            prepareEffectSets (*effects);

        if (freeLayers.empty())
            return;

        songs = mix.playlist.getSongs();

        const auto from = Beats { rendering.load() ? publishedPlayhead.load() : nextPlayheadPositionHint.load() };
        const auto length = Beats { rendering.load() ? 4.0 : 0.25 };
        // A lock it waited for would be handed over the moment the render let go of it, and the
        // device's next try would find it taken: the layer would sit a block out and realign.
        const auto clips = playableClips ({ from, std::max (from + length, from) }, Caller::loader);

        for (size_t i = 0; i < clips.size() && ! freeLayers.empty(); ++i)
        {
            auto* clip = clips[i];
            const auto held = std::any_of (layers.begin(), layers.end(),
                                           [clip] (const auto& layer) { return layer->getClip() == clip; });
            if (held)
                continue;

            toLoad.emplace_back (freeLayers.back(), clip);
            freeLayers.pop_back();
        }
    }

    // Checking a file's presence is file work too: outside the lock.
    for (const auto& song : songs)
        if (song != nullptr)
            song->refreshExistsOnDisk();

    for (auto& [layer, clip] : toLoad)
        loadOneClipOutsideTheLock (*layer, *clip, mix);
}

bool ClipSequencePlayer::clipIsInSequence (const Clip& clip) const noexcept
{
    const auto* sequence = clipSequence.load();

    if (sequence == nullptr)
        return false;

    const auto& clips = sequence->getClips();
    return std::any_of (clips.begin(), clips.end(), [&clip] (const auto& each) { return each.get() == &clip; });
}

void ClipSequencePlayer::loadOneClipOutsideTheLock (Layer& layer, Clip& clip, const Mix& mix)
{
    {
        // The clip may have gone while earlier clips loaded.
        const juce::ScopedReadLock readLock (mix.lock);

        if (! clipIsInSequence (clip))
        {
            freeLayers.push_back (&layer);
            return;
        }

        const std::scoped_lock lock (inFlightMutex);
        inFlight = { &clip, &layer, false, false };
    }

    if (beforeLoaderLoadsClip)
        beforeLoaderLoadsClip (clip);

    layer.load (clip);

    {
        const std::scoped_lock lock (inFlightMutex);
        inFlight.loaded = true;
    }
    inFlightLoaded.notify_all();

    const juce::ScopedReadLock readLock (mix.lock);
    bool removed = false;
    {
        const std::scoped_lock lock (inFlightMutex);
        removed = inFlight.removed;
        inFlight = {};
    }

    // A clip removed during its load had its layer unloaded by the removal.
    if (removed)
    {
        freeLayers.push_back (&layer);
        return;
    }

    if (! loadedQueue.try_enqueue (&layer))
    {
        layer.unload();
        freeLayers.push_back (&layer);
    }
}

//==============================================================================
bool ClipSequencePlayer::unloadLayersIf (std::vector<Layer*>& list, const Clip& clip)
{
    const auto firstMatch = std::partition (list.begin(), list.end(),
                                            [&clip] (const Layer* layer) { return layer->getClip() != &clip; });
    const bool any = firstMatch != list.end();

    for (auto it = firstMatch; it != list.end(); ++it)
    {
        (*it)->unload();
        freeLayers.push_back (*it);
    }

    list.erase (firstMatch, list.end());
    return any;
}

bool ClipSequencePlayer::unloadLayerInQueue (moodycamel::ReaderWriterQueue<Layer*>& queue, const Clip& clip)
{
    const auto entries = queue.size_approx();

    for (size_t i = 0; i < entries; ++i)
    {
        Layer* layer = nullptr;

        if (! queue.try_dequeue (layer))
            break;

        if (layer->getClip() == &clip)
        {
            layer->unload();
            freeLayers.push_back (layer);
            return true;
        }

        [[maybe_unused]] const auto requeued = queue.try_enqueue (layer);
        jassert (requeued);
    }

    return false;
}

void ClipSequencePlayer::clipRemovedFromSequence (const ClipSequence&, const Clip& clip)
{
    {
        // A clip that the loader is loading outside the mix's lock outlives this call only
        // until it returns: its load is waited for (it needs no lock this thread holds) and
        // its layer unloaded here.
        std::unique_lock lock (inFlightMutex);

        if (inFlight.clip == &clip)
        {
            inFlightLoaded.wait (lock, [this] { return inFlight.loaded; });
            inFlight.layer->unload();
            inFlight.removed = true;
            return;
        }
    }

    // The mix's write lock is held: no block renders and no loader pass is inside its read
    // lock, so this thread may take both queues' ends for a moment.
    if (unloadLayersIf (activeLayers, clip))
        return;
    if (unloadLayersIf (loadedLayers, clip))
        return;
    if (unloadLayerInQueue (loadedQueue, clip))
        return;
    unloadLayerInQueue (unloadQueue, clip);
}

//==============================================================================
std::array<int, ClipSequencePlayer::numLayers> ClipSequencePlayer::countLayerPlaces()
{
    std::array<int, numLayers> counts {};
    const auto count = [&counts] (const Layer* layer) { ++counts[layer->index]; };

    for (auto* list : { &freeLayers, &loadedLayers, &activeLayers })
        std::for_each (list->begin(), list->end(), count);

    for (auto* queue : { &unloadQueue, &loadedQueue })
    {
        std::vector<Layer*> entries;
        Layer* layer = nullptr;

        while (queue->try_dequeue (layer))
            entries.push_back (layer);

        for (auto* entry : entries)
        {
            count (entry);
            queue->enqueue (entry);
        }
    }

    return counts;
}
} // namespace kelvo::mix
