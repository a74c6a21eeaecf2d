#pragma once

#include "engine/audio/Stretcher.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace RubberBand
{
class RubberBandStretcher;
}

namespace kelvo::audio
{
/** `Stretcher` over Rubber Band's R3 engine in real-time mode.

    Rubber Band wants zero padding at the start and trims its own start delay; a seek does
    both, then holds the given history in an input FIFO and emits `outputLatency()` frames of
    silence, which gives the latency contract of `Stretcher`. Input is handed to Rubber Band
    only as its output is needed, so the FIFO holds the read-ahead in input frames and every
    call yields exactly the frames asked for (silence only if the input ran dry).

    A stretcher whose pitch may vary runs Rubber Band's consistent-pitch mode, which keeps a
    pitch change free of steps by sending every frame through its resampler, even at pitch 1
    (about a fifth of the work). One told that its pitch stays at 1 leaves that mode out; given
    a transposition anyway, it still shifts, with a step where the pitch leaves 1.
*/
class RubberBandStretcher final : public Stretcher
{
public:
    RubberBandStretcher();
    ~RubberBandStretcher() override;

    void configure (int numChannels, double sampleRate, int blockSamples, int intervalSamples) override;
    void reset() override;
    int inputLatency() const override { return inputLatencyFrames; }
    int outputLatency() const override { return outputLatencyFrames; }
    void setTransposeFactor (double factor) override;
    void setPitchMayVary (bool mayVary) override { pitchMayVary = mayVary; }
    void setShortWindow (bool shortWindow) override { shortWindowOn = shortWindow; }
    void setPlaybackRate (double playbackRate) override;
    void seek (const float* const* input, int numInputFrames, double playbackRate) override;
    void process (const float* const* input, int numInputFrames, float* const* output, int numOutputFrames) override;
    void prepareOutput (int numInputFrames, int numOutputFrames) override;

    /** Frames of silence written because the input ran dry since the last seek (tests). */
    int64_t underrunFrames() const noexcept { return underrun; }

private:
    void restart();
    void pushInput (const float* const* input, int numFrames);
    void feedStretcher (int numFrames);
    void setRate (double playbackRate);
    void applyPitchScale();

    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher;
    int channels = 0;
    int inputLatencyFrames = 0;
    int outputLatencyFrames = 0;
    double transpose = 1.0;
    bool pitchMayVary = true;
    bool shortWindowOn = false;
    double timeRatio = 1.0;
    double pitchScale = 1.0; // what Rubber Band was given: the transposition, bounded
    bool steadyRate = false;  // the caller gives the rate; calls' quotients only round it

    juce::AudioBuffer<float> inputFifo; // ring buffer of input not yet given to Rubber Band
    int fifoRead = 0;
    int fifoSize = 0;

    juce::AudioBuffer<float> scratch;   // padding in, trimmed frames out
    juce::HeapBlock<float*> channelPointers;
    int pendingSilence = 0;             // latency frames still to emit after a seek
    int pendingTrim = 0;                // start delay still to drop from Rubber Band's output
    int64_t underrun = 0;
};
} // namespace kelvo::audio
