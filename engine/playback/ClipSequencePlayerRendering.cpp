// The mix player's layer and bus rendering: each active layer's clip or stems with its gain,
// to its lane or its effect bus; each bus's transition in pieces that follow its range; lanes
// muted, soloed and metered.

#include "engine/mix/Mix.h"
#include "engine/playback/ClipSequencePlayer.h"
#include "engine/playback/ClipSequencePlayerLocks.h"
#include "engine/playback/ClipSequencePlayerRenderPool.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mix
{
namespace
{
    using units::Beats;

    // The loudness measurement never reports less: a song at the floor was silent, and
    // matching it to a target would add hundreds of decibels.
    constexpr float loudnessFloorLufs = -300.0f;

    // Beat spans convert to samples with this bias, so that spans meant to be whole sample
    // counts do not round down through floating-point error.
    constexpr double roundingBias = 1.5e-8;

    // The threshold itself and a NaN level both give exactly 0, because only a level strictly
    // above the threshold reaches the power; -6 dB gives 10^(-0.3), about 0.501.
    float dbToGain (float db, float silentAtOrBelow) noexcept
    {
        return db > silentAtOrBelow ? std::pow (10.0f, db * 0.05f) : 0.0f;
    }

    // Returns a view into the buffer, not a copy, so processing the block changes the buffer. The
    // channel and sample ranges must lie inside it.
    juce::dsp::AudioBlock<float> channelsOf (juce::AudioBuffer<float>& buffer, size_t first, size_t count,
                                             size_t start, size_t length) noexcept
    {
        return juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (first, count).getSubBlock (start, length);
    }

    // The buffer is laid out as five groups of `groupWidth` channels. For stereo, channels 2, 4, 6
    // and 8 are added into 0, and 3, 5, 7 and 9 into 1, on top of what group 0 already holds.
    void addGroupsIntoFirst (juce::AudioBuffer<float>& buffer, int groupWidth, int start, int length) noexcept
    {
        for (int group = 1; group <= 4; ++group)
            for (int c = 0; c < groupWidth; ++c)
                juce::FloatVectorOperations::add (buffer.getWritePointer (c, start),
                                                  buffer.getReadPointer (group * groupWidth + c, start), length);
    }

    // `start` applies to the source only; the output is written from its first sample. Counts are
    // held to the output's size, so a shorter or narrower output takes just the part that fits.
    void addToOutput (juce::dsp::AudioBlock<float>& output, const juce::AudioBuffer<float>& source, int start,
                      int channels, int numSamples) noexcept
    {
        const auto count = std::min (numSamples, static_cast<int> (output.getNumSamples()));
        const auto outputChannels = std::min (channels, static_cast<int> (output.getNumChannels()));

        for (int c = 0; c < outputChannels; ++c)
            juce::FloatVectorOperations::add (output.getChannelPointer (static_cast<size_t> (c)),
                                              source.getReadPointer (c, start), count);
    }

    void runSwappableProcessor (effect::Processor& processor, juce::dsp::AudioBlock<float>& block,
                                const effect::Progress& progress, const effect::State& state) noexcept
    {
        // A bypassed processor leaves before the reset test, so a pending reset survives the
        // bypass and is carried out at the first piece that is really processed.
        if (state.isBypassed())
        {
            processor.processBypassed (block, progress, state);
            return;
        }

        // A processor that a slot or stem change swapped in starts from the current position.
        if (processor.pendingReset.load())
        {
            processor.reset (progress);
            processor.pendingReset = false;
        }

        processor.process (block, progress, state);
    }
} // namespace

//==============================================================================
float ClipSequencePlayer::layerGaindB (const Clip& clip, const Mix& mix, const musical::AnnotatedAudioFile* song) noexcept
{
    const auto gaindB = clip.gain.get();

    if (song == nullptr || ! mix.autoGain.get())
        return gaindB;

    const auto loudness = song->loudness();

    // Without a usable measurement the clip's own gain stands, because an infinite or floor-level
    // loudness would turn the difference below into an absurd gain.
    if (! loudness.has_value() || ! std::isfinite (loudness->maxSLUFS) || loudness->maxSLUFS <= loudnessFloorLufs)
        return gaindB;

    const auto mode = clip.autoGain.get();
    // Mode 1 matches whatever the song's peak is; a negative mode matches only when the peak is
    // under -1 dB and the loudness above -40; any other mode leaves the gain alone.
    const auto applies = mode == 1 || (mode < 0 && loudness->maxPeakdB < -1.0f && loudness->maxSLUFS > -40.0f);

    // With a target of -14, a song measured at -20 and a clip gain of 2 dB, the result is 2 + 6 =
    // 8 dB.
    return applies ? gaindB + (mix.targetLufs.get() - loudness->maxSLUFS) : gaindB;
}

bool ClipSequencePlayer::isLaneAudible (const Mix& mix, int lane) noexcept
{
    // A stored project may name any lane; only the mix's four exist.
    if (lane < 0 || lane >= static_cast<int> (numLanes))
        return false;

    const auto& laneState = mix.lanes[static_cast<size_t> (lane)];
    const auto soloed = laneState.solo.get();
    // Solo wins over mute: a lane that is both is heard. As soon as any lane is soloed, the lanes
    // that are not fall silent even when unmuted.
    return (! laneState.mute.get() || soloed) && (! mix.anyLaneSoloed.load() || soloed);
}

void ClipSequencePlayer::feedLaneMeters (int lane, const juce::AudioBuffer<float>& source, int start, int numSamples) noexcept
{
    if (offline || lane < 0 || lane >= static_cast<int> (numLanes))
        return;

    // Each lane owns two neighbouring meters, so lane 2 uses 4 and 5. With a mono spec both read
    // channel 0.
    const auto right = spec.numChannels > 1 ? 1 : 0;
    laneMeters[2 * static_cast<size_t> (lane)].processBuffer (source.getReadPointer (0, start), numSamples);
    laneMeters[2 * static_cast<size_t> (lane) + 1].processBuffer (source.getReadPointer (right, start), numSamples);
}

//==============================================================================
void ClipSequencePlayer::renderBlock (juce::dsp::AudioBlock<float>& output, const BlockContext& context, bool jumped)
{
    activateLayers (context.range, jumped, renderCaller());
    activateBuses (context.range, jumped, renderCaller());

    // From here until the mix is done, `rendered[i]` belongs to `activeLayers[i]`, so nothing may
    // add, remove or reorder active layers in between.
    const auto n = output.getNumSamples();
    std::array<LayerRender, numLayers> rendered {};

    if (renderPool != nullptr && activeLayers.size() > 1)
    {
        // Each layer renders into its own buffer, so the renders may run side by side; the
        // sums into buses and lanes then run in the list's order, which keeps every sample of
        // the result bit for bit the same.
        renderLayersInParallel (context, n, rendered);
    }
    else
    {
        // A block rendered by itself starts at offset 0 of the layer buffers and takes its
        // interval straight from the transport, whereas a run passes stored values for both.
        for (size_t i = 0; i < activeLayers.size(); ++i)
            rendered[i] = renderLayer (*activeLayers[i], context, n, 0, sequenceTransport.outer);
    }

    // Mixing has to come before retiring, which reorders the list and would break the pairing of
    // layers and results.
    mixRenderedBlock (rendered, output, context);
    retireFinished (context);
}

// Both the block-by-block path and the run path end here, on the render thread, so the sums are
// formed the same way however the layers were rendered.
void ClipSequencePlayer::mixRenderedBlock (std::array<LayerRender, numLayers>& rendered,
                                           juce::dsp::AudioBlock<float>& output, const BlockContext& context)
{
    const auto n = static_cast<int> (output.getNumSamples());

    // Layers are added into the bus buffers, so the stretch in use must start silent or the
    // previous block would sound again. A buffer still marked as clear needs no work.
    for (auto& bus : buses)
        if (! bus.buffer.hasBeenCleared())
            bus.buffer.clear (0, std::min (n, bus.buffer.getNumSamples()));

    for (size_t i = 0; i < activeLayers.size(); ++i)
    {
        auto& layer = *activeLayers[i];
        // The flag is taken and lowered in one step, so a layer that sits out misses this one mix
        // and is heard again in the next unless the flag is raised anew.
        rendered[i].sitsOut = std::exchange (layer.sitsOut, false);
        layer.stopCueReached = rendered[i].stopCueReached;
        addRenderedLayer (layer, rendered[i], output);
    }

    // Effects run on the sum of a bus's layers, so every layer must have been added before the
    // first bus is rendered.
    for (auto& bus : buses)
        if (bus.getTransition() != nullptr)
            renderBus (bus, output, context);
}

void ClipSequencePlayer::retireFinished (const BlockContext& context)
{
    // The partition may change the order of the layers that stay. `addBlockToRun` partitions by
    // the same flag, so the next block of a run takes its layers in the same order as here.
    const auto firstFinished = std::partition (activeLayers.begin(), activeLayers.end(),
                                               [] (const Layer* layer) { return ! layer->stopCueReached; });
    // Unlike a remove, the partition keeps the finished pointers intact at the tail, so they can
    // be handed over before the erase drops them.
    for (auto it = firstFinished; it != activeLayers.end(); ++it)
        retireToUnloadQueue (**it);
    activeLayers.erase (firstFinished, activeLayers.end());

    // A transition that ends exactly on the block's end counts as over; its last samples have
    // already been mixed by now.
    for (auto& bus : buses)
        if (const auto* transition = bus.getTransition())
            if (transition->getRangeOnMixForRendering().getEnd() <= context.range.getEnd())
                deactivateBus (bus, renderCaller());
}

// Gives layers that share a source the same task number, so they never render at the same time.
// Sources A, B, A, null, null yield tasks 0, 1, 0, 2, 3 and a count of 4. The list may hold at
// most `numLayers` entries.
template <typename LayerList>
size_t ClipSequencePlayer::groupLayersBySource (const LayerList& list, std::array<size_t, numLayers>& taskOf) const noexcept
{
    std::array<const void*, numLayers> taskSources {};
    size_t numTasks = 0;

    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto* clip = list[i]->getClip();
        const void* source = clip != nullptr ? static_cast<const void*> (clip->getSourceForRendering()) : nullptr;
        size_t task = 0;
        // A null source matches no earlier entry, so the search runs to the end and the layer gets
        // a task of its own.
        while (task < numTasks && (source == nullptr || taskSources[task] != source))
            ++task;
        if (task == numTasks)
            taskSources[numTasks++] = source;
        taskOf[i] = task;
    }

    return numTasks;
}

