#include "engine/audio/ClipPlayer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace kelvo::audio
{
namespace
{
    using units::Beats;

    constexpr double minSpeedRatio = 0.2;
    constexpr double maxSpeedRatio = 5.0;
    constexpr double edgeFadeSeconds = 0.01;

    // Beat spans convert to samples with this bias, so that spans meant to be whole sample
    // counts do not round down through floating-point error.
    constexpr double roundingBias = 1.5e-8;

    int64_t nearestSample (double value) noexcept
    {
        return (int64_t) std::llround (value);
    }

    float fadeGain (double x) noexcept
    {
        if (x <= 0.0)
            return 0.0f;
        if (x >= 1.0)
            return 1.0f;
        return (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * x));
    }

    void clearBlock (juce::dsp::AudioBlock<float> block) noexcept
    {
        block.clear();
    }

    // Mapping a file does not read it; touching every page on the assigning thread means the
    // render thread never waits for the disk.
    void touchMappedPages (const FileCache::View& view)
    {
        const auto* shared = view.getSharedReader();
        auto* mapped = shared != nullptr ? shared->mapped : nullptr;
        if (mapped == nullptr)
            return;

        const auto frameBytes = std::max (1, (int) (mapped->bitsPerSample / 8 * mapped->numChannels));
        const int64_t step = std::max (1, 4096 / frameBytes);
        // Only what is mapped: a header may claim more than the file holds.
        const auto section = mapped->getMappedSection();
        for (int64_t frame = section.getStart(); frame < section.getEnd(); frame += step)
            mapped->touchSample (frame);
    }
} // namespace

ClipPlayer::ClipPlayer (StretcherFactory factory) : stretcherFactory (std::move (factory)) {}

ClipPlayer::~ClipPlayer()
{
    detachFromClip();
    stretcher.reset();
    interpolators.clear();
    transport.reset();
    view.reset();
}

//==============================================================================
void ClipPlayer::detachFromClip()
{
    if (clip == nullptr)
        return;

    clip->removePlayerListener (this);
    if (clip->getNumPlayerListeners() == 0)
        clip->setPlayheadPositionInSecs (-1.0f);
    clip = nullptr;
}

juce::Range<int64_t> ClipPlayer::toSamples (juce::Range<double> seconds) const noexcept
{
    // 64-bit positions: a long file at a high rate passes 2^31 samples.
    const auto start = nearestSample (seconds.getStart() * fileSampleRate);
    const auto end = nearestSample (seconds.getEnd() * fileSampleRate);
    return { start, std::max (end, start) };
}

juce::Range<int64_t> ClipPlayer::viewRangeFor (juce::Range<int64_t> bounds, juce::Range<int64_t> loop,
                                               bool loopOn) const noexcept
{
    if (! loopOn)
        return bounds;
    return { std::min (bounds.getStart(), loop.getStart()), std::max (bounds.getEnd(), loop.getEnd()) };
}

void ClipPlayer::storeSourceBeatRange (juce::Range<Beats> range) noexcept
{
    sourceBeatRangeBits.store ({ std::bit_cast<int64_t> (range.getStart().count()),
                                 std::bit_cast<int64_t> (range.getEnd().count()) });
}

juce::Range<Beats> ClipPlayer::getSourceBeatRange() const noexcept
{
    const auto bits = sourceBeatRangeBits.load();
    return { Beats { std::bit_cast<double> (bits.getStart()) }, Beats { std::bit_cast<double> (bits.getEnd()) } };
}

