/*
 * Renders the section of a file that a clip describes, free running or locked to beat positions,
 * with resampling and optional time stretching. processWith cuts long blocks into pieces,
 * processPiece asks the transport whether the clip sounds, and processBlock turns pending flags
 * into a new read position before it renders. After a jump a stretcher has to be primed. With
 * off-thread priming, a loader thread does this on a spare stretcher, handed back and forth
 * through one atomic state, while the old one may bridge the wait.
 */
#include "engine/audio/ClipPlayer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo::audio
{
namespace
{
    using units::Beats;

    // speedRatio keeps its result between these two limits. The upper one also sizes the working
    // buffers, so a faster limit makes them larger.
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

    // A raised cosine from 0 to 1, flat outside that range: x = 0.25 gives about 0.146 and x = 0.5
    // gives 0.5. Values at x and 1 − x add up to 1.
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

    // A start primed ahead of time is installed when the start's phase sync lands this close
    // to the primed position (the start's sub-sample offset, scaled by the rates).
    constexpr double startTolerance = 4.0;
    // How far ahead of the moving target the loader is asked to prime. Each late answer doubles
    // the lead (0.1, 0.2, 0.4, 0.8, then the cap of 1.0 s), and an installation sets it back to
    // the base.
    constexpr double basePrimingLeadSeconds = 0.1;
    constexpr double maxPrimingLeadSeconds = 1.0;

    /** What reading the source needs: the player's own view and resamplers, or the loader's. */
    struct SourceReader
    {
        FileCache::View* view;
        // One resampler per file channel. An empty vector means that samples are copied straight
        // through and the ratio is not used.
        std::vector<LagrangeResampler>& interpolators;
        juce::Range<int64_t> loop;
        bool looping;
    };

    // Fills the buffer from the view's position on, at most to the buffer's length. It does not
    // set the view's position afterwards; the callers do that once they know how many samples were
    // consumed.
    void readSourceFrom (const SourceReader& source, juce::AudioBuffer<float>& buffer, int64_t count) noexcept
    {
        count = std::min<int64_t> (count, buffer.getNumSamples());
        if (count <= 0 || source.view == nullptr)
            return;

        auto& view = *source.view;
        auto position = view.getPosition();
        const auto loop = source.loop;

        // An empty loop is no loop: folding by its length would never end.
        if (! source.looping || loop.isEmpty())
        {
            view.readRangeFromSource ({ position, position + count }, buffer, 0);
            return;
        }

        // The player's read position keeps counting past the loop's end, so it is folded back here
        // on each read. With a loop of 100 to 150 and position 260, (260 − 150) / 50 + 1 = 3
        // lengths come off, which gives 110; position 150 itself folds to 100. A position before
        // the loop stays and plays into it.
        const auto loopLength = loop.getLength();
        if (position >= loop.getEnd())
            position -= ((position - loop.getEnd()) / loopLength + 1) * loopLength;

        // A loop shorter than the request wraps as often as needed.
        for (int64_t done = 0; done < count;)
        {
            // Reading 120 samples from 110 in that loop takes 40, then 50, then 30.
            const auto take = std::min (count - done, loop.getEnd() - position);
            view.readRangeFromSource ({ position, position + take }, buffer, (int) done);
            done += take;
            position = loop.getStart();
        }
    }

    // Writes `count` output samples and returns how many source samples that consumed, which
    // callers add to their position. `ratio` is source samples per output sample.
    int64_t readAndResampleFrom (const SourceReader& source, int64_t count, double ratio,
                                 juce::AudioBuffer<float>& scratch, juce::AudioBuffer<float>& output) noexcept
    {
        count = std::min<int64_t> (count, output.getNumSamples());
        if (count <= 0)
            return 0;

        auto& interpolators = source.interpolators;
        if (interpolators.empty())
        {
            readSourceFrom (source, output, count);
            return count;
        }

        // Rounded up so that the last output sample has its input: 512 outputs at a ratio of
        // 0.91875 need 470.4, so 471 samples are read. The scratch buffer's length caps this,
        // which is why updateInternalBufferSizes allows for the highest speed.
        const auto available = std::min<int64_t> ((int64_t) std::ceil ((double) count * ratio), scratch.getNumSamples());
        readSourceFrom (source, scratch, available);

        int64_t used = 0;
        const int channels = std::min ({ (int) interpolators.size(), scratch.getNumChannels(), output.getNumChannels() });
        for (int c = 0; c < channels; ++c)
            used = interpolators[(size_t) c].process (ratio, scratch.getReadPointer (c), output.getWritePointer (c), (int) count,
                                                      (int) available);
        // The last channel's count stands for all of them, because the resamplers are reset,
        // loaded and run together with the same ratio.
        return used;
    }

    /** Loads the resamplers around `position` and, given a stretcher, primes it there (its
        start pad, the seek's history and the latency run), so that the next output renders
        `position`. Returns the read position to continue from. */
    double positionAt (const SourceReader& source, double position, double rate, double sampleRateRatio,
                       Stretcher* stretcher, juce::AudioBuffer<float>& readBuffer,
                       juce::AudioBuffer<float>& resampledBuffer) noexcept
    {
        auto& view = *source.view;
        if (! source.interpolators.empty())
        {
            // Five samples around the position, so that the next output lies exactly on it.
            const double whole = std::floor (position);
            view.setPosition ((int64_t) whole - 2);
            readSourceFrom (source, readBuffer, LagrangeResampler::numPoints);
            for (size_t c = 0; c < source.interpolators.size() && (int) c < readBuffer.getNumChannels(); ++c)
                source.interpolators[c].load (readBuffer.getReadPointer ((int) c), position - whole);
            // For position 1000.25 the samples loaded are 998 to 1002 with a fraction of 0.25, and
            // reading goes on at 1003. From here on the position says where to read next, which
            // lies ahead of what is heard.
            position = whole + 3.0;
            view.setPosition ((int64_t) whole + 3);
        }

        if (stretcher != nullptr)
        {
            stretcher->reset();
            stretcher->setPlaybackRate (rate);

            const int inputLatency = stretcher->inputLatency();
            position += (double) readAndResampleFrom (source, inputLatency, sampleRateRatio, readBuffer, resampledBuffer);
            view.setPosition ((int64_t) std::floor (position));
            stretcher->seek (resampledBuffer.getArrayOfReadPointers(), inputLatency, rate);

            // The latency run must continue exactly where the seek's history ended, so both reads
            // advance the same position. An output latency of 1000 samples at rate 1.5 takes 1500
            // samples of input. What the run puts out goes into readBuffer merely as a place to
            // drop it.
            const int outputLatency = stretcher->outputLatency();
            const auto needed = (int) std::ceil (outputLatency * rate);
            position += (double) readAndResampleFrom (source, needed, sampleRateRatio, readBuffer, resampledBuffer);
            view.setPosition ((int64_t) std::floor (position));
            // The stretcher's latency run: it brings the output in line with the seek position.
            stretcher->process (resampledBuffer.getArrayOfReadPointers(), needed, readBuffer.getArrayOfWritePointers(),
                                outputLatency);
        }
        return position;
    }

    /** One priming hand-over between a render thread and the loader thread. The render
        thread writes a request and publishes `requested`; the loader takes it (`working`),
        primes, and publishes `ready`; the render thread installs and returns it to `idle`,
        or withdraws a request the loader has not taken yet. */
    struct PrimingJob
    {
        enum : int { idle, requested, working, ready };

        virtual ~PrimingJob() = default;
        virtual void run() noexcept = 0;

        // This also guards the job's plain fields: whoever hands the job over writes them before a
        // release store, and whoever takes it reads them after an acquire.
        std::atomic<int> state { idle };
    };

    /** The clip player's loader thread: primes the stretchers that render threads ask for.
        Owner threads add and remove jobs under its lock; render threads only wake it, which
        takes no lock. */
    class PrimingLoader
    {
    public:
        static PrimingLoader& instance()
        {
            // Never destroyed: players in static storage may outlive any other static.
            static auto* const loader = new PrimingLoader();
            return *loader;
        }

        void add (std::shared_ptr<PrimingJob> job)
        {
            const std::scoped_lock lock (mutex);
            jobs.push_back (std::move (job));
        }

        // Takes the job off the list without waiting. A pass in progress may still hold it in its
        // snapshot, so the job can outlive this call and be freed on the loader thread;
        // waitForPass covers that case.
        void remove (const PrimingJob* job)
        {
            const std::scoped_lock lock (mutex);
            std::erase_if (jobs, [job] (const auto& held) { return held.get() == job; });
        }

        void wake() noexcept
        {
            generation.fetch_add (1, std::memory_order_release);
            generation.notify_one();
        }

        /** The loader if it has started: nothing to wait for otherwise. */
        static PrimingLoader* ifStarted() noexcept { return started.load (std::memory_order_acquire); }

        /** Waits for the pass that is running, if any: jobs removed before it are then gone. */
        void waitForPass()
        {
            const std::scoped_lock lock (passMutex);
        }

    private:
        PrimingLoader() : thread ([this] { run(); }) { started.store (this, std::memory_order_release); }

        void run()
        {
            std::vector<std::shared_ptr<PrimingJob>> snapshot;
            for (;;)
            {
                // The counter is read before the list is scanned. A wake that arrives during the
                // pass changes it, so the wait below returns at once; read after the scan, that
                // request could sleep until the next wake.
                const auto seen = generation.load (std::memory_order_acquire);
                {
                    const std::scoped_lock pass (passMutex);
                    {
                        const std::scoped_lock lock (mutex);
                        snapshot = jobs;
                    }
                    for (const auto& job : snapshot)
                    {
                        int expected = PrimingJob::requested;
                        // The render thread may be withdrawing the same request at this moment.
                        // Both sides use a compare-exchange from `requested`, so one of them wins
                        // and the loader does not work on fields that are being rewritten.
                        if (job->state.compare_exchange_strong (expected, PrimingJob::working, std::memory_order_acq_rel))
                        {
                            job->run();
                            job->state.store (PrimingJob::ready, std::memory_order_release);
                        }
                    }
                    // A job whose player has gone is destroyed here, off the render thread.
                    snapshot.clear();
                }
                generation.wait (seen, std::memory_order_acquire);
            }
        }

        static inline std::atomic<PrimingLoader*> started { nullptr };

        std::mutex mutex;
        // Held by the loader while it holds a snapshot of the jobs (no render thread takes it).
        std::mutex passMutex;
        std::vector<std::shared_ptr<PrimingJob>> jobs;
        std::atomic<uint32_t> generation { 0 };
        // Declared last, so that the mutexes, the list and the counter exist before the thread
        // that uses them starts.
        std::thread thread;
    };

    // Mapping a file does not read it; touching every page on the assigning thread means the
    // render thread never waits for the disk.
    void touchMappedPages (const FileCache::View& view)
    {
        const auto* shared = view.getSharedReader();
        auto* mapped = shared != nullptr ? shared->mapped : nullptr;
        if (mapped == nullptr)
            return;

        // One frame is touched per 4096 bytes or a little less: 16-bit stereo has 4 bytes a frame
        // and a step of 1024 frames, 24-bit stereo 6 bytes and a step of 682. The lower bounds of
        // 1 prevent a division by zero and a step of 0, with which the loop would not end.
        const auto frameBytes = std::max (1, (int) (mapped->bitsPerSample / 8 * mapped->numChannels));
        const int64_t step = std::max (1, 4096 / frameBytes);
        // Only what is mapped: a header may claim more than the file holds.
        const auto section = mapped->getMappedSection();
        for (int64_t frame = section.getStart(); frame < section.getEnd(); frame += step)
            mapped->touchSample (frame);
    }
} // namespace

/** The loader's spare stretcher with its own view and resamplers, so that priming touches
    nothing the render thread uses. The request fields belong to whoever holds the state:
    the render thread while `idle` or `ready`, the loader while `working`. */
struct ClipPlayer::Priming final : PrimingJob
{
    void run() noexcept override
    {
        stretcher->setTransposeFactor (transpose);
        const SourceReader source { view.get(), interpolators, loop, looping };
        resumePosition = positionAt (source, position, rate, sampleRateRatio, stretcher.get(), readBuffer, resampledBuffer);
        // The first chunk after the installation starts with no carry.
        stretcher->prepareOutput ((int) std::ceil (stretchChunk * rate), stretchChunk);
    }

    std::unique_ptr<FileCache::View> view;
    std::vector<LagrangeResampler> interpolators;
    juce::AudioBuffer<float> readBuffer;
    juce::AudioBuffer<float> resampledBuffer;
    // Primed by the loader and swapped with the player's own on installation; the one that played
    // before then waits here as the spare for the next request.
    std::unique_ptr<Stretcher> stretcher;
    double sampleRateRatio = 1.0;
    // Taken over when the job is made, like the sample rate ratio. A request refreshes position,
    // rate, transpose and the looping switch, but not these two.
    juce::Range<int64_t> loop;

    double position = 0.0; // the source position the primed stretcher's next output renders
    double rate = 1.0;
    double transpose = 1.0;
    bool looping = false;
    double resumePosition = 0.0; // where reading continues after the priming
};

ClipPlayer::ClipPlayer (StretcherFactory factory) : stretcherFactory (std::move (factory)) {}

ClipPlayer::~ClipPlayer()
{
    // The job leaves the loader's list first, and the clip lets go of this listener while all
    // members still exist.
    retirePriming();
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
    // Another player of the same clip may still be reporting its position, so the value for "no
    // player" is written when the last one leaves.
    if (clip->getNumPlayerListeners() == 0)
        clip->setPlayheadPositionInSecs (-1.0f);
    clip = nullptr;
}

juce::Range<int64_t> ClipPlayer::toSamples (juce::Range<double> seconds) const noexcept
{
    // 64-bit positions: a long file at a high rate passes 2^31 samples.
    const auto start = nearestSample (seconds.getStart() * fileSampleRate);
    // Each edge is rounded by itself: 1.5 to 2.0 s at 44100 Hz become samples 66150 to 88200. An
    // end before the start is pulled up to it, which gives an empty range.
    const auto end = nearestSample (seconds.getEnd() * fileSampleRate);
    return { start, std::max (end, start) };
}

// The view has to cover whatever may be read, and a loop may reach beyond the bounds: bounds of
// 1000 to 5000 with a loop of 4500 to 8000 need a view of 1000 to 8000.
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

// Replaces the clip and rebuilds what depends on its file. A cache passed in is used instead of
// the clip's own; without a clip or a cache the player ends up with no view, and processing then
// leaves the block untouched.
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

        const auto seconds = clip->getBoundsForPlayers();
        const auto bounds = toSamples (seconds);
        sampleRange.store (bounds);

        if (const auto* beatMap = clip->getBeatMap())
        {
            const auto start = beatMap->beatAt (units::Seconds { seconds.getStart() });
            const auto end = beatMap->beatAt (units::Seconds { seconds.getEnd() });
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

        // With a transport, the place to start from is known once the first block is rendered, so
        // the phase sync sets it there. Without one, playing starts at the first sample of the
        // bounds.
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

    // The order counts: the resamplers need the new file's rate and channels, the stretcher its
    // channels, and the buffer sizes ask the new stretcher for its latencies. The last step also
    // makes the loader's job, which copies from all of these.
    buildInterpolatorsIfNecessary();
    buildStretcherIfNecessary();
    updateInternalBufferSizes();
}

void ClipPlayer::buildInterpolatorsIfNecessary()
{
    retirePriming();
    interpolators.clear();

    // Without a difference in rates and without speed by resampling, the vector stays empty and
    // samples pass unchanged.
    const bool ratesDiffer = view != nullptr && fileSampleRate > 0.0 && fileSampleRate != spec.sampleRate;
    if ((resampleToTempo && view != nullptr) || ratesDiffer)
    {
        interpolators.resize ((size_t) fileChannels);
        for (auto& interpolator : interpolators)
            interpolator.reset();
    }

    // Source samples per output sample: a 96000 Hz file on a 48000 Hz output gives 2.0. A file or
    // output rate of 0 gives 1.0.
    sampleRateRatio = ratesDiffer && spec.sampleRate > 0.0 ? fileSampleRate / spec.sampleRate : 1.0;
}

void ClipPlayer::buildStretcherIfNecessary()
{
    retirePriming();
    stretcher.reset();

    // A file without channels renders silence; there is nothing to stretch.
    if (! timeStretch || view == nullptr || fileChannels <= 0)
        return;

    stretcher = makeStretcher();
}

// Makes both the player's stretcher and the loader's spare, so that the two are configured alike
// and can be swapped. Without a factory the result is null, and processBlock renders unstretched.
std::unique_ptr<Stretcher> ClipPlayer::makeStretcher() const
{
    if (stretcherFactory == nullptr)
        return {};

    const auto rate = (double) (float) spec.sampleRate;
    auto fresh = stretcherFactory();
    if (fresh != nullptr)
    {
        fresh->setPitchMayVary (! pitchFixedWhileRendering || clip == nullptr || clip->getPitchOffset() != 0.0f);
        fresh->setShortWindow (shortStretchWindow);
        fresh->configure (fileChannels, rate, (int) (0.12 * rate), (int) (0.03 * rate));
    }
    return fresh;
}

// Returns once a running pass has freed its snapshot, so that jobs retired before the call are
// gone. It may block for as long as that pass primes, which rules out the render thread.
void ClipPlayer::waitForRetiredPrimings()
{
    if (auto* loader = PrimingLoader::ifStarted())
        loader->waitForPass();
}

void ClipPlayer::retirePriming()
{
    if (priming != nullptr)
    {
        // The loader may still be priming it; it finishes into a job nobody installs.
        PrimingLoader::instance().remove (priming.get());
        priming.reset();
    }

    // A player that was waiting for a primed stretcher has none coming now. Asking for a
    // reposition makes the next block prime again from readPosition.
    if (awaitingStretcher)
        needsReposition = true;
    awaitingStretcher = false;
    requestOutstanding = false;
    requestedPosition = -1.0;
    // The stretcher that played is gone or about to be replaced: nothing may bridge with it.
    stretcherSounding = bridging = false;
    seekBridgesFrom.reset();
}

void ClipPlayer::updateInternalBufferSizes()
{
    retirePriming();
    if (view == nullptr)
        return;

    const double ratio = sampleRateRatio > 0.0 ? sampleRateRatio : 1.0;
    // Buffers are sized for the worst case, so that rendering need not allocate. A block of 512
    // samples, a ratio of 2.0 and the speed limit of 5.0 give 512 × 2 × 5 = 5120, unless one of
    // the stretcher's latencies asks for more.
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
    // A position at the end of the chunk means that no output is left over, so the next render
    // makes a new chunk.
    stretchOutputPosition = stretchChunk;

    if (primeStretcherOffThread && timeStretch && stretcher != nullptr)
    {
        // The job gets its own view of the same cache and range, and buffers as long as the
        // player's, so that priming there matches priming here. It joins the loader's list once it
        // is complete. If no spare stretcher can be made, `priming` stays null and processBlock
        // repositions on its own thread.
        auto job = std::make_shared<Priming>();
        job->view = view->getCache().createView (preloadWholeFile, view->getRange());
        job->interpolators = interpolators;
        job->sampleRateRatio = sampleRateRatio;
        job->loop = loopRange.load();
        job->readBuffer.setSize (fileChannels, readBuffer.getNumSamples());
        job->resampledBuffer.setSize (fileChannels, resampledBuffer.getNumSamples());
        job->stretcher = makeStretcher();
        if (job->stretcher != nullptr)
        {
            priming = job;
            PrimingLoader::instance().add (std::move (job));
        }
    }
}

ClipPlayer::BufferSizes ClipPlayer::getBufferSizes() const noexcept
{
    return { readBuffer.getNumSamples(), resampledBuffer.getNumSamples(), stretchInputBuffer.getNumSamples(),
             stretchOutputBuffer.getNumSamples() };
}

// Switches between free running (null) and following a beat interval. The transport exists exactly
// while a source is set through here, and processWith chooses its path by it.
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
    // The transport starts early by the fade's length, so that the fade-in is over at the cue: a
    // cue at beat 16 with a fade of 0.5 beats starts at 15.5. syncPhase takes the same length off
    // the source beat.
    if (playCue)
        transport->setPlayCue (*playCue - fadeInLength);
    if (stopCue)
        transport->setStopCue (*stopCue);

    needsReposition = true;
    needsPhaseSync = true;
}