void ClipSequencePlayer::renderLayersInParallel (const BlockContext& context, size_t numSamples,
                                                 std::array<LayerRender, numLayers>& rendered) noexcept
{
    // Layers of one song form one task and render one after the other, in list order.
    std::array<size_t, numLayers> taskOf {};
    const auto numTasks = groupLayersBySource (activeLayers, taskOf);

    // Tasks share the captured references without a lock: each writes only the `rendered` entries
    // of its own layers and merely reads the task table. The captures outlive the tasks because
    // `run` returns after the last one.
    auto renderTask = [&] (size_t task) noexcept {
        for (size_t i = 0; i < activeLayers.size(); ++i)
            if (taskOf[i] == task)
                rendered[i] = renderLayer (*activeLayers[i], context, numSamples, 0, sequenceTransport.outer);
    };
    renderPool->run (numTasks, renderTask);
}

//==============================================================================
bool ClipSequencePlayer::addBlockToRun (juce::dsp::AudioBlock<float> output, const BlockContext& context, bool jumped)
{
    // Queues a block without rendering it. A result of false means that it cannot join and was not
    // queued; the blocks already in the run stay as they were.
    jassert (rendersInRuns() && runFinished == 0);

    const auto n = output.getNumSamples();
    // Blocks lie end to end in each layer's buffer. With blocks of 512 samples and a buffer of
    // 1024, the first two get offsets 0 and 512, and a third is refused because 1024 + 512 does
    // not fit.
    const auto offset = runLength == 0 ? size_t {} : run[runLength - 1].offset + run[runLength - 1].output.getNumSamples();
    const auto bufferSamples = static_cast<size_t> (layers.front()->buffer.getNumSamples());

    if (runLength > 0)
    {
        // A jump can only open a run, because the later blocks rely on the layers that are already
        // active.
        if (jumped || runLength == run.size() || offset + n > bufferSamples)
            return false;

        // Where every playable clip plays already, activating the block's layers would do
        // nothing but take what a loader prepared.
        takeLoadedLayers();
        const auto clips = playableClips (context.range, renderCaller());

        // A playable clip without an active layer needs a real activation, so the run must end
        // first. This includes a clip whose layer an earlier block of the run has just taken off
        // the list, if it is still playable.
        for (size_t i = 0; i < clips.size(); ++i)
            if (std::none_of (activeLayers.begin(), activeLayers.end(),
                              [clip = clips[i]] (const Layer* layer) { return layer->getClip() == clip; }))
                return false;
    }
    else
    {
        activateLayers (context.range, jumped, renderCaller());
    }

    // Tempo and interval are copied because the rendering comes later, when the transport may
    // already stand at another block.
    auto& block = run[runLength++];
    block.output = output;
    block.context = context;
    block.interval = sequenceTransport.outer;
    block.tempo = tempo.load();
    block.offset = offset;
    block.jumped = jumped;
    block.active = {};
    block.rendered = {};

    for (auto* layer : activeLayers)
    {
        // This index ties together the block's `active`, `reachesStopCue` and `rendered` entries;
        // `finishRunBlock` relies on the match.
        const auto i = block.active.size();
        block.active.add (layer);

        // A player's cues change only through the clip's callbacks, under its lock; rendering
        // never moves them, so the block's end tells now whether its render will reach them.
        auto reached = false;
        if (auto* clip = layer->getClip())
            if (const detail::CallerLock lock (clip->playbackLock, renderCaller() == Caller::mayWait); lock)
                reached = layer->clipPlayer.stopCue.has_value() && *layer->clipPlayer.stopCue <= context.range.getEnd();

        // If the lock was not obtained, `reached` is still false and the layer simply stays in the
        // list for the next block.
        block.reachesStopCue[i] = reached;
        layer->stopCueReached = reached;
    }

    // The layers that end in this block play no further block of the run; they are retired
    // when the block is finished.
    activeLayers.erase (std::partition (activeLayers.begin(), activeLayers.end(),
                                        [] (const Layer* layer) { return ! layer->stopCueReached; }),
                        activeLayers.end());
    return true;
}