void ClipPlayer::assignClip (Clip* newClip, std::shared_ptr<FileCache> fileCache)
{
    reset();
    detachFromClip();

    if (newClip != nullptr)
    {
        newClip->addPlayerListener (this);
        clip = newClip;
        if (fileCache == nullptr)
            fileCache = clip->getFileCache();
    }

    if (clip == nullptr || fileCache == nullptr)
    {
        view.reset();
        fileSampleRate = 0.0;
        fileChannels = 0;
        setReadPosition (0.0);
        sampleRange.store ({});
        loopRange.store ({});
        storeSourceBeatRange ({});
        looping = false;
    }
    else
    {
        const auto& details = fileCache->getDetails();
        fileSampleRate = details.sampleRate;
        fileChannels = (int) details.numChannels;

        const auto bounds = toSamples (clip->getBounds());
        sampleRange.store (bounds);

        if (const auto* beatMap = clip->getBeatMap())
        {
            const auto start = beatMap->beatAt (units::Seconds { clip->getBounds().getStart() });
            const auto end = beatMap->beatAt (units::Seconds { clip->getBounds().getEnd() });
            storeSourceBeatRange ({ start, std::max (end, start) });
        }

        const auto loop = toSamples (clip->getLoopRange());
        loopRange.store (loop);
        looping = clip->isLoopEnabled();

        view = fileCache->createView (preloadWholeFile, viewRangeFor (bounds, loop, looping));
        view->setWaitsForData (waitForDecodedData);

        // Mapping a file does not read it; touch every page now, on this thread, so that the
        // render thread never waits for the disk.
        if (preloadWholeFile)
            touchMappedPages (*view);

        needsReposition = true;
        if (transport != nullptr)
        {
            needsPhaseSync = true;
        }
        else
        {
            setReadPosition ((double) bounds.getStart());
            view->setPosition (bounds.getStart());
            if (reportPlayhead)
                clip->setPlayheadPositionInSecs ((float) (readPosition / fileSampleRate));
        }
    }

    buildInterpolatorsIfNecessary();
    buildStretcherIfNecessary();
    updateInternalBufferSizes();
}

void ClipPlayer::buildInterpolatorsIfNecessary()
{
    interpolators.clear();

    const bool ratesDiffer = view != nullptr && fileSampleRate > 0.0 && fileSampleRate != spec.sampleRate;
    if ((resampleToTempo && view != nullptr) || ratesDiffer)
    {
        interpolators.resize ((size_t) fileChannels);
        for (auto& interpolator : interpolators)
            interpolator.reset();
    }

    sampleRateRatio = ratesDiffer && spec.sampleRate > 0.0 ? fileSampleRate / spec.sampleRate : 1.0;
}

void ClipPlayer::buildStretcherIfNecessary()
{
    stretcher.reset();

    // A file without channels renders silence; there is nothing to stretch.
    if (! timeStretch || view == nullptr || fileChannels <= 0 || stretcherFactory == nullptr)
        return;

    const auto rate = (double) (float) spec.sampleRate;
    auto fresh = stretcherFactory();
    if (fresh == nullptr)
        return;
    fresh->configure (fileChannels, rate, (int) (0.12 * rate), (int) (0.03 * rate));
    stretcher = std::move (fresh);
}

void ClipPlayer::updateInternalBufferSizes()
{
    if (view == nullptr)
        return;

    const double ratio = sampleRateRatio > 0.0 ? sampleRateRatio : 1.0;
    const double m = std::max (ratio, 1.0 / ratio);
    const double k = (timeStretch || resampleToTempo) ? maxSpeedRatio : 1.0;
    const double inputLatency = stretcher != nullptr ? stretcher->inputLatency() : 0;
    const double outputLatency = stretcher != nullptr ? stretcher->outputLatency() : 0;

    const auto length = (int) std::max ({ std::ceil (spec.maximumBlockSize * m * k), inputLatency * m * k,
                                          outputLatency * m * k });

    auto resize = [this] (juce::AudioBuffer<float>& buffer, int numSamples)
    {
        if (buffer.getNumChannels() != fileChannels || buffer.getNumSamples() != numSamples)
            buffer.setSize (fileChannels, numSamples);
        buffer.clear();
    };

    resize (readBuffer, length + 8);
    resize (resampledBuffer, length);
    resize (stretchInputBuffer, (int) std::ceil (k * stretchChunk) + 1);
    resize (stretchOutputBuffer, stretchChunk);
    stretchOutputPosition = stretchChunk;
}

ClipPlayer::BufferSizes ClipPlayer::getBufferSizes() const noexcept
{
    return { readBuffer.getNumSamples(), resampledBuffer.getNumSamples(), stretchInputBuffer.getNumSamples(),
             stretchOutputBuffer.getNumSamples() };
}