// Drops what is left over from earlier sound but keeps the place: readPosition, cues and an
// outstanding priming request stay. A wait for the loader turns back into a pending reposition, so
// the next block decides afresh.
void ClipPlayer::reset()
{
    if (awaitingStretcher)
        needsReposition = true;
    awaitingStretcher = false;
    stretcherSounding = bridging = false;
    seekBridgesFrom.reset();
    installFadeDone = installFadeLength = 0;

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

// Moves the read position at once and leaves loading the resamplers and the stretcher to the next
// rendered block. When several seeks fall between two blocks, the place before the first one is
// kept for bridging, since that is where the sound still is.
void ClipPlayer::seekTo (double sourceSamplePosition)
{
    if (view == nullptr)
        return;

    // A stretcher that plays bridges the wait from where it is, not from the new position.
    if (stretcherSounding && ! awaitingStretcher && ! seekBridgesFrom)
        seekBridgesFrom = readPosition;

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
    const auto seconds = clip->getBoundsForPlayers();
    const auto bounds = toSamples (seconds);
    sampleRange.store (bounds);

    if (transport != nullptr)
    {
        Beats start {}, end {};
        if (const auto* beatMap = clip->getBeatMap())
        {
            start = beatMap->beatAt (units::Seconds { seconds.getStart() });
            end = std::max (beatMap->beatAt (units::Seconds { seconds.getEnd() }), start);
        }
        storeSourceBeatRange ({ start, end });

        // Source beats are counted from the start of the bounds, so moving the end alone leaves
        // the phase as it was.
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
    processWith (block, syncSource);
}

// The given interval takes the place of the source's own for this block. Without a sync source it
// is ignored and the block runs freely.
void ClipPlayer::processAt (juce::dsp::AudioBlock<float>& block, const playhead::Interval<Beats>& interval) noexcept
{
    processWith (block, syncSource != nullptr ? &interval : nullptr);
}

void ClipPlayer::processWith (juce::dsp::AudioBlock<float>& block, const playhead::Interval<Beats>* syncInterval) noexcept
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

    const auto whole = syncInterval != nullptr ? *syncInterval : transport->inner;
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
        // With 1024 samples for beats 4.0 to 4.5 and pieces of 512, the intervals are 4.0 to 4.25
        // and 4.25 to 4.5. The last piece takes the end as given, so rounding cannot leave a gap
        // before the next block. The beat at a seam belongs to the later piece, hence its included
        // start.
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
    // The exchange reads and clears the flag in one step, so a restart requested just afterwards
    // is kept for the next piece.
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
        // Silence leaves nothing to bridge from; the waiting time is used to prime for the coming
        // start instead.
        stretcherSounding = bridging = false;
        primeForStart();
    }

    transport->advance();
    publishPlayhead (transport->playCue() && transport->overlapsPlayRange());
}