void ClipSequencePlayer::renderRun() noexcept
{
    // The run's layers, each once; those of one song form one task and render block after
    // block in list order, as renderBlock would have taken them.
    SmallPointerList<Layer> runLayers;
    for (size_t b = 0; b < runLength; ++b)
        for (size_t i = 0; i < run[b].active.size(); ++i)
            if (! runLayers.contains (run[b].active[i]))
                runLayers.add (run[b].active[i]);

    std::array<size_t, numLayers> taskOfPosition {};
    const auto numTasks = groupLayersBySource (runLayers, taskOfPosition);
    std::array<size_t, numLayers> taskOfLayer {};
    // A layer's position can differ from block to block once others have left, so the task is
    // looked up by the layer's fixed index instead.
    for (size_t i = 0; i < runLayers.size(); ++i)
        taskOfLayer[runLayers[i]->index] = taskOfPosition[i];

    auto renderTask = [&] (size_t task) noexcept {
        // Blocks form the outer loop so that a task renders all its layers for one block before
        // any of them moves on in time.
        for (size_t b = 0; b < runLength; ++b)
        {
            auto& block = run[b];
            for (size_t i = 0; i < block.active.size(); ++i)
                if (auto& layer = *block.active[i]; taskOfLayer[layer.index] == task)
                    block.rendered[i] = renderLayer (layer, block.context, block.output.getNumSamples(), block.offset, block.interval);
        }
    };

    // A single task runs directly on the calling thread, since there is nothing to share out; a
    // run without layers does nothing.
    if (numTasks > 1)
        renderPool->run (numTasks, renderTask);
    else if (numTasks == 1)
        renderTask (0);
}

