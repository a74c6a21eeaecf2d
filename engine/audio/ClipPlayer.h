#pragma once

#include "engine/audio/AtomicSampleRange.h"
#include "engine/audio/Clip.h"
#include "engine/audio/FileCache.h"
#include "engine/audio/LagrangeResampler.h"
#include "engine/audio/Stretcher.h"
#include "engine/core/Units.h"
#include "engine/core/PlayheadTransport.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace kelvo::audio
{
/** Renders one audio clip block by block: reads the clip's file through a file-cache view,
    converts the file's rate to the device's with one five-point Lagrange resampler per
    channel, follows a tempo by speed (pitch moves) or by time-stretch (pitch kept, optionally
    transposed), loops, starts and stops sample-accurately under a beat transport, fades its
    edges, and publishes its playhead to the clip.

    Two kinds of owner drive it. Free-running (no sync source): it plays from its read
    position while `playing` is set. Synchronised: `setSyncSource` gives it the owner's block
    interval in beats, and its own transport turns `playCue`/`stopCue` into sample positions.

    Threads. The owner's thread (message, loader or export thread) configures the player and
    calls every non-const operation except `process`; it must never do so while `process`
    runs (the owner holds its lock around both). The render thread calls `process`. Values
    marked atomic may be written from any thread at any time. Everything `process` needs is
    made by the preparation; rendering allocates nothing and takes no lock.
*/
class ClipPlayer final : private Clip::PlayerListener
{
public:
    /** The stretcher factory is used by `buildStretcherIfNecessary` (tests pass a fake). */
    explicit ClipPlayer (StretcherFactory stretcherFactory = createRubberBandStretcher);
    ~ClipPlayer() override;

    ClipPlayer (const ClipPlayer&) = delete;
    ClipPlayer& operator= (const ClipPlayer&) = delete;

    //==============================================================================
    // Configuration, set by the owner between renders.

    /** Device rate, largest block, channels. Call the three rebuilds after changing it. */
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };

    bool fadeEdges = false;
    /** Lead-in before `playCue`: the owner sets 10 ms in beats when fading edges. */
    units::Beats fadeInLength {};
    /** Publish the playhead to the clip after each block. */
    bool reportPlayhead = true;
    /** Without time-stretch, let the speed ratio drive the resampler too. */
    bool resampleToTempo = false;
    /** Follow the tempo with the stretcher (pitch kept) instead of by speed. */
    bool timeStretch = false;
    /** The view holds the whole file in memory from assignment on. */
    bool preloadWholeFile = true;
    /** Reads wait until a memory-cached file has decoded what they need, instead of reading
        silence: for offline rendering (the export), never for the device. Set before
        `assignClip`. */
    bool waitForDecodedData = false;
    /** For a device's players: a start, seek or resync never builds or primes the stretcher
        on the render thread. The clip player's loader thread primes a spare stretcher at the
        new position (ahead of a start, before it comes round); the render thread installs it
        lock-free when its position comes round, fading in over the clip's edge fade. Until
        then a clip that was playing plays on from where it was, fading out over the edge fade
        just before the new position comes in, so a seek leaves no gap; a clip that starts
        plays silent. Offline owners leave it clear: the reposition runs in the block,
        sample-exact. Set before `updateInternalBufferSizes`. */
    bool primeStretcherOffThread = false;
    /** For offline owners, which expect no pitch edit while they render: a clip untransposed
        when its stretcher is built gets one without the means for smooth pitch changes, which
        is cheaper (see `Stretcher::setPitchMayVary`). An edit that arrives all the same is
        still followed, with a step where the pitch changes. A device's players leave it
        clear: an edit may come at any moment. Set before `buildStretcherIfNecessary`. */
    bool pitchFixedWhileRendering = false;
    /** The stretcher analyses with its single short window (see `Stretcher::setShortWindow`):
        cheaper, at a measured cost in sound. Set before `buildStretcherIfNecessary`. */
    bool shortStretchWindow = false;
    /** The speed ratio when `syncTempo` is absent. */
    double fixedSpeedRatio = 1.0;
    /** The tempo of the owner's timeline; when present the speed ratio follows it. */
    std::optional<units::Tempo> syncTempo;
    /** Where the clip starts and ends on the owner's timeline. Keep the transport's cues in
        step (`playCue` − `fadeInLength`, `stopCue`) when changing them. */
    std::optional<units::Beats> playCue;
    std::optional<units::Beats> stopCue;

    /** Free-running only: render while set, silence while clear. Atomic. */
    std::atomic<bool> playing { false };
    /** Read through the loop range. Atomic. */
    std::atomic<bool> looping { false };
    /** The next rendered block recomputes the read position from the beat position. Atomic. */
    std::atomic<bool> needsPhaseSync { false };
    /** The next block restarts the transport at the sync source's start. Atomic. */
    std::atomic<bool> needsTransportRestart { false };
    /** The next block reloads the resamplers and the stretcher at the read position. Owner
        thread, only while no render runs. */
    bool needsReposition = false;

    //==============================================================================
    // Preparation (owner thread).

    /** Binds the player to a clip (null detaches it). The file is read through `fileCache`,
        or through the clip's own cache when it is empty. A file that cannot be read leaves
        the player assigned with no reader: it renders silence. */
    void assignClip (Clip* clip, std::shared_ptr<FileCache> fileCache = {});

    void buildInterpolatorsIfNecessary();
    void buildStretcherIfNecessary();
    /** Sizes the working buffers; with `primeStretcherOffThread` it also makes the loader's
        spare stretcher and its own view of the file. */
    void updateInternalBufferSizes();

    /** The owner's block interval in beats, or null for free-running. The interval must
        outlive the player or be replaced first. */
    void setSyncSource (const playhead::Interval<units::Beats>* syncSource);

    /** Clears all processing state so that the player starts from silence. */
    void reset();

    /** Returns once the loader thread holds no priming that a player retired before the call:
        a retired priming is let go by the loader's pass that may still be running it, and its
        view of the file must go before the file's pool does. Any thread but the loader's. */
    static void waitForRetiredPrimings();

    /** Free-running seek: the next block plays from this source position (in samples). */
    void seekTo (double sourceSamplePosition);

    //==============================================================================
    // Rendering (render thread).

    /** Renders one block in place. Without a clip the block is left untouched. */
    void process (juce::dsp::AudioBlock<float>& block) noexcept;

    /** As process, with `interval` in place of the sync source's current interval: an owner
        that renders several blocks ahead of its transport gives each block its own. */
    void processAt (juce::dsp::AudioBlock<float>& block, const playhead::Interval<units::Beats>& interval) noexcept;

    /** Renders the clip into every channel of the block (at most `spec.maximumBlockSize`
        long). `syncPosition` is the transport's output beat at the block's first sample. */
    void processBlock (juce::dsp::AudioBlock<float> block, std::optional<units::Beats> syncPosition) noexcept;

    /** Writes `count` device-rate samples per channel into `output` from the view's position,
        reading through `scratch`. Returns the source samples consumed. */
    int64_t readAndResample (int64_t count, double ratio, juce::AudioBuffer<float>& scratch,
                             juce::AudioBuffer<float>& output) noexcept;

    /** Copies `count` source samples from the view's position into the buffer's start,
        through the loop when looping. Does not move the position. */
    void readSource (juce::AudioBuffer<float>& buffer, int64_t count) noexcept;

    //==============================================================================
    // Queries.

    Clip* getClip() const noexcept { return clip; }
    bool hasView() const noexcept { return view != nullptr; }

    /** The transport, present exactly while a sync source is set. Owner thread (between
        renders) and render thread. */
    playhead::BeatTransport* getTransport() const noexcept { return transport.get(); }

    /** The next source sample to read. Render thread, or the owner while no render runs. */
    double getReadPosition() const noexcept { return readPosition; }

    /** The read position as of the last block or seek. Any thread. */
    double getPublishedReadPosition() const noexcept { return publishedReadPosition.load (std::memory_order_relaxed); }

    /** The clip's bounds in source samples. Any thread. */
    juce::Range<int64_t> getSampleRange() const noexcept { return sampleRange.load(); }
    juce::Range<int64_t> getLoopRange() const noexcept { return loopRange.load(); }
    /** The clip's bounds in the song's beats. Any thread. */
    juce::Range<units::Beats> getSourceBeatRange() const noexcept;

    /** The file's sample rate, 0 without a file. Owner thread or render thread. */
    double getFileSampleRate() const noexcept { return fileSampleRate; }
    double getSampleRateRatio() const noexcept { return sampleRateRatio; }
    int getNumInterpolators() const noexcept { return (int) interpolators.size(); }
    const Stretcher* getStretcher() const noexcept { return stretcher.get(); }

    struct BufferSizes
    {
        int read, resampled, stretchInput, stretchOutput;
        bool operator== (const BufferSizes&) const = default;
    };
    /** Lengths of the four working buffers (tests and diagnostics). */
    BufferSizes getBufferSizes() const noexcept;

    /** True while the clip plays silent, waiting for the loader's primed stretcher. Render
        thread, or the owner while no render runs. */
    bool isAwaitingStretcher() const noexcept { return awaitingStretcher; }
    /** The loader has primed a stretcher that waits to be installed (tests, diagnostics).
        Render thread, or the owner while no render runs. */
    bool hasPrimedStretcher() const noexcept;
    /** The loader has a priming of this player's to do, or is doing it (tests that need each
        priming done at a known moment). Any thread. */
    bool isPriming() const noexcept;

private:
    static constexpr int stretchChunk = 64;
    struct Priming;

    void audioClipBoundsChanged (Clip& clip, bool syncPhase) override;
    void audioClipNeedsPhaseSync (Clip& clip) override;

    void detachFromClip();
    juce::Range<int64_t> toSamples (juce::Range<double> seconds) const noexcept;
    juce::Range<int64_t> viewRangeFor (juce::Range<int64_t> bounds, juce::Range<int64_t> loop, bool loopOn) const noexcept;
    void storeSourceBeatRange (juce::Range<units::Beats> range) noexcept;

    void processPiece (juce::dsp::AudioBlock<float> block, const playhead::Interval<units::Beats>& interval) noexcept;
    void processWith (juce::dsp::AudioBlock<float>& block, const playhead::Interval<units::Beats>* syncInterval) noexcept;
    void renderSynchronised (juce::dsp::AudioBlock<float> block, const playhead::Interval<units::Beats>& interval,
                             uint32_t captureFlags) noexcept;
    void applyEdgeFades (juce::dsp::AudioBlock<float> block, const playhead::Interval<units::Beats>& interval) noexcept;
    double speedRatio() const noexcept;
    void syncPhase (std::optional<units::Beats> syncPosition) noexcept;
    void reposition (double rate) noexcept;
    std::unique_ptr<Stretcher> makeStretcher() const;
    void retirePriming();
    bool requestPriming (double position, double rate) noexcept;
    void beginPriming (double rate) noexcept;
    void primeForStart() noexcept;
    void installPrimedStretcher() noexcept;
    void renderWhileAwaiting (juce::dsp::AudioBlock<float> block, int numSamples, double rate) noexcept;
    void renderBridge (juce::dsp::AudioBlock<float> block, int numSamples, double rate, double step) noexcept;
    void applyInstallFade (int numSamples) noexcept;
    void renderStretched (int numSamples, double rate) noexcept;
    void setReadPosition (double position) noexcept;
    void publishPlayhead (bool active) noexcept;
    double samplesPerBeat (const playhead::Interval<units::Beats>& interval, size_t numSamples) const noexcept;

    const StretcherFactory stretcherFactory;

    Clip* clip = nullptr;
    std::unique_ptr<FileCache::View> view;
    const playhead::Interval<units::Beats>* syncSource = nullptr;
    std::unique_ptr<playhead::BeatTransport> transport;

    double readPosition = 0.0;
    std::atomic<double> publishedReadPosition { 0.0 };
    AtomicSampleRange sampleRange;
    AtomicSampleRange loopRange;
    // Beats as the bit patterns of their doubles, so that the pair is stored and loaded whole.
    AtomicSampleRange sourceBeatRangeBits;

    double fileSampleRate = 0.0;
    int fileChannels = 0;
    double sampleRateRatio = 1.0;
    double stretchInputCarry = 0.0;

    juce::AudioBuffer<float> readBuffer;
    juce::AudioBuffer<float> resampledBuffer;
    juce::AudioBuffer<float> stretchInputBuffer;
    juce::AudioBuffer<float> stretchOutputBuffer;
    int stretchOutputPosition = stretchChunk;

    std::vector<LagrangeResampler> interpolators;
    std::unique_ptr<Stretcher> stretcher;

    // The loader's side of the hand-over (shared, so that it outlives a player mid-priming)
    // and the render thread's notes on it.
    std::shared_ptr<Priming> priming;
    bool awaitingStretcher = false;
    // The stretcher last rendered real output; after a jump it bridges the wait from where it
    // was (`bridgePosition`) until the primed one comes in.
    bool stretcherSounding = false;
    bool bridging = false;
    double bridgePosition = 0.0;
    std::optional<double> seekBridgesFrom; // a free-running seek's position before it
    bool requestOutstanding = false;
    double requestedPosition = -1.0;
    double primingLeadSeconds = 0.1;
    int installFadeDone = 0;
    int installFadeLength = 0;
};
} // namespace kelvo::audio