// At 120 BPM and 48000 Hz a beat has 24000 samples. An interval of no length without a usable
// tempo gives 0, so callers must not divide by the result unchecked.
double ClipPlayer::samplesPerBeat (const playhead::Interval<Beats>& interval, size_t numSamples) const noexcept
{
    if (syncTempo && syncTempo->beatsPerMinute() > 0.0 && std::isfinite (syncTempo->beatsPerMinute()))
        return 60.0 / syncTempo->beatsPerMinute() * spec.sampleRate;

    // Without a usable tempo the owner's own interval tells how long a beat is.
    const auto beats = (interval.end - interval.start).count();
    return beats > 0.0 ? (double) numSamples / beats : 0.0;
}

// Splits the block at a start or stop cue, so that processBlock gets the sounding part and the
// rest is cleared. In a block with a start, the beat of the first rendered sample goes along for
// the phase sync.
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
        // The start falls on a whole sample, and the remainder moves into the beat. At 24000
        // samples a beat, an outer interval of 0.01001 beats gives 240.24, so 240 samples are
        // rendered and the sync beat is its end minus 0.01. In a block of 512 they begin at offset
        // 272.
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
        // An interval that ends at beat 8.01 with the stop at 8.0 overruns by 240 samples at 24000
        // a beat; those are cleared and the ones before them rendered. Without a stop cue the
        // overrun is 0.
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
    // The fade time in beats: at 120 BPM a beat lasts 0.5 s, so 0.01 s are 0.02 beats. A clip
    // shorter than that fades over its whole length.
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
        // The gains follow from the beat of each sample rather than from a counter, so a fade runs
        // on smoothly across blocks and pieces. The fade-in ends at the cue, the fade-out at the
        // stop.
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
        // A target of 126 BPM over a file of 120 BPM gives 1.05. Without a beat map the song tempo
        // is 0 and the division gives infinity or NaN, which the check below turns into the upper
        // limit. NaN needs its own test because comparisons with it are false.
        ratio = syncTempo->beatsPerMinute() / songTempo;
    }

    if (std::isnan (ratio) || std::isinf (ratio) || ratio > maxSpeedRatio)
        return maxSpeedRatio;
    return std::max (ratio, minSpeedRatio);
}