// Mixes the oldest unfinished block of the run. It is called once per block, in the order they
// were added, after `renderRun` has filled in their results.
void ClipSequencePlayer::finishRunBlock()
{
    jassert (runFinished < runLength);
    auto& block = run[runFinished++];

    // The lists as renderBlock had them for this block: after its activation, before the
    // layers that ended in it leave.
    tempo = block.tempo;
    activeLayers.clear();
    for (size_t i = 0; i < block.active.size(); ++i)
        activeLayers.push_back (block.active[i]);

    // Buses are activated only now because mixing reads their transitions; doing it when the block
    // was queued would change them under earlier blocks that are still unmixed.
    activateBuses (block.context.range, block.jumped, renderCaller());

    // The answer found when the block was queued replaces the render's own. A render that missed
    // the clip's lock reports false, yet later blocks were already built without that layer, so it
    // must still be retired here.
    for (size_t i = 0; i < block.active.size(); ++i)
        block.rendered[i].stopCueReached = block.reachesStopCue[i];

    mixRenderedBlock (block.rendered, block.output, block.context);
    retireFinished (block.context);

    // Clearing both counters after the last block lets the next block open a new run at offset 0.
    if (runFinished == runLength)
        runLength = runFinished = 0;
}

ClipSequencePlayer::LayerRender ClipSequencePlayer::renderLayer (Layer& layer, const BlockContext& context,
                                                                 size_t numSamples, size_t offset,
                                                                 const playhead::Interval<Beats>& interval) noexcept
{
    LayerRender result;
    result.offset = offset;
    auto* clip = layer.getClip();
    const auto bufferSamples = static_cast<size_t> (layer.buffer.getNumSamples());

    // An offset at or past the end must leave here, because the unsigned subtraction below would
    // wrap around. The caller sees `rendered` unset and adds nothing.
    if (clip == nullptr || offset >= bufferSamples)
        return result;

    const auto nc = static_cast<size_t> (spec.numChannels);
    // With a buffer of 1024 samples and an offset of 768, a block of 512 renders only 256.
    const auto n = std::min (numSamples, bufferSamples - offset);
    const auto start = static_cast<int> (offset);
    const auto& mix = clip->getMix();

    float gaindB = 0.0f;

    {
        // A clip that the message thread is changing sits this block out; its players see the
        // jump next block and realign.
        const detail::CallerLock lock (clip->playbackLock, renderCaller() == Caller::mayWait);

        if (! lock)
            return result;

        // The stem mode is read once and kept in the result, so rendering and mixing agree on the
        // channel layout even if the mode changes in between.
        result.stems = layer.stemMode.load() && layer.stemPlayers.size() == 4;
        // A stereo layer uses 10 channels with stems and 2 without; group 0 is kept free for the
        // sum of the stems.
        result.channelsInUse = result.stems ? 5 * nc : nc;

        layer.buffer.setNotClear();
        // Only this block's stretch is cleared, because the rest of the buffer may hold other
        // blocks of the run. With stems, group 0 must be silent, as they are added into it later.
        for (size_t c = 0; c < result.channelsInUse; ++c)
            juce::FloatVectorOperations::clear (layer.buffer.getWritePointer (static_cast<int> (c), start), static_cast<int> (n));

        layer.setSyncTempo (context.tempo);

        if (result.stems)
        {
            for (size_t j = 0; j < 4; ++j)
            {
                auto block = channelsOf (layer.buffer, (j + 1) * nc, nc, offset, n);
                layer.stemPlayers[j]->processAt (block, interval);
            }
        }
        else
        {
            auto block = channelsOf (layer.buffer, 0, nc, offset, n);
            layer.clipPlayer.processAt (block, interval);
        }

        // A cue that falls exactly on the block's end counts as reached, the same test as in
        // `addBlockToRun`.
        const auto& stopCue = layer.clipPlayer.stopCue;
        result.stopCueReached = stopCue.has_value() && *stopCue <= context.range.getEnd();
        gaindB = layerGaindB (*clip, mix, clip->getSourceForRendering());
    }

    // The gain needs no clip lock, as it touches only the layer's own buffer. It is constant over
    // the block, and -60 dB or less gives silence.
    const auto gain = dbToGain (gaindB, -60.0f);
    for (size_t c = 0; c < result.channelsInUse; ++c)
        juce::FloatVectorOperations::multiply (layer.buffer.getWritePointer (static_cast<int> (c), start), gain, static_cast<int> (n));

    result.numSamples = n;
    result.rendered = true;
    return result;
}

