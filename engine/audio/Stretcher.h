#pragma once

#include <functional>
#include <memory>

namespace kelvo::audio
{
/** Time-stretch and pitch-shift, shaped as the clip player drives it: configured once on the
    thread that prepares the player, then fed and drained on the render thread in calls that
    take any number of input frames and always yield exactly the number of output frames asked
    for.

    Latency contract (what the clip player's reposition relies on): after `seek` with
    `inputLatency()` frames that start at source position P, and one `process` call of about
    `outputLatency()` × rate input frames into `outputLatency()` output frames that the caller
    discards, the next output frame renders source position P.

    Everything but `configure` runs on the render thread and must neither allocate nor lock.
*/
class Stretcher
{
public:
    virtual ~Stretcher() = default;

    /** Prepares for the given channel count and device rate; block and interval are the
        analysis window and hop the clip player asks for (an implementation may choose its
        own). May allocate. */
    virtual void configure (int numChannels, double sampleRate, int blockSamples, int intervalSamples) = 0;

    /** Forgets all input history and pending output, as right after `configure`. */
    virtual void reset() = 0;

    /** Input frames that a seek needs ahead of the position to play (see the contract). */
    virtual int inputLatency() const = 0;
    /** Output frames that lag behind the input after a seek (see the contract). */
    virtual int outputLatency() const = 0;

    /** Pitch shift as a frequency factor (2 is an octave up). Cheap when unchanged. */
    virtual void setTransposeFactor (double factor) = 0;

    /** Whether the transposition may move while this stretcher plays; taken at the next
        `configure`, and called on its thread (default: it may). Told it stays at 1, an
        implementation may leave out what smooth pitch changes need, which is cheaper; it still
        follows a transposition it is given, though the pitch may step where it changes. */
    virtual void setPitchMayVary (bool /*mayVary*/) {}

    /** Whether to analyse with a single, shorter window: cheaper and with less latency, at some
        cost in sound; taken at the next `configure`, and called on its thread (default: the
        implementation's full analysis). */
    virtual void setShortWindow (bool /*shortWindow*/) {}

    /** The steady rate of the input to come (input frames per output frame), for a caller
        whose calls take whole frames and so differ from it by rounding: from now on the
        implementation stretches at the rate last given here or to `seek`, not at each call's
        quotient. Cheap when unchanged. */
    virtual void setPlaybackRate (double /*playbackRate*/) {}

    /** Resets, then takes `numInputFrames` frames of history that start at the position to play,
        at the given playback rate (input frames per output frame). Produces no output. */
    virtual void seek (const float* const* input, int numInputFrames, double playbackRate) = 0;

    /** Consumes `numInputFrames` frames and writes exactly `numOutputFrames` frames into every
        output channel; the rate of this call is their quotient, unless `setPlaybackRate` has
        given a steady one. */
    virtual void process (const float* const* input, int numInputFrames, float* const* output, int numOutputFrames) = 0;

    /** After a seek and its latency run: does ahead the work that the first output would
        otherwise do (filling the implementation's pipeline), given the frame counts of the
        first `process` call to come, so that its output stays as it would have been. For the
        thread that primes a stretcher before a render thread plays it. */
    virtual void prepareOutput (int /*numInputFrames*/, int /*numOutputFrames*/) {}
};

/** Makes unconfigured stretchers; tests inject fakes through it. Called on the thread that
    prepares a player. */
using StretcherFactory = std::function<std::unique_ptr<Stretcher>()>;

/** The stretcher that playback uses: Rubber Band's R3 engine in real-time mode. */
std::unique_ptr<Stretcher> createRubberBandStretcher();
} // namespace kelvo::audio