// Sets the read position from the beat the transport is at. With a source range from beat 32 and a
// fade of 0.5 beats, sync beat 0 maps to source beat 31.5 and sync beat 0.5 to 32, which is the
// start of the bounds.
void ClipPlayer::syncPhase (std::optional<Beats> syncPosition) noexcept
{
    const auto* beatMap = clip != nullptr ? clip->getBeatMap() : nullptr;
    if (beatMap != nullptr && (syncPosition || transport != nullptr))
    {
        const auto syncBeat = syncPosition ? *syncPosition : transport->outer.start;
        const auto sourceBeat = syncBeat - fadeInLength + getSourceBeatRange().getStart();
        double position = beatMap->secAt (sourceBeat).count() * fileSampleRate;
        // Without resamplers there is no way to start between two samples.
        if (interpolators.empty())
            position = std::round (position);

        setReadPosition (position);
        view->setPosition ((int64_t) std::floor (position));
        needsReposition = true;
        if (reportPlayhead && fileSampleRate > 0.0)
            clip->setPlayheadPositionInSecs ((float) (position / fileSampleRate));
    }
    // Cleared even when there was no beat map to sync with, so the request is not repeated on each
    // block.
    needsPhaseSync = false;
}

// Primes on the calling thread, in the middle of the block; this is the path without a spare
// stretcher. The carry and the rest of the last chunk belong to the old position and are dropped
// first.
void ClipPlayer::reposition (double rate) noexcept
{
    stretchInputCarry = 0.0;
    stretchOutputPosition = stretchChunk;

    const SourceReader source { view.get(), interpolators, loopRange.load(), looping.load() };
    setReadPosition (positionAt (source, readPosition, rate, sampleRateRatio, timeStretch ? stretcher.get() : nullptr,
                                 readBuffer, resampledBuffer));
    needsReposition = false;
}