void ClipSequencePlayer::addRenderedLayer (Layer& layer, const LayerRender& rendered, juce::dsp::AudioBlock<float>& output)
{
    auto* clip = layer.getClip();

    // Mute is tested here and not in `renderLayer`, so a muted clip's players keep moving and it
    // returns at the right position when unmuted.
    if (! rendered.rendered || clip == nullptr || clip->muted.get() || rendered.sitsOut)
        return;

    const auto nc = static_cast<int> (spec.numChannels);
    const auto start = static_cast<int> (rendered.offset);
    const auto numSamples = static_cast<int> (rendered.numSamples);
    const auto channelsInUse = static_cast<int> (rendered.channelsInUse);

    if (auto* bus = layer.bus)
    {
        // A stereo bus takes 10 channels from a layer with stems, but only group 0 from a plain
        // one. The inner minimum keeps both buffers within their channel counts.
        const auto busChannels = std::min (rendered.stems ? 5 * static_cast<int> (bus->spec.numChannels) : static_cast<int> (bus->spec.numChannels),
                                           std::min (bus->buffer.getNumChannels(), channelsInUse));
        const auto busSamples = std::min (numSamples, bus->buffer.getNumSamples());

        bus->buffer.setNotClear();
        // Reading starts at the layer's offset in the run, but the bus is always filled from
        // sample 0, because buses hold one block at a time.
        for (int c = 0; c < busChannels; ++c)
            juce::FloatVectorOperations::add (bus->buffer.getWritePointer (c), layer.buffer.getReadPointer (c, start), busSamples);

        // A layer on a bus must not go on to the output as well; `renderBus` meters it and adds it
        // after the effects.
        return;
    }

    if (rendered.stems)
        addGroupsIntoFirst (layer.buffer, nc, start, numSamples);

    const auto lane = clip->lane.get();
    // Metering comes before the audibility test, so the meters of a muted lane keep showing its
    // signal.
    feedLaneMeters (lane, layer.buffer, start, numSamples);

    if (isLaneAudible (clip->getMix(), lane))
        addToOutput (output, layer.buffer, start, nc, numSamples);
}

