#include "engine/audio/RubberBandStretcher.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

namespace kelvo::audio
{
namespace
{
    using Engine = RubberBand::RubberBandStretcher;

    constexpr auto fixedPitchOptions = Engine::OptionProcessRealTime | Engine::OptionEngineFiner
                                       | Engine::OptionChannelsTogether | Engine::OptionThreadingNever;
    constexpr auto varyingPitchOptions = fixedPitchOptions | Engine::OptionPitchHighConsistency;

    // The largest number of frames handed to Rubber Band in one call; it never needs to
    // reallocate for calls up to this size.
    constexpr int maxChunk = 1024;

    // Playback rates the clip player uses, as Rubber Band's time ratios (output ÷ input).
    constexpr double minTimeRatio = 0.2;
    constexpr double maxTimeRatio = 5.0;

    // The engine stretches by the time ratio times the pitch scale and then resamples; below
    // an eighth its analysis reads past the end of its own buffers. A clip played fast and
    // transposed far down keeps its speed, and its transposition stops at this bound.
    constexpr double minEffectiveRatio = 0.125;
} // namespace

std::unique_ptr<Stretcher> createRubberBandStretcher()
{
    return std::make_unique<RubberBandStretcher>();
}

RubberBandStretcher::RubberBandStretcher() = default;
RubberBandStretcher::~RubberBandStretcher() = default;

void RubberBandStretcher::configure (int numChannels, double sampleRate, int, int)
{
    stretcher.reset();
    channels = std::max (0, numChannels);
    inputLatencyFrames = 0;
    outputLatencyFrames = 0;

    if (channels == 0 || ! (sampleRate > 0.0))
        return;

    auto options = pitchMayVary ? varyingPitchOptions : fixedPitchOptions;
    if (shortWindowOn)
        options |= Engine::OptionWindowShort;
    stretcher = std::make_unique<Engine> ((size_t) std::lround (sampleRate), (size_t) channels, options, 1.0, transpose);
    stretcher->setMaxProcessSize (maxChunk);

    // The start delay depends on the time ratio and the pitch; buffer sizes and the seek's
    // read-ahead must hold for every rate played and every transposition up to an octave.
    for (const double pitch : { 0.5, 1.0, 2.0 })
    {
        stretcher->setPitchScale (pitch);
        for (const double ratio : { minTimeRatio, 0.25, 0.5, 1.0, 2.0, 4.0, maxTimeRatio })
        {
            stretcher->setTimeRatio (ratio);
            inputLatencyFrames = std::max (inputLatencyFrames, (int) stretcher->getPreferredStartPad());
            outputLatencyFrames = std::max (outputLatencyFrames, (int) stretcher->getStartDelay());
        }
    }

    // Before the first real output Rubber Band consumes its pad, its start delay times the
    // rate (which the reposition run supplies) and up to one input hop; the hop is the margin.
    inputLatencyFrames += 2 * maxChunk;

    timeRatio = 1.0;
    stretcher->setTimeRatio (timeRatio);
    pitchScale = 0.0;
    applyPitchScale();

    // The FIFO holds a seek's history plus the reposition's discarded run at the slowest rate,
    // with room for the blocks that follow before Rubber Band drains them.
    const int capacity = 2 * (inputLatencyFrames + (int) std::ceil (maxTimeRatio * outputLatencyFrames)) + 4 * maxChunk;
    inputFifo.setSize (channels, capacity);
    scratch.setSize (channels, maxChunk);
    channelPointers.allocate ((size_t) channels, true);

    restart();
}

void RubberBandStretcher::reset()
{
    if (stretcher != nullptr)
        restart();
}

void RubberBandStretcher::restart()
{
    stretcher->reset();
    fifoRead = 0;
    fifoSize = 0;
    underrun = 0;

    // Rubber Band's own alignment: a run of silence in front of the first real input, and its
    // start delay cut from the front of its output.
    scratch.clear();
    for (int pad = (int) stretcher->getPreferredStartPad(); pad > 0;)
    {
        const int n = std::min (pad, maxChunk);
        stretcher->process (scratch.getArrayOfReadPointers(), (size_t) n, false);
        pad -= n;
    }

    pendingTrim = (int) stretcher->getStartDelay();
    pendingSilence = outputLatencyFrames;
}

void RubberBandStretcher::setTransposeFactor (double factor)
{
    if (! (factor > 0.0) || ! std::isfinite (factor) || factor == transpose)
        return;

    transpose = factor;
    if (stretcher != nullptr)
        applyPitchScale();
}

void RubberBandStretcher::applyPitchScale()
{
    const double pitch = std::max (transpose, minEffectiveRatio / timeRatio);
    if (pitch != pitchScale)
    {
        pitchScale = pitch;
        stretcher->setPitchScale (pitch);
    }
}

void RubberBandStretcher::setRate (double playbackRate)
{
    if (! (playbackRate > 0.0) || ! std::isfinite (playbackRate))
        return;

    const double ratio = std::clamp (1.0 / playbackRate, minTimeRatio, maxTimeRatio);
    if (ratio != timeRatio)
    {
        timeRatio = ratio;
        stretcher->setTimeRatio (ratio);
        applyPitchScale();
    }
}

void RubberBandStretcher::setPlaybackRate (double playbackRate)
{
    // A time ratio that jitters with the rounding of every call would move Rubber Band's
    // synthesis hop on each of them, which costs work and colours the output.
    steadyRate = true;
    if (stretcher != nullptr)
        setRate (playbackRate);
}

void RubberBandStretcher::seek (const float* const* input, int numInputFrames, double playbackRate)
{
    if (stretcher == nullptr)
        return;

    setRate (playbackRate);
    restart();
    pushInput (input, numInputFrames);
}

void RubberBandStretcher::pushInput (const float* const* input, int numFrames)
{
    const int capacity = inputFifo.getNumSamples();
    if (numFrames <= 0 || capacity == 0)
        return;

    // Overflow means the caller read far more than it played; keep the newest input.
    const int skip = std::max (0, numFrames - capacity);
    numFrames -= skip;

    const int overflow = fifoSize + numFrames - capacity;
    if (overflow > 0)
    {
        fifoRead = (fifoRead + overflow) % capacity;
        fifoSize -= overflow;
    }

    int write = (fifoRead + fifoSize) % capacity;
    for (int done = 0; done < numFrames;)
    {
        const int n = std::min (numFrames - done, capacity - write);
        for (int c = 0; c < channels; ++c)
            inputFifo.copyFrom (c, write, input[c] + skip + done, n);
        done += n;
        write = (write + n) % capacity;
    }
    fifoSize += numFrames;
}

void RubberBandStretcher::feedStretcher (int numFrames)
{
    const int capacity = inputFifo.getNumSamples();
    while (numFrames > 0)
    {
        const int n = std::min (numFrames, capacity - fifoRead);
        for (int c = 0; c < channels; ++c)
            channelPointers[c] = inputFifo.getWritePointer (c, fifoRead);
        stretcher->process (channelPointers.get(), (size_t) n, false);
        fifoRead = (fifoRead + n) % capacity;
        fifoSize -= n;
        numFrames -= n;
    }
}

void RubberBandStretcher::prepareOutput (int numInputFrames, int numOutputFrames)
{
    if (stretcher == nullptr)
        return;

    // The calls `process` would make before its first real output frame, in the same order:
    // its rate, then feeding the FIFO's history and dropping the start delay.
    if (! steadyRate && numInputFrames > 0 && numOutputFrames > 0)
        setRate ((double) numInputFrames / (double) numOutputFrames);
    while (true)
    {
        const int available = stretcher->available();
        if (available > 0 && pendingTrim > 0)
        {
            const int n = std::min ({ available, pendingTrim, maxChunk });
            stretcher->retrieve (scratch.getArrayOfWritePointers(), (size_t) n);
            pendingTrim -= n;
        }
        else if (available <= 0 && fifoSize > 0)
        {
            const int required = std::max (1, (int) stretcher->getSamplesRequired());
            feedStretcher (std::min ({ required, fifoSize, maxChunk }));
        }
        else
        {
            break;
        }
    }
}

void RubberBandStretcher::process (const float* const* input, int numInputFrames, float* const* output,
                                   int numOutputFrames)
{
    if (stretcher == nullptr || numOutputFrames <= 0)
        return;

    if (! steadyRate && numInputFrames > 0)
        setRate ((double) numInputFrames / (double) numOutputFrames);
    pushInput (input, numInputFrames);

    int written = std::min (pendingSilence, numOutputFrames);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::clear (output[c], written);
    pendingSilence -= written;

    while (written < numOutputFrames)
    {
        const int available = stretcher->available();

        if (available > 0 && pendingTrim > 0)
        {
            const int n = std::min ({ available, pendingTrim, maxChunk });
            stretcher->retrieve (scratch.getArrayOfWritePointers(), (size_t) n);
            pendingTrim -= n;
        }
        else if (available > 0)
        {
            const int n = std::min (available, numOutputFrames - written);
            for (int c = 0; c < channels; ++c)
                channelPointers[c] = output[c] + written;
            stretcher->retrieve (channelPointers.get(), (size_t) n);
            written += n;
        }
        else if (fifoSize > 0)
        {
            const int required = std::max (1, (int) stretcher->getSamplesRequired());
            feedStretcher (std::min ({ required, fifoSize, maxChunk }));
        }
        else
        {
            break;
        }
    }

    if (written < numOutputFrames)
    {
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::clear (output[c] + written, numOutputFrames - written);
        underrun += numOutputFrames - written;
    }
}
} // namespace kelvo::audio