bool ClipPlayer::requestPriming (double position, double rate) noexcept
{
    auto& job = *priming;
    int state = job.state.load (std::memory_order_acquire);
    // A request the loader has not taken yet is withdrawn and replaced.
    if (state == PrimingJob::requested
        && job.state.compare_exchange_strong (state, PrimingJob::idle, std::memory_order_acq_rel))
        state = PrimingJob::idle;
    // A failed withdrawal leaves the newer state in the variable: `working` ends here, while
    // `ready` goes on and gives up the finished priming for the new position.
    if (state != PrimingJob::idle && state != PrimingJob::ready)
        return false; // the loader is busy with it: asked again next block

    job.position = position;
    job.rate = rate;
    // Semitones to a frequency factor: 12 gives 2.0, −12 gives 0.5 and 0 gives 1.0.
    job.transpose = clip != nullptr ? std::pow (2.0, (double) clip->getPitchOffset() / 12.0) : 1.0;
    job.looping = looping.load();
    job.state.store (PrimingJob::requested, std::memory_order_release);
    // Making the job has already started the loader, so this call neither creates a thread nor
    // allocates.
    PrimingLoader::instance().wake();

    requestOutstanding = true;
    requestedPosition = position;
    return true;
}

void ClipPlayer::beginPriming (double rate) noexcept
{
    needsReposition = false;
    awaitingStretcher = true;
    installFadeDone = installFadeLength = 0;

    // A start that the loader primed while the clip waited for its play cue goes on at once.
    if (requestOutstanding && priming->state.load (std::memory_order_acquire) == PrimingJob::ready
        && std::abs (priming->position - readPosition) <= startTolerance)
    {
        installPrimedStretcher();
        return;
    }

    // Set after the return above, so a start primed in advance comes in without this fade, while
    // other installations fade in over 0.01 s, which is 480 samples at 48000 Hz.
    installFadeLength = (int) (edgeFadeSeconds * spec.sampleRate);
    requestOutstanding = false;
    const double step = rate * sampleRateRatio;
    // The target position moves on while the loader works, so the request aims at a point ahead of
    // it. With a lead of 0.1 s at 48000 Hz and a step of 1.0, that is 4800 source samples further
    // on.
    requestPriming (readPosition + primingLeadSeconds * spec.sampleRate * step, rate);
}