//==============================================================================
void ClipSequencePlayer::renderBus (EffectBlockBusProcessor& bus, juce::dsp::AudioBlock<float>& output,
                                    const BlockContext& context)
{
    const auto* transition = bus.getTransition();
    const auto* sequence = clipSequence.load();

    if (transition == nullptr || sequence == nullptr)
        return;

    const auto n = std::min (output.getNumSamples(), static_cast<size_t> (bus.buffer.getNumSamples()));

    {
        // Slots, stem effects and curves are exchanged under this mutex; on the device a busy
        // transition's bus sits the block out.
        const detail::CallerLock lock (detail::effectsMutexOf (*transition), renderCaller() == Caller::mayWait);

        if (! lock)
            return;

        applyPendingBusReset (bus);
        bus.buffer.setNotClear();

        const auto tr = transition->getRangeOnMixForRendering();
        const auto ts = tr.getStart();
        const auto te = tr.getEnd();
        const auto bs = context.range.getStart();
        const auto be = context.range.getEnd();
        // The span from `lo` to `hi` is the overlap of block and transition. `hi` is never less
        // than `lo`, so a block that misses the transition gives an empty span, not a negative
        // one.
        const auto lo = std::max (ts, bs);
        const auto hi = std::max (std::min (te, be), lo);
        const auto tempo = context.tempo;

        const auto secondsPerBeat = 60.0 / tempo.beatsPerMinute();
        // At 120 beats per minute and 48 kHz, half a beat lasts 0.25 s and gives 12000 samples.
        // The clamp to `n` keeps `n - k` below from wrapping.
        const auto toSamples = [&] (Beats span) {
            const auto samples = std::llround (span.count() * secondsPerBeat * spec.sampleRate + roundingBias);
            return static_cast<size_t> (std::clamp<long long> (samples, 0, static_cast<long long> (n)));
        };

        if (bus.effectsPending())
        {
            // Its processors are not there yet: the bus passes its clips through untouched.
            addGroupsIntoFirst (bus.buffer, static_cast<int> (bus.spec.numChannels), 0, static_cast<int> (n));
        }
        else if (lo == hi || (be - bs) <= (hi - lo))
        {
            // The block lies wholly inside the transition or wholly outside it, so one piece with
            // the block's own range is enough.
            processBusPiece (bus, *transition, 0, n, { bs, be, tempo });
        }
        else if (ts < bs && te == hi)
        {
            // The transition ends in this block. For one over beats 8 to 16 and a block from 15.5
            // to 16.5, the first piece covers 15.5 to 16 and the second 16 to 16.5.
            const auto k = toSamples (hi - lo);

            if (k > 0)
                processBusPiece (bus, *transition, 0, k, { lo, hi, tempo });
            if (k < n)
                processBusPiece (bus, *transition, k, n - k, { hi, std::max (be, hi), tempo });
        }
        else
        {
            // The transition starts within the block. If it starts at beat 8 in a block from 7.75
            // to 8.25, at 120 beats per minute and 48 kHz, `k` is 6000. If both start together,
            // `k` is 0 and the first piece drops out.
            const auto k = toSamples (ts - bs);

            if (k > 0)
                processBusPiece (bus, *transition, 0, k, { bs, ts, tempo });
            if (k < n)
                processBusPiece (bus, *transition, k, n - k, { lo, hi, tempo });
        }
    }

    // The lane is the transition's, not that of the clips feeding the bus. The lock is released by
    // now, as only the bus's own buffer is still read.
    const auto lane = transition->getLane();
    const auto numSamples = static_cast<int> (n);
    feedLaneMeters (lane, bus.buffer, 0, numSamples);

    if (isLaneAudible (sequence->getMix(), lane))
        addToOutput (output, bus.buffer, 0, static_cast<int> (spec.numChannels), numSamples);
}