void ClipPlayer::setSyncSource (const playhead::Interval<Beats>* source)
{
    if (source == nullptr)
    {
        transport.reset();
        syncSource = nullptr;
        needsPhaseSync = false;
        fadeInLength = Beats {};
        return;
    }

    syncSource = source;
    if (transport == nullptr)
        transport = std::make_unique<playhead::BeatTransport>();

    transport->inner = *source;
    if (playCue)
        transport->setPlayCue (*playCue - fadeInLength);
    if (stopCue)
        transport->setStopCue (*stopCue);

    needsReposition = true;
    needsPhaseSync = true;
}

void ClipPlayer::reset()
{
    if (stretcher != nullptr)
        stretcher->reset();
    for (auto& interpolator : interpolators)
        interpolator.reset();

    readBuffer.clear();
    resampledBuffer.clear();
    stretchOutputBuffer.clear();
    stretchOutputPosition = stretchChunk;
    stretchInputCarry = 0.0;
}

void ClipPlayer::seekTo (double sourceSamplePosition)
{
    if (view == nullptr)
        return;

    setReadPosition (sourceSamplePosition);
    view->setPosition ((int64_t) std::floor (sourceSamplePosition));
    needsReposition = true;
    if (reportPlayhead && clip != nullptr && fileSampleRate > 0.0)
        clip->setPlayheadPositionInSecs ((float) (sourceSamplePosition / fileSampleRate));
}

void ClipPlayer::setReadPosition (double position) noexcept
{
    readPosition = position;
    publishedReadPosition.store (position, std::memory_order_relaxed);
}

//==============================================================================
void ClipPlayer::audioClipBoundsChanged (Clip& changed, bool syncPhaseRequested)
{
    if (clip == nullptr || &changed != clip)
        return;

    const auto oldStart = sampleRange.load().getStart();
    const auto bounds = toSamples (clip->getBounds());
    sampleRange.store (bounds);

    if (transport != nullptr)
    {
        Beats start {}, end {};
        if (const auto* beatMap = clip->getBeatMap())
        {
            start = beatMap->beatAt (units::Seconds { clip->getBounds().getStart() });
            end = std::max (beatMap->beatAt (units::Seconds { clip->getBounds().getEnd() }), start);
        }
        storeSourceBeatRange ({ start, end });

        if (syncPhaseRequested && bounds.getStart() != oldStart)
            needsPhaseSync = true;
    }

    if (view != nullptr)
        view->setRange (viewRangeFor (bounds, loopRange.load(), looping));
}

void ClipPlayer::audioClipNeedsPhaseSync (Clip&)
{
    if (transport != nullptr)
        needsPhaseSync = true;
}

//==============================================================================
void ClipPlayer::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    if (view == nullptr)
        return;

    const auto total = block.getNumSamples();
    const auto maxPiece = (size_t) std::max<juce::uint32> (1, spec.maximumBlockSize);

    if (transport == nullptr)
    {
        if (playing.load())
        {
            // The working buffers hold one prepared block; longer blocks render in pieces.
            for (size_t offset = 0; offset < total; offset += maxPiece)
                processBlock (block.getSubBlock (offset, std::min (maxPiece, total - offset)), std::nullopt);
        }
        else
        {
            clearBlock (block);
        }

        publishPlayhead (playing.load());
        return;
    }

    const auto whole = syncSource != nullptr ? *syncSource : transport->inner;
    if (total <= maxPiece)
    {
        processPiece (block, whole);
        return;
    }

    // Each piece takes its share of the owner's beat interval, so that cues and fades land
    // on the same samples as in one block.
    const double beatsPerSample = (whole.end - whole.start).count() / (double) total;
    for (size_t offset = 0; offset < total; offset += maxPiece)
    {
        const auto length = std::min (maxPiece, total - offset);
        const playhead::Interval<Beats> piece {
            whole.start + Beats { beatsPerSample * (double) offset },
            offset + length == total ? whole.end : whole.start + Beats { beatsPerSample * (double) (offset + length) },
            offset == 0 ? whole.startIncluded : true
        };
        processPiece (block.getSubBlock (offset, length), piece);
    }
}