// Runs on silent pieces and asks the loader for the position where the first sounding block will
// begin. If beginPriming finds that priming ready and close enough, the clip starts without a
// wait.
void ClipPlayer::primeForStart() noexcept
{
    if (priming == nullptr || ! timeStretch || stretcher == nullptr || view == nullptr || transport == nullptr
        || ! transport->playCue())
        return;

    // Only a start that will sync its phase lands where this predicts.
    if (! needsPhaseSync.load() && ! needsReposition && ! awaitingStretcher)
        return;

    const auto* beatMap = clip != nullptr ? clip->getBeatMap() : nullptr;
    if (beatMap == nullptr)
        return;

    // Where the first block's phase sync puts the read position (see `syncPhase`).
    double position = beatMap->secAt (getSourceBeatRange().getStart() - fadeInLength).count() * fileSampleRate;
    if (interpolators.empty())
        position = std::round (position);

    // The piece is silent, so the wait for an earlier jump is given up. The reposition stays
    // pending for the start.
    if (awaitingStretcher)
    {
        awaitingStretcher = false;
        needsReposition = true;
    }

    // This is reached again and again before the start; a request already made for this place is
    // left to stand.
    if (requestOutstanding && std::abs (position - requestedPosition) <= startTolerance)
        return;
    requestOutstanding = false;
    requestPriming (position, speedRatio());
}

