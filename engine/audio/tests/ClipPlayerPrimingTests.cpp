// A device's clip player hands every stretcher priming to the loader thread: starts, seeks
// and resyncs neither build nor prime a stretcher on the render thread, and the primed
// stretcher comes in at the position the clip has reached.
#include "engine/audio/ClipPlayer.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/ClipPlayerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using units::Beats;
    using units::Tempo;

    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    constexpr double beatsPerSample120 = 2.0 / rate;

    /** Which threads made stretchers and which primed them (a reset or seek). */
    struct ThreadSeam
    {
        std::mutex mutex;
        std::map<std::thread::id, int> constructions, primings;

        void note (std::map<std::thread::id, int>& counts)
        {
            const std::scoped_lock lock (mutex);
            ++counts[std::this_thread::get_id()];
        }
        int on (const std::map<std::thread::id, int>& counts, std::thread::id thread)
        {
            const std::scoped_lock lock (mutex);
            const auto found = counts.find (thread);
            return found == counts.end() ? 0 : found->second;
        }
        int total (const std::map<std::thread::id, int>& counts)
        {
            const std::scoped_lock lock (mutex);
            int sum = 0;
            for (const auto& [thread, count] : counts)
                sum += count;
            return sum;
        }
    };

    /** A stretcher that plays its input unchanged at rate 1 with no output latency, so that
        an output sample shows which source sample it came from; it reports to the seam. */
    class CountingStretcher final : public Stretcher
    {
    public:
        explicit CountingStretcher (ThreadSeam& s) : seam (s) { seam.note (seam.constructions); }

        void configure (int numChannels, double, int, int) override
        {
            fifo.setSize (std::max (1, numChannels), 1 << 16);
            fifo.clear();
        }
        void reset() override
        {
            seam.note (seam.primings);
            read = size = 0;
        }
        int inputLatency() const override { return 256; }
        int outputLatency() const override { return 0; }
        void setTransposeFactor (double) override {}
        void seek (const float* const* input, int numInputFrames, double) override
        {
            seam.note (seam.primings);
            read = size = 0;
            push (input, numInputFrames);
        }
        void process (const float* const* input, int numInputFrames, float* const* output, int numOutputFrames) override
        {
            push (input, numInputFrames);
            const int capacity = fifo.getNumSamples();
            for (int i = 0; i < numOutputFrames; ++i)
            {
                for (int c = 0; c < fifo.getNumChannels(); ++c)
                    output[c][i] = size > 0 ? fifo.getSample (c, read) : 0.0f;
                if (size > 0)
                {
                    read = (read + 1) % capacity;
                    --size;
                }
            }
        }

    private:
        void push (const float* const* input, int numFrames)
        {
            const int capacity = fifo.getNumSamples();
            for (int i = 0; i < numFrames && size < capacity; ++i, ++size)
                for (int c = 0; c < fifo.getNumChannels(); ++c)
                    fifo.setSample (c, (read + size) % capacity, input[c][i]);
        }

        ThreadSeam& seam;
        juce::AudioBuffer<float> fifo;
        int read = 0, size = 0;
    };

    StretcherFactory countingFactory (ThreadSeam& seam)
    {
        return [&seam] { return std::make_unique<CountingStretcher> (seam); };
    }

    juce::AudioBuffer<float> readWhole (const FileCache& cache)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (cache.getFile().getLocalFile()));
        juce::AudioBuffer<float> samples ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&samples, 0, (int) reader->lengthInSamples, 0, true, true);
        return samples;
    }

    /** Holds every priming that runs off the thread that made it until opened. */
    struct PrimingGate
    {
        const std::thread::id owner = std::this_thread::get_id();
        std::atomic<bool> entered { false };
        std::atomic<bool> opened { false };

        void pass()
        {
            if (std::this_thread::get_id() == owner)
                return;
            entered = true;
            while (! opened)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        bool waitUntilEntered() const
        {
            for (int i = 0; i < 10000 && ! entered; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            return entered;
        }
    };

    /** A silent stretcher whose priming waits at the gate. */
    class GatedStretcher final : public Stretcher
    {
    public:
        explicit GatedStretcher (PrimingGate& g) : gate (g) {}

        void configure (int, double, int, int) override {}
        void reset() override { gate.pass(); }
        int inputLatency() const override { return 256; }
        int outputLatency() const override { return 0; }
        void setTransposeFactor (double) override {}
        void seek (const float* const*, int, double) override { gate.pass(); }
        void process (const float* const*, int, float* const* output, int numOutputFrames) override
        {
            for (int c = 0; c < 2; ++c)
                std::fill (output[c], output[c] + numOutputFrames, 0.0f);
        }

    private:
        PrimingGate& gate;
    };

    /** A device's free-running stretched player of a ramp file, playing, beside the file's
        samples; its stretcher passes the ramp through, so a sample tells where it came from. */
    struct PlayingRamp
    {
        explicit PlayingRamp (const std::shared_ptr<FileCache>& ramp)
            : reference (readWhole (*ramp)), clip (testing::ClipPlayerFixture::makeClip (ramp, { 0.0, 20.0 })),
              player (countingFactory (seam))
        {
            player.primeStretcherOffThread = true;
            player.timeStretch = true;
            player.assignClip (clip.get());
            player.playing = true;
        }

        juce::AudioBuffer<float> reference;
        ThreadSeam seam;
        std::unique_ptr<Clip> clip;
        ClipPlayer player;
    };

    /** Waits, without rendering, until the loader has primed the player's stretcher. */
    bool waitForPriming (const ClipPlayer& player)
    {
        for (int i = 0; i < 10000 && ! player.hasPrimedStretcher(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return player.hasPrimedStretcher();
    }
} // namespace

class ClipPlayerPriming : public ::testing::Test
{
protected:
    testing::ClipPlayerFixture fixture;
    std::shared_ptr<FileCache> ramp = fixture.writeWav ("ramp.wav", fixtures::ramp (1 << 21), rate, 2, 20 * (int) rate);
    std::shared_ptr<FileCache> tone48 = fixture.writeWav ("tone48.wav", fixtures::sine (220.0, 48000.0), 48000.0, 2, 12 * 48000);
};

TEST_F (ClipPlayerPriming, DeviceThreadNeitherBuildsNorPrimesAcrossStartsSeeksAndResyncs)
{
    struct Case
    {
        const char* name;
        bool offThread;
    };
    // The in-block priming is the contrast that shows the seam sees the device thread.
    for (const auto& c : { Case { "loader primes", true }, Case { "primed in the block", false } })
    {
        SCOPED_TRACE (c.name);
        ThreadSeam seam;
        auto clip = testing::ClipPlayerFixture::makeClip (ramp, { 0.0, 20.0 }, Tempo { 120.0 });
        ClipPlayer player (countingFactory (seam));
        player.primeStretcherOffThread = c.offThread;
        player.timeStretch = true;
        player.resampleToTempo = true;
        player.fadeEdges = true;
        player.fadeInLength = Beats { 0.02 };
        player.syncTempo = Tempo { 120.0 };
        player.playCue = Beats { 2.0 };
        player.stopCue = Beats { 30.0 };

        playhead::Interval<Beats> interval;
        player.setSyncSource (&interval);
        player.assignClip (clip.get());

        std::thread::id device;
        size_t deviceAllocations = 0;
        std::vector<const char*> silentAfter;
        std::thread render ([&] {
            device = std::this_thread::get_id();
            juce::AudioBuffer<float> out (2, blockSize);
            const auto step = Beats { beatsPerSample120 * blockSize };
            auto renderOne = [&] {
                juce::dsp::AudioBlock<float> block (out);
                const testing::AllocationCounter counting;
                player.process (block);
                deviceAllocations += counting.allocations();
                interval = { interval.end, interval.end + step, true };
                return out.getMagnitude (0, 0, blockSize) > 0.0f;
            };
            // Renders until the clip sounds again from its new stretcher (the loader gets time
            // between blocks): a seek while playing sounds on from the old one meanwhile.
            auto soundsAgain = [&] (const char* event) {
                for (int i = 0; i < 4000; ++i)
                {
                    if (renderOne() && ! player.isAwaitingStretcher())
                        return;
                    std::this_thread::sleep_for (std::chrono::microseconds (500));
                }
                silentAfter.push_back (event);
            };

            interval = { Beats {}, step, false };
            soundsAgain ("the start");
            interval = { Beats { 10.0 }, Beats { 10.0 } + step, true };
            soundsAgain ("a seek");
            player.needsTransportRestart = true;
            player.needsPhaseSync = true;
            soundsAgain ("a resync");
            for (int i = 0; i < 8; ++i)
                renderOne();
        });
        render.join();

        EXPECT_TRUE (silentAfter.empty()) << silentAfter.front();
        EXPECT_EQ (seam.on (seam.constructions, device), 0);
        if (c.offThread)
        {
            EXPECT_EQ (seam.on (seam.primings, device), 0);
            EXPECT_GE (seam.total (seam.primings), 3) << "the loader primed each event";
            EXPECT_EQ (deviceAllocations, 0u);
        }
        else
        {
            EXPECT_GE (seam.on (seam.primings, device), 3);
        }
    }
}

TEST_F (ClipPlayerPriming, AStartPrimedAheadRendersWhatPrimingInTheBlockRenders)
{
    // Rubber Band itself and a 48 kHz file (resampled).
    auto renderStart = [&] (bool offThread)
    {
        auto clip = testing::ClipPlayerFixture::makeClip (tone48, { 1.0, 12.0 }, Tempo { 120.0 });
        ClipPlayer player;
        player.primeStretcherOffThread = offThread;
        player.timeStretch = true;
        player.resampleToTempo = true;
        player.fadeEdges = true;
        player.syncTempo = Tempo { 123.0 };
        player.fadeInLength = Beats { 0.02 };
        player.playCue = Beats { 1.0 };
        player.stopCue = Beats { 20.0 };
        playhead::Interval<Beats> interval;
        player.setSyncSource (&interval);
        player.assignClip (clip.get());

        const double beatsPerSample = 123.0 / 60.0 / rate;
        int block = 0;
        const auto out = testing::renderBlocks (player, 2, blockSize, 80, [&] (int) {
            interval = { Beats { beatsPerSample * blockSize * block }, Beats { beatsPerSample * blockSize * (block + 1) },
                         block > 0 };
            ++block;
            if (offThread && block == 10)
            {
                EXPECT_TRUE (waitForPriming (player));
            }
        });
        EXPECT_FALSE (player.isAwaitingStretcher());
        return out;
    };

    const auto inBlock = renderStart (false);
    const auto primed = renderStart (true);
    ASSERT_GT (inBlock.getMagnitude (0, 0, inBlock.getNumSamples()), 0.0f);
    // The loader primed from the play cue; the block's phase sync adds where the cue falls
    // between two samples. So the same tone from the same first sample, shifted by less
    // than a sample.
    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < inBlock.getNumSamples(); ++i)
        {
            ASSERT_EQ (primed.getSample (c, i) == 0.0f, inBlock.getSample (c, i) == 0.0f) << "channel " << c << " sample " << i;
            largest = std::max (largest, std::abs (primed.getSample (c, i) - inBlock.getSample (c, i)));
        }
    EXPECT_LT (largest, 0.01f);
}

TEST_F (ClipPlayerPriming, ASeekPlaysSilentThenFadesInWhereTheClipHasGotTo)
{
    PlayingRamp playing (ramp);
    const auto& reference = playing.reference;
    auto& seam = playing.seam;
    auto& player = playing.player;
    ASSERT_EQ (player.getNumInterpolators(), 0) << "equal rates: the source plays sample for sample";

    constexpr int64_t seekTarget = 200000;
    player.seekTo ((double) seekTarget);

    juce::AudioBuffer<float> out (2, blockSize);
    int64_t rendered = 0;
    int64_t firstSound = -1;
    std::vector<float> played;
    for (int b = 0; b < 400 && played.size() < 2000; ++b)
    {
        juce::dsp::AudioBlock<float> block (out);
        player.process (block);
        for (int i = 0; i < blockSize; ++i)
        {
            if (firstSound < 0 && out.getSample (0, i) != 0.0f)
                firstSound = rendered + i;
            if (firstSound >= 0)
                played.push_back (out.getSample (0, i));
        }
        rendered += blockSize;
        if (firstSound < 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    ASSERT_GE (firstSound, 0) << "the clip came back";
    EXPECT_GT (firstSound, 0) << "silent while the loader primed";
    const int fade = (int) (0.01 * rate);
    ASSERT_GT ((int) played.size(), fade + 100);
    // The clip went on at its own pace while silent: sample k after the seek is source
    // sample seekTarget + k.
    for (int k = fade; k < (int) played.size(); ++k)
        ASSERT_EQ (played[(size_t) k], reference.getSample (0, (int) (seekTarget + firstSound + k))) << k;
    // and it faded in, rising from near silence.
    EXPECT_LT (std::abs (played[1]), 0.01f * std::abs (reference.getSample (0, (int) (seekTarget + firstSound + 1))) + 1e-6f);
    EXPECT_EQ (seam.total (seam.primings) > 0, true);
}
// A priming the loader is still running when its player goes keeps its view of the file until
// the loader lets the priming go; the file's pool, going next, waits for that instead of
// leaving the view to caches that are gone.
TEST (ClipPlayerPrimingTeardown, ThePoolWaitsForAPrimingItsPlayerLeftToTheLoader)
{
    PrimingGate gate;
    auto fixture = std::make_unique<testing::ClipPlayerFixture>();
    auto clip = testing::ClipPlayerFixture::makeClip (fixture->writeWav ("ramp.wav", fixtures::ramp (1 << 21), rate, 2, 4 * (int) rate),
                                                      { 0.0, 4.0 });
    auto player = std::make_unique<ClipPlayer> ([&gate] { return std::make_unique<GatedStretcher> (gate); });
    player->primeStretcherOffThread = true;
    player->timeStretch = true;
    player->assignClip (clip.get());
    player->playing = true;
    player->seekTo (50000.0);
    juce::AudioBuffer<float> out (2, blockSize);
    juce::dsp::AudioBlock<float> block (out);
    player->process (block);
    ASSERT_TRUE (gate.waitUntilEntered()) << "the loader runs the priming";

    player.reset();
    clip.reset();
    std::thread opener ([&gate] {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        gate.opened = true;
    });
    const auto before = std::chrono::steady_clock::now();
    fixture.reset();
    const auto waited = std::chrono::steady_clock::now() - before;
    opener.join();
    EXPECT_GE (waited, std::chrono::milliseconds (50)) << "the pool went while the loader still held a view of its file";
}

TEST_F (ClipPlayerPriming, ASeekWhilePlayingPlaysOnUntilTheNewPositionComesIn)
{
    PlayingRamp playing (ramp);
    const auto& reference = playing.reference;
    auto& player = playing.player;

    juce::AudioBuffer<float> out (2, blockSize);
    std::vector<float> played;
    auto renderOne = [&] {
        juce::dsp::AudioBlock<float> block (out);
        player.process (block);
        for (int i = 0; i < blockSize; ++i)
            played.push_back (out.getSample (0, i));
    };

    // Playing: the first priming is in, and the clip has played a while.
    for (int b = 0; b < 400 && (played.empty() || played.back() == 0.0f); ++b)
    {
        renderOne();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    ASSERT_NE (played.back(), 0.0f);
    for (int b = 0; b < 4; ++b)
        renderOne();
    // The source sample heard last before the seek (the ramp rises through the file).
    const auto seekBlock = played.size();
    int64_t heardLast = -1;
    for (int i = 0; i < reference.getNumSamples() && heardLast < 0; ++i)
        if (reference.getSample (0, i) == played.back())
            heardLast = i;
    ASSERT_GE (heardLast, 0);

    constexpr int64_t seekTarget = 300000;
    player.seekTo ((double) seekTarget);
    for (int b = 0; b < 400 && (player.isAwaitingStretcher() || b < 4); ++b)
    {
        renderOne();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    ASSERT_FALSE (player.isAwaitingStretcher()) << "the new position came in";
    for (int b = 0; b < 4; ++b)
        renderOne();

    // Where the new position came in: from there on sample k is source sample seekTarget + k.
    const int fade = (int) (0.01 * rate);
    size_t cameIn = played.size();
    for (size_t i = seekBlock; i < played.size() && cameIn == played.size(); ++i)
        if (i + (size_t) fade < played.size()
            && played[i + (size_t) fade] == reference.getSample (0, (int) (seekTarget + (int64_t) (i - seekBlock) + fade)))
            cameIn = i;
    ASSERT_LT (cameIn, played.size());
    EXPECT_GT (cameIn, seekBlock) << "the priming took its time";

    // Until then the clip played on from where it was, fading out only over the edge fade
    // before it; so at no point was it silent for more than a sample or two.
    for (size_t i = seekBlock; i + (size_t) fade < cameIn; ++i)
        ASSERT_EQ (played[i], reference.getSample (0, (int) (heardLast + 1 + (int64_t) (i - seekBlock)))) << i - seekBlock;
    int longestSilence = 0;
    for (size_t i = seekBlock, run = 0; i < played.size(); ++i)
    {
        run = played[i] == 0.0f ? run + 1 : 0;
        longestSilence = std::max (longestSilence, (int) run);
    }
    EXPECT_LE (longestSilence, 2);
    EXPECT_LT (std::abs (played[cameIn]), 0.01f * std::abs (reference.getSample (0, (int) (seekTarget + (int64_t) (cameIn - seekBlock)))) + 1e-6f)
        << "the new position fades in";
}
} // namespace kelvo::audio