// Runs the whole effect chain in place on one stretch of the bus, and leaves the finished signal
// in group 0.
void ClipSequencePlayer::processBusPiece (EffectBlockBusProcessor& bus, const ClipTransition& transition, size_t start,
                                          size_t length, const effect::Progress& progress) noexcept
{
    auto& effects = detail::renderable (transition);
    const auto nc = static_cast<size_t> (bus.spec.numChannels);

    if (bus.buffer.getNumChannels() < static_cast<int> (5 * nc) || length == 0)
        return;

    if (bus.stemProcessor != nullptr)
        if (const auto* stemState = effects.getStemEffect())
        {
            // The stem processor sees the four stem groups as one block, and this is the last
            // point where they are separate. A clip without stems lies in group 0 and passes it
            // by.
            auto stemGroups = channelsOf (bus.buffer, nc, 4 * nc, start, length);
            runSwappableProcessor (*bus.stemProcessor, stemGroups, progress, *stemState);
        }

    addGroupsIntoFirst (bus.buffer, static_cast<int> (nc), static_cast<int> (start), static_cast<int> (length));

    auto group0 = channelsOf (bus.buffer, 0, nc, start, length);
    // Each stage works on the result of the one before, so the order is part of the sound: the
    // slot effects below receive the signal after filter, equaliser and volume.
    bus.colorFilterProcessor.process (group0, progress, effects.getColorFilterEffect());
    bus.eqProcessor.process (group0, progress, effects.getEQEffect());
    bus.volumeProcessor.process (group0, progress, effects.getVolumeEffect());

    for (size_t slot = 0; slot < EffectBlockBusProcessor::numSlots; ++slot)
        if (bus.slotProcessors[slot] != nullptr)
            if (const auto* slotState = effects.getSlotEffect (slot))
                runSwappableProcessor (*bus.slotProcessors[slot], group0, progress, *slotState);
}
} // namespace kelvo::mix