bool ClipPlayer::hasPrimedStretcher() const noexcept
{
    return priming != nullptr && priming->state.load (std::memory_order_acquire) == PrimingJob::ready;
}

bool ClipPlayer::isPriming() const noexcept
{
    if (priming == nullptr)
        return false;

    const auto state = priming->state.load (std::memory_order_acquire);
    return state == PrimingJob::requested || state == PrimingJob::working;
}

// Must be called with the job `ready`. Swapping the stretchers and copying the resamplers in place
// neither allocates nor frees on the render thread. Reading goes on at the job's resume position,
// which lies past the input that priming consumed.
void ClipPlayer::installPrimedStretcher() noexcept
{
    auto& job = *priming;
    std::swap (stretcher, job.stretcher);
    if (job.interpolators.size() == interpolators.size())
        std::copy (job.interpolators.begin(), job.interpolators.end(), interpolators.begin());

    setReadPosition (job.resumePosition);
    view->setPosition ((int64_t) std::floor (readPosition));
    stretchInputCarry = 0.0;
    stretchOutputPosition = stretchChunk;

    awaitingStretcher = false;
    bridging = false;
    stretcherSounding = true;
    requestOutstanding = false;
    requestedPosition = -1.0;
    // A late loader lengthens one wait only.
    primingLeadSeconds = basePrimingLeadSeconds;
    job.state.store (PrimingJob::idle, std::memory_order_release);
}

void ClipPlayer::renderBridge (juce::dsp::AudioBlock<float> block, int numSamples, double rate, double step) noexcept
{
    // The stretcher that played before the jump plays on from where it was, through the
    // player's own view and resamplers, while the target position is only counted on.
    const double target = readPosition;
    // renderStretched works on readPosition, so the old place is put there for the call, its
    // progress is saved, and the target is put back.
    readPosition = bridgePosition;
    view->setPosition ((int64_t) std::floor (bridgePosition));
    renderStretched (numSamples, rate);
    bridgePosition = readPosition;
    setReadPosition (target);

    // It fades out over the edge fade before the primed position, where the new one comes in.
    const double samplesToPrimed = requestOutstanding && step > 0.0 ? (requestedPosition - target) / step
                                                                     : std::numeric_limits<double>::max();
    const double fade = std::max (1, installFadeLength);
    for (int i = 0; i < numSamples; ++i)
    {
        // With 600 samples left to the primed position and a fade of 480, the gain stays at 1 up
        // to sample 120 and reaches 0 at sample 600. While no request is outstanding the distance
        // counts as endless and the sound keeps its level.
        const auto gain = fadeGain ((samplesToPrimed - (double) i) / fade);
        for (size_t c = 0; c < block.getNumChannels(); ++c)
            block.getChannelPointer (c)[i] = gain * resampledBuffer.getSample (std::min ((int) c, fileChannels - 1), i);
    }

    // Faded out: the old stretcher is no longer needed.
    if (samplesToPrimed - (double) numSamples <= 0.0)
        bridging = false;
}

// Fills a block while the spare stretcher is being primed: silence or the bridge first, then, from
// the sample at which the primed position is due, the new stretcher. The bridge has to be rendered
// first because the installation swaps its stretcher away.
void ClipPlayer::renderWhileAwaiting (juce::dsp::AudioBlock<float> block, int numSamples, double rate) noexcept
{
    clearBlock (block);
    const double step = rate * sampleRateRatio;
    const double lead = primingLeadSeconds * spec.sampleRate * step;

    if (bridging)
        renderBridge (block, numSamples, rate, step);

    // An earlier request was refused because the loader was busy, so it is made again from the
    // present position.
    if (! requestOutstanding)
    {
        requestPriming (readPosition + lead, rate);
    }
    else if (priming->state.load (std::memory_order_acquire) == PrimingJob::ready)
    {
        // Output samples until the primed position is due. Primed at 14800 with the target at
        // 14400 and a step of 1.0, this is 400, so in a block of 512 the new stretcher supplies
        // the last 112. A distance beyond this block leaves the job ready for a later one; a
        // negative one means the place has already passed.
        const double offset = step > 0.0 ? (priming->position - readPosition) / step : -1.0;
        if (offset < 0.0)
        {
            // The loader was late: ask again, further ahead.
            primingLeadSeconds = std::min (maxPrimingLeadSeconds, 2.0 * primingLeadSeconds);
            requestOutstanding = false;
            requestPriming (readPosition + primingLeadSeconds * spec.sampleRate * step, rate);
        }
        else if (const auto start = (int) std::lround (offset); start < numSamples)
        {
            installPrimedStretcher();
            const int count = numSamples - start;
            renderStretched (count, rate);
            applyInstallFade (count);
            for (size_t c = 0; c < block.getNumChannels(); ++c)
            {
                const int source = std::min ((int) c, fileChannels - 1);
                juce::FloatVectorOperations::copy (block.getChannelPointer (c) + start,
                                                   resampledBuffer.getReadPointer (source), count);
            }
            // Rendering has already moved readPosition on, so the count below must be skipped.
            return;
        }
    }

    setReadPosition (readPosition + (double) numSamples * step);
}

