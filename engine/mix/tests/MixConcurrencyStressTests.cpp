// A reader standing in for the player and its loader reads what they read of the mix while the
// message thread edits it. Run under ThreadSanitizer (MixConcurrencyStress.tsan).
#include "MixTestSupport.h"

#include <atomic>
#include <thread>

namespace kelvo::testing
{
namespace
{
    // Every clip here is added with this length and no edit below changes it, which lets the
    // reader recognise a range mixed from two writes. An edit that trims a clip would be counted
    // as a torn range.
    constexpr double clipLength = 8.0;

    /** What a render pass reads, the way the player reads it: the clip list under the mix's
        read lock, each clip under its playback lock. */
    struct RenderPassReader
    {
        explicit RenderPassReader (mix::Mix& mixToRead) : mix (mixToRead) {}

        void run (const std::atomic<bool>& stop)
        {
            while (! stop.load())
            {
                // The reader tries the lock instead of waiting for it, so an edit in progress
                // makes it yield and look at the stop flag again.
                if (! mix.lock.tryEnterRead())
                {
                    std::this_thread::yield();
                    continue;
                }

                // The sum has no meaning of its own. It gives each value read a use, and storing
                // it in the sink at the end of the pass keeps the reads from being optimised away.
                auto level = mix.gaindB.get() + mix.targetLufs.get();
                level += mix.anyLaneSoloed.load() ? 1.0f : 0.0f;

                for (const auto& lane : mix.lanes)
                    level += lane.mute.get() || lane.solo.get() ? 1.0f : 0.0f;

                for (const auto& clip : mix.clipSequence.getClips())
                {
                    const std::scoped_lock lock (clip->playbackLock);
                    const auto range = clip->getRangeOnMixForRendering();

                    // A start from one range and an end from another give a wrong length: 0 from 0
                    // to 8 with 28 from 20 to 28 would measure 28 instead of 8. The tolerance
                    // covers rounding at fractional positions.
                    if (std::abs ((range.getEnd() - range.getStart()).count() - clipLength) > 1e-9)
                        tornRanges.fetch_add (1);

                    level += clip->totalGaindB();
                    level += clip->masterTempoOn.get() && clip->stemModeEnabled.get() ? 1.0f : 0.0f;
                    level += static_cast<float> (clip->lane.get());

                    if (const auto* song = clip->getSourceForRendering())
                        if (const auto loudness = song->loudness())
                            level += loudness->maxSLUFS;

                    if (const auto* audioClip = clip->getAudioClip())
                        level += audioClip->getPitchOffset();

                    level += static_cast<float> (clip->getStemCaches().size());
                }

                mix.lock.exitRead();
                sink.store (level);
                passes.fetch_add (1);
            }
        }

        mix::Mix& mix;
        // The counters are atomic because the test thread reads the passes while the reader is
        // still running.
        std::atomic<int> passes { 0 };
        std::atomic<int> tornRanges { 0 };
        std::atomic<float> sink { 0.0f };
    };
} // namespace

TEST (MixConcurrencyStressTests, ARenderingReaderSeesWholeValuesWhileTheMessageThreadEdits)
{
    MixFixture f;
    const auto first = f.makeSong ({ .name = "first" });
    const auto second = f.makeSong ({ .name = "second", .loudness = musical::LoudnessSummary { -8.0f, -6.0f, -2.0f } });

    for (int i = 0; i < 4; ++i)
        f.addClip (first.get(), beats (i * 16.0, i * 16.0 + clipLength), { 0.0, 4.0 }, i % 3);

    RenderPassReader reader { *f.mix };
    std::atomic<bool> stop { false };
    // From here until the join, the test must not return early: destroying a thread that is still
    // joinable ends the process. Use EXPECT rather than ASSERT in between.
    std::thread renderThread ([&] { reader.run (stop); });

    // A fixed seed repeats the same edits on each run, though their timing against the reader
    // still varies.
    juce::Random random { 7 };

    for (int step = 0; step < 300; ++step)
    {
        auto& clips = f.mix->clipSequence;
        auto& clip = clips.getClip (static_cast<size_t> (random.nextInt (static_cast<int> (clips.size()))));
        // Gives each step its own transaction, so the undo in case 3 takes back one earlier step
        // and not the whole run.
        f.undo().beginNewTransaction();

        switch (step % 6)
        {
            case 0:
            {
                // As mixClip_moveTo does: a batch and a write lock around edits that take it again.
                const mix::Mix::ScopedBatchEditToken batch { *f.mix };
                // Declared after the batch token, so it is released first. The notifications sent
                // when the batch ends then run without the write lock held here.
                const juce::ScopedWriteLock writeLock (f.mix->lock);
                clip.moveRangeOnMix (units::Beats { random.nextDouble() * 64.0 });
                clip.changeLane (random.nextInt (3));
                break;
            }
            case 1:
                clip.gain.setValue (static_cast<float> (random.nextInt (12)) - 6.0f, nullptr);
                clip.autoGain.setValue (random.nextInt (3) - 1, nullptr);
                f.mix->targetLufs.setValue (-14.0f + static_cast<float> (random.nextInt (4)), nullptr);
                break;
            case 2:
                clip.replaceSourceFile (clip.getSource() == first ? second : first);
                break;
            case 3:
                f.undo().undo();
                break;
            case 4:
                clip.masterTempoOn.setValue (random.nextBool(), nullptr);
                clip.stemModeEnabled.setValue (random.nextBool(), nullptr);
                clip.pitchOffset.setValue (static_cast<float> (random.nextInt (5)), nullptr);
                f.mix->lanes[static_cast<size_t> (random.nextInt (4))].solo.setValue (random.nextBool(), nullptr);
                break;
            case 5:
                // The new clip starts at beat 100, past the moves of case 0, which start below 64,
                // so in start order it is the last one and the removal takes it out again. The
                // list keeps changing under the reader without growing.
                f.addClip (second.get(), beats (100.0, 100.0 + clipLength));
                f.mix->removeClip (f.mix->clipSequence.size() - 1, false, true);
                f.mix->sortClips();
                break;
        }
    }

    // Let the reader finish some passes over the final state.
    const auto passesBefore = reader.passes.load();
    while (reader.passes.load() < passesBefore + 10)
        std::this_thread::yield();

    stop.store (true);
    renderThread.join();

    EXPECT_GT (reader.passes.load(), 10);
    EXPECT_EQ (reader.tornRanges.load(), 0);
}
} // namespace kelvo::testing
