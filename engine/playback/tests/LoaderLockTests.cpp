// The loader against the mix's lock: a slow clip load runs outside the lock, so that an edit
// waiting for the write lock neither stalls nor makes the device player skip blocks, and a
// clip removed during its load is unloaded and its layer freed.

#include "engine/playback/Player.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using kelvo::mix::ClipSequencePlayer;
using kelvo::mix::Player;
namespace fx = kelvo::testing;

namespace
{
constexpr int blockSize = 256;

/** Holds the loader inside its load of one clip until released (or until a long timeout, so
    that a wrong build fails instead of hanging). */
class SlowLoad
{
public:
    SlowLoad (ClipSequencePlayer& sequence, const kelvo::mix::Clip& slowClip)
    {
        sequence.beforeLoaderLoadsClip = [this, &slowClip] (const kelvo::mix::Clip& clip) {
            if (&clip != &slowClip)
                return;

            std::unique_lock lock (mutex);
            started = true;
            changed.notify_all();
            changed.wait_for (lock, std::chrono::seconds (10), [this] { return released; });
        };
    }

    bool waitUntilStarted()
    {
        std::unique_lock lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (5), [this] { return started; });
    }

    void release()
    {
        const std::scoped_lock lock (mutex);
        released = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
};

/** A device player over two clips: `early` from beat 0, loaded; `late` from beat 2, left for
    the next loader pass (the player's own loader stays stopped). */
struct TwoClipDevice
{
    TwoClipDevice()
        : early (f.addClip (*f.makeSong (fx::songOf (0.25f, "early")), fx::beatRange (0.0, 16.0), 0)),
          late (f.addClip (*f.makeSong (fx::songOf (0.5f, "late")), fx::beatRange (2.0, 16.0), 1))
    {
        fx::preparePlayer (player, blockSize);
        player.assignMix (f.mix.get());
        sequence().stopLoader();
        player.setAutoStop (false);
        player.play();
        sequence().loaderPass();
        fx::renderPlayer (player, 2, blockSize);
    }

    ~TwoClipDevice() { player.assignMix (nullptr); }

    ClipSequencePlayer& sequence() { return player.getSequencePlayer(); }

    /** Renders blocks of the device; returns how many it skipped (left untouched). */
    int renderCountingSkipped (int blocks)
    {
        int skipped = 0;
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int i = 0; i < blocks; ++i)
        {
            constexpr float marker = 7.0f;
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), marker, blockSize);

            juce::dsp::AudioBlock<float> block (buffer);
            player.process (block);
            skipped += buffer.getSample (0, 0) == marker ? 1 : 0;
        }

        return skipped;
    }

    fx::MixPlayerFixture f;
    kelvo::mix::Clip& early;
    kelvo::mix::Clip& late;
    Player player { false };
};
} // namespace

TEST (LoaderLock, AnEditDuringASlowLoadNeitherWaitsNorSkipsDeviceBlocks)
{
    TwoClipDevice d;
    SlowLoad slow { d.sequence(), d.late };
    std::thread loader ([&d] { d.sequence().loaderPass(); });
    ASSERT_TRUE (slow.waitUntilStarted());

    std::atomic<bool> edited { false };
    std::thread editor ([&] {
        d.f.mix->sortClips(); // takes the mix's write lock
        edited = true;
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    while (! edited && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    EXPECT_TRUE (edited.load()) << "the edit waited for the load";
    editor.join();
    EXPECT_EQ (d.renderCountingSkipped (20), 0) << "blocks skipped while the load ran";

    slow.release();
    loader.join();

    // The load still lands: the clip plays from its start.
    fx::renderPlayer (d.player, 2 * 22050 / blockSize, blockSize);
    const auto& active = d.sequence().getActiveLayers();
    EXPECT_TRUE (std::any_of (active.begin(), active.end(), [&d] (const auto* layer) { return layer->getClip() == &d.late; }));
    d.sequence().beforeLoaderLoadsClip = nullptr;
}

TEST (LoaderLock, AClipRemovedDuringItsLoadIsUnloadedAndItsLayerFreed)
{
    TwoClipDevice d;
    SlowLoad slow { d.sequence(), d.late };
    std::thread loader ([&d] { d.sequence().loaderPass(); });
    ASSERT_TRUE (slow.waitUntilStarted());

    // The removal, on this thread, waits for the load it cannot let outlive the clip.
    std::thread releaser ([&slow] {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        slow.release();
    });

    const auto& clips = d.f.mix->clipSequence.getClips();
    const auto index = static_cast<size_t> (std::distance (
        clips.begin(), std::find_if (clips.begin(), clips.end(), [&d] (const auto& clip) { return clip.get() == &d.late; })));
    const auto* removed = &d.late;
    d.f.mix->removeClip (index, false, true);

    releaser.join();
    loader.join();
    d.sequence().beforeLoaderLoadsClip = nullptr;

    const auto counts = d.sequence().countLayerPlaces();
    for (size_t i = 0; i < counts.size(); ++i)
    {
        EXPECT_EQ (counts[i], 1) << "layer " << i;
        EXPECT_NE (d.sequence().getLayer (i).getClip(), removed) << "layer " << i;
    }

    EXPECT_EQ (d.renderCountingSkipped (4), 0);
}