void ClipPlayer::processPiece (juce::dsp::AudioBlock<float> block, const playhead::Interval<Beats>& interval) noexcept
{
    if (needsTransportRestart.exchange (false))
        transport->inner = { interval.start, interval.start, false };

    const auto flags = transport->capturePosition (interval);
    const bool active = transport->playCue() && transport->overlapsPlayRange();

    if (active)
    {
        renderSynchronised (block, interval, flags);
        applyEdgeFades (block, interval);
    }
    else
    {
        clearBlock (block);
    }

    transport->advance();
    publishPlayhead (transport->playCue() && transport->overlapsPlayRange());
}

double ClipPlayer::samplesPerBeat (const playhead::Interval<Beats>& interval, size_t numSamples) const noexcept
{
    if (syncTempo && syncTempo->beatsPerMinute() > 0.0 && std::isfinite (syncTempo->beatsPerMinute()))
        return 60.0 / syncTempo->beatsPerMinute() * spec.sampleRate;

    // Without a usable tempo the owner's own interval tells how long a beat is.
    const auto beats = (interval.end - interval.start).count();
    return beats > 0.0 ? (double) numSamples / beats : 0.0;
}

void ClipPlayer::renderSynchronised (juce::dsp::AudioBlock<float> block, const playhead::Interval<Beats>& interval,
                                     uint32_t flags) noexcept
{
    using Transport = playhead::BeatTransport;
    const auto n = (int64_t) block.getNumSamples();
    const double spb = samplesPerBeat (interval, block.getNumSamples());

    if ((flags & Transport::jumped) != 0)
        needsPhaseSync = true;

    const bool started = (flags & Transport::started) != 0;
    const bool stopReached = (flags & Transport::stopReached) != 0;

    if (started)
    {
        const auto& outer = transport->outer;
        const auto rendered = std::clamp<int64_t> (nearestSample ((outer.end - outer.start).count() * spb + roundingBias), 0, n);
        const auto syncBeat = spb > 0.0 ? outer.end - Beats { (double) rendered / spb } : outer.start;

        // When the stop also falls in this block the rendered run starts at the play cue
        // and everything after it stays silent.
        int64_t offset = n - rendered;
        if (stopReached)
        {
            const auto cue = std::max (*transport->playCue(), interval.start);
            offset = std::clamp<int64_t> (nearestSample ((cue - interval.start).count() * spb), 0, n - rendered);
        }

        if (offset > 0)
            clearBlock (block.getSubBlock (0, (size_t) offset));
        if (rendered > 0)
            processBlock (block.getSubBlock ((size_t) offset, (size_t) rendered), syncBeat);
        if (offset + rendered < n)
            clearBlock (block.getSubBlock ((size_t) (offset + rendered)));
        return;
    }

    if (stopReached)
    {
        const auto stop = stopCue ? *stopCue : interval.end;
        const auto overrun = std::clamp<int64_t> (nearestSample ((std::max (interval.end, stop) - stop).count() * spb
                                                                 + roundingBias),
                                                  0, n);
        if (overrun < n)
            processBlock (block.getSubBlock (0, (size_t) (n - overrun)), std::nullopt);
        if (overrun > 0)
            clearBlock (block.getSubBlock ((size_t) (n - overrun)));
        return;
    }

    processBlock (block, std::nullopt);
}

void ClipPlayer::applyEdgeFades (juce::dsp::AudioBlock<float> block, const playhead::Interval<Beats>& interval) noexcept
{
    if (! playCue || fadeInLength.count() <= 0.0)
        return;

    const double start = playCue->count();
    const double end = stopCue ? stopCue->count() : std::numeric_limits<double>::max();
    const double lead = fadeInLength.count();

    double outLength = 0.0;
    if (fadeEdges && syncTempo && syncTempo->beatsPerMinute() > 0.0)
        outLength = std::min (end - start, edgeFadeSeconds / (60.0 / syncTempo->beatsPerMinute()));

    const double a = interval.start.count();
    const double b = interval.end.count();
    const bool fadingIn = a < start && b > start - lead;
    const bool fadingOut = outLength > 0.0 && a < end && b > end - outLength;
    if (! fadingIn && ! fadingOut)
        return;

    const auto n = block.getNumSamples();
    const double beatsPerSample = (b - a) / (double) n;
    for (size_t i = 0; i < n; ++i)
    {
        const double p = a + (double) i * beatsPerSample;
        const float gainIn = fadeGain ((p - (start - lead)) / lead);
        const float gainOut = outLength > 0.0 ? fadeGain ((end - p) / outLength) : 1.0f;
        const float gain = gainIn * gainOut;
        if (gain < 1.0f)
            for (size_t c = 0; c < block.getNumChannels(); ++c)
                block.getChannelPointer (c)[i] *= gain;
    }
}