// The fade may be spread over several blocks, and installFadeDone remembers how far it got: 112 of
// 480 samples in the first block leave 368 for the following ones. Once it is complete the count
// is 0 and nothing changes.
void ClipPlayer::applyInstallFade (int numSamples) noexcept
{
    const int count = std::min (numSamples, installFadeLength - installFadeDone);
    for (int i = 0; i < count; ++i)
    {
        const float gain = fadeGain ((double) (installFadeDone + i) / (double) installFadeLength);
        for (int c = 0; c < fileChannels; ++c)
            resampledBuffer.setSample (c, i, resampledBuffer.getSample (c, i) * gain);
    }
    installFadeDone += std::max (0, count);
}

// Renders one piece at the current position. The order is fixed: phase sync, then speed, then
// reposition or priming, then sound, since each step uses what the one before it set.
void ClipPlayer::processBlock (juce::dsp::AudioBlock<float> block, std::optional<Beats> syncPosition) noexcept
{
    if (view == nullptr)
        return;

    const auto n = (int) std::min<size_t> (block.getNumSamples(), (size_t) resampledBuffer.getNumSamples());

    // A jump while the stretcher plays: it may play on until the new position is primed.
    const bool mayBridge = stretcherSounding && ! awaitingStretcher;
    // Taken before the phase sync, which overwrites readPosition; the old stretcher has to go on
    // from where it was heard last.
    const double soundingFrom = seekBridgesFrom.value_or (readPosition);
    seekBridgesFrom.reset();

    if (needsPhaseSync.load())
        syncPhase (syncPosition);

    const double rate = speedRatio();
    const bool stretching = timeStretch && stretcher != nullptr;

    if (stretching && clip != nullptr)
        stretcher->setTransposeFactor (std::pow (2.0, (double) clip->getPitchOffset() / 12.0));

    if (needsReposition)
    {
        if (stretching && priming != nullptr)
        {
            if (mayBridge)
            {
                bridging = true;
                bridgePosition = soundingFrom;
            }
            beginPriming (rate);
        }
        else
        {
            reposition (rate);
        }
    }

    if (fileChannels <= 0 || n <= 0)
    {
        clearBlock (block);
        return;
    }

    if (stretching && awaitingStretcher)
    {
        renderWhileAwaiting (block, n, rate);
        if ((size_t) n < block.getNumSamples())
            clearBlock (block.getSubBlock ((size_t) n));
        return;
    }

    if (stretching)
    {
        renderStretched (n, rate);
        applyInstallFade (n);
        stretcherSounding = true;
    }
    else
    {
        // Here the speed changes the pitch along with the tempo: a 96000 Hz file on a 48000 Hz
        // output at speed 1.05 is read at 2.1. Without resampling to the tempo the speed has no
        // effect.
        const double ratio = resampleToTempo ? sampleRateRatio * rate : sampleRateRatio;
        setReadPosition (readPosition + (double) readAndResample (n, ratio, readBuffer, resampledBuffer));
        view->setPosition ((int64_t) std::floor (readPosition));
    }

    for (size_t c = 0; c < block.getNumChannels(); ++c)
    {
        // Output channels beyond the file's repeat its last one, so a mono file sounds on both
        // sides of a stereo block.
        const int source = std::min ((int) c, fileChannels - 1);
        juce::FloatVectorOperations::copy (block.getChannelPointer (c), resampledBuffer.getReadPointer (source), n);
    }
    if ((size_t) n < block.getNumSamples())
        clearBlock (block.getSubBlock ((size_t) n));
}

// Runs the stretcher in chunks of fixed length, whatever the block size. Output that this call
// does not need stays in stretchOutputBuffer for the next one, so readPosition may be ahead by
// part of a chunk.
void ClipPlayer::renderStretched (int numSamples, double rate) noexcept
{
    for (int written = 0; written < numSamples;)
    {
        if (stretchOutputPosition == stretchChunk)
        {
            // The fractional carry keeps the long-run input at exactly 64 × rate per chunk.
            const double need = stretchChunk * rate - stretchInputCarry;
            // At rate 1.01 a chunk needs 64.64 samples: 65 are read and 0.36 carried. The next
            // needs 64.28, reads 65 and carries 0.72; the third needs 63.92 and reads 64. That
            // makes 194 samples for 193.92 needed, with 0.08 carried on.
            const auto w = (int) std::ceil (need);
            stretchInputCarry = w - need;

            setReadPosition (readPosition + (double) readAndResample (w, sampleRateRatio, readBuffer, stretchInputBuffer));
            view->setPosition ((int64_t) std::floor (readPosition));
            stretcher->setPlaybackRate (rate);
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
    // The loop range and its switch are loaded anew for each read, so a change takes effect from
    // the next one.
    return readAndResampleFrom ({ view.get(), interpolators, loopRange.load(), looping.load() }, count, ratio, scratch, output);
}

void ClipPlayer::readSource (juce::AudioBuffer<float>& buffer, int64_t count) noexcept
{
    readSourceFrom ({ view.get(), interpolators, loopRange.load(), looping.load() }, buffer, count);
}
} // namespace kelvo::audio