void ClipPlayer::publishPlayhead (bool active) noexcept
{
    publishedReadPosition.store (readPosition, std::memory_order_relaxed);
    if (reportPlayhead && clip != nullptr)
        clip->setPlayheadPositionInSecs (active && fileSampleRate > 0.0 ? (float) (readPosition / fileSampleRate) : -1.0f);
}

//==============================================================================
double ClipPlayer::speedRatio() const noexcept
{
    double ratio = fixedSpeedRatio;
    if (syncTempo)
    {
        const auto* beatMap = clip != nullptr ? clip->getBeatMap() : nullptr;
        const double songTempo = beatMap != nullptr ? beatMap->tempoIfConstant().beatsPerMinute() : 0.0;
        ratio = syncTempo->beatsPerMinute() / songTempo;
    }

    if (std::isnan (ratio) || std::isinf (ratio) || ratio > maxSpeedRatio)
        return maxSpeedRatio;
    return std::max (ratio, minSpeedRatio);
}

void ClipPlayer::syncPhase (std::optional<Beats> syncPosition) noexcept
{
    const auto* beatMap = clip != nullptr ? clip->getBeatMap() : nullptr;
    if (beatMap != nullptr && (syncPosition || transport != nullptr))
    {
        const auto syncBeat = syncPosition ? *syncPosition : transport->outer.start;
        const auto sourceBeat = syncBeat - fadeInLength + getSourceBeatRange().getStart();
        double position = beatMap->secAt (sourceBeat).count() * fileSampleRate;
        if (interpolators.empty())
            position = std::round (position);

        setReadPosition (position);
        view->setPosition ((int64_t) std::floor (position));
        needsReposition = true;
        if (reportPlayhead && fileSampleRate > 0.0)
            clip->setPlayheadPositionInSecs ((float) (position / fileSampleRate));
    }
    needsPhaseSync = false;
}

void ClipPlayer::reposition (double rate) noexcept
{
    stretchInputCarry = 0.0;
    stretchOutputPosition = stretchChunk;

    if (! interpolators.empty())
    {
        // Five samples around the position, so that the next output lies exactly on it.
        const double whole = std::floor (readPosition);
        view->setPosition ((int64_t) whole - 2);
        readSource (readBuffer, LagrangeResampler::numPoints);
        for (size_t c = 0; c < interpolators.size() && (int) c < readBuffer.getNumChannels(); ++c)
            interpolators[c].load (readBuffer.getReadPointer ((int) c), readPosition - whole);
        setReadPosition (whole + 3.0);
        view->setPosition ((int64_t) whole + 3);
    }

    if (stretcher != nullptr && timeStretch)
    {
        stretcher->reset();

        const int inputLatency = stretcher->inputLatency();
        setReadPosition (readPosition + (double) readAndResample (inputLatency, sampleRateRatio, readBuffer, resampledBuffer));
        view->setPosition ((int64_t) std::floor (readPosition));
        stretcher->seek (resampledBuffer.getArrayOfReadPointers(), inputLatency, rate);

        const int outputLatency = stretcher->outputLatency();
        const auto needed = (int) std::ceil (outputLatency * rate);
        setReadPosition (readPosition + (double) readAndResample (needed, sampleRateRatio, readBuffer, resampledBuffer));
        view->setPosition ((int64_t) std::floor (readPosition));
        // The stretcher's latency run: it brings the output in line with the seek position.
        stretcher->process (resampledBuffer.getArrayOfReadPointers(), needed, readBuffer.getArrayOfWritePointers(),
                            outputLatency);
    }

    needsReposition = false;
}

void ClipPlayer::processBlock (juce::dsp::AudioBlock<float> block, std::optional<Beats> syncPosition) noexcept
{
    if (view == nullptr)
        return;

    const auto n = (int) std::min<size_t> (block.getNumSamples(), (size_t) resampledBuffer.getNumSamples());

    if (needsPhaseSync.load())
        syncPhase (syncPosition);

    const double rate = speedRatio();
    const bool stretching = timeStretch && stretcher != nullptr;

    if (stretching && clip != nullptr)
        stretcher->setTransposeFactor (std::pow (2.0, (double) clip->getPitchOffset() / 12.0));

    if (needsReposition)
        reposition (rate);

    if (fileChannels <= 0 || n <= 0)
    {
        clearBlock (block);
        return;
    }

    if (stretching)
    {
        renderStretched (n, rate);
    }
    else
    {
        const double ratio = resampleToTempo ? sampleRateRatio * rate : sampleRateRatio;
        setReadPosition (readPosition + (double) readAndResample (n, ratio, readBuffer, resampledBuffer));
        view->setPosition ((int64_t) std::floor (readPosition));
    }

    for (size_t c = 0; c < block.getNumChannels(); ++c)
    {
        const int source = std::min ((int) c, fileChannels - 1);
        juce::FloatVectorOperations::copy (block.getChannelPointer (c), resampledBuffer.getReadPointer (source), n);
    }
    if ((size_t) n < block.getNumSamples())
        clearBlock (block.getSubBlock ((size_t) n));
}

void ClipPlayer::renderStretched (int numSamples, double rate) noexcept
{
    for (int written = 0; written < numSamples;)
    {
        if (stretchOutputPosition == stretchChunk)
        {
            // The fractional carry keeps the long-run input at exactly 64 × rate per chunk.
            const double need = stretchChunk * rate - stretchInputCarry;
            const auto w = (int) std::ceil (need);
            stretchInputCarry = w - need;

            setReadPosition (readPosition + (double) readAndResample (w, sampleRateRatio, readBuffer, stretchInputBuffer));
            view->setPosition ((int64_t) std::floor (readPosition));
            stretcher->process (stretchInputBuffer.getArrayOfReadPointers(), w,
                                stretchOutputBuffer.getArrayOfWritePointers(), stretchChunk);
            stretchOutputPosition = 0;
        }

        const int count = std::min (stretchChunk - stretchOutputPosition, numSamples - written);
        for (int c = 0; c < fileChannels; ++c)
            resampledBuffer.copyFrom (c, written, stretchOutputBuffer, c, stretchOutputPosition, count);
        stretchOutputPosition += count;
        written += count;
    }
}

int64_t ClipPlayer::readAndResample (int64_t count, double ratio, juce::AudioBuffer<float>& scratch,
                                     juce::AudioBuffer<float>& output) noexcept
{
    count = std::min<int64_t> (count, output.getNumSamples());
    if (count <= 0)
        return 0;

    if (interpolators.empty())
    {
        readSource (output, count);
        return count;
    }

    const auto available = std::min<int64_t> ((int64_t) std::ceil ((double) count * ratio), scratch.getNumSamples());
    readSource (scratch, available);

    int64_t used = 0;
    const int channels = std::min ({ (int) interpolators.size(), scratch.getNumChannels(), output.getNumChannels() });
    for (int c = 0; c < channels; ++c)
        used = interpolators[(size_t) c].process (ratio, scratch.getReadPointer (c), output.getWritePointer (c), (int) count,
                                                  (int) available);
    return used;
}

void ClipPlayer::readSource (juce::AudioBuffer<float>& buffer, int64_t count) noexcept
{
    count = std::min<int64_t> (count, buffer.getNumSamples());
    if (count <= 0 || view == nullptr)
        return;

    auto position = view->getPosition();
    const auto loop = loopRange.load();

    // An empty loop is no loop: folding by its length would never end.
    if (! looping.load() || loop.isEmpty())
    {
        view->readRangeFromSource ({ position, position + count }, buffer, 0);
        return;
    }

    const auto loopLength = loop.getLength();
    if (position >= loop.getEnd())
        position -= ((position - loop.getEnd()) / loopLength + 1) * loopLength;

    // A loop shorter than the request wraps as often as needed.
    for (int64_t done = 0; done < count;)
    {
        const auto take = std::min (count - done, loop.getEnd() - position);
        view->readRangeFromSource ({ position, position + take }, buffer, (int) done);
        done += take;
        position = loop.getStart();
    }
}
} // namespace kelvo::audio
