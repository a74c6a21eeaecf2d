// Counts every allocation of this test binary while a render call runs on the calling thread.
#include "engine/audio/ClipPlayer.h"
#include "engine/testing/ClipPlayerFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingAllocations = false;
std::atomic<long> allocationsWhileCounting { 0 };

void* allocate (std::size_t size, std::size_t alignment = 0)
{
    if (countingAllocations)
        allocationsWhileCounting.fetch_add (1, std::memory_order_relaxed);

    void* p = nullptr;
    if (alignment > alignof (std::max_align_t))
    {
        if (posix_memalign (&p, alignment, size == 0 ? 1 : size) != 0)
            p = nullptr;
    }
    else
    {
        p = std::malloc (size == 0 ? 1 : size);
    }
    return p;
}

/** Marks the calling thread's allocations as counted while it lives. */
struct CountAllocations
{
    CountAllocations() { countingAllocations = true; }
    ~CountAllocations() { countingAllocations = false; }
};
} // namespace

void* operator new (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;
    throw std::bad_alloc();
}
void* operator new (std::size_t size, std::align_val_t a)
{
    if (auto* p = allocate (size, (std::size_t) a))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    if (auto* p = allocate (size, (std::size_t) a))
        return p;
    throw std::bad_alloc();
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using units::Beats;
    using units::Tempo;
} // namespace

TEST (ClipPlayerRealtime, RendersAThousandBlocksWithoutAllocating)
{
    testing::ClipPlayerFixture fixture;
    auto at48 = fixture.writeWav ("noise48.wav", fixtures::noise (3), 48000.0, 2, 30 * 48000);

    struct Case
    {
        const char* name;
        bool timeStretch;
    };
    for (const auto& c : { Case { "resample", false }, Case { "stretch", true } })
    {
        SCOPED_TRACE (c.name);
        auto clip = testing::ClipPlayerFixture::makeClip (at48, { 0.0, 30.0 }, Tempo { 120.0 });
        ClipPlayer player;
        player.resampleToTempo = true;
        player.timeStretch = c.timeStretch;
        player.fadeEdges = true;
        player.fadeInLength = Beats { 0.02 };
        player.playCue = Beats { 0.5 };
        player.stopCue = Beats { 40.0 };
        player.syncTempo = Tempo { 126.0 };

        playhead::Interval<Beats> interval;
        player.setSyncSource (&interval);
        player.assignClip (clip.get());
        clip->setPitchOffset (2.0f);

        juce::AudioBuffer<float> out (2, 512);
        const double beatsPerSample = 126.0 / 60.0 / 44100.0;
        allocationsWhileCounting = 0;
        for (int i = 0; i < 1000; ++i)
        {
            // Tempo drifts, a jump every 200 blocks, a phase sync request now and then.
            player.syncTempo = Tempo { 120.0 + (i % 50) * 0.3 };
            const auto start = i % 200 == 199 ? Beats { 4.0 } : interval.end;
            interval = { start, start + Beats { beatsPerSample * 512 }, true };
            if (i % 333 == 0)
                player.needsPhaseSync = true;

            juce::dsp::AudioBlock<float> block (out);
            CountAllocations counting;
            player.process (block);
        }
        EXPECT_EQ (allocationsWhileCounting.load(), 0);
        EXPECT_GT (out.getMagnitude (0, 512), 0.0f) << "the test rendered sound";
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < 512; ++s)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, s)));
    }
}
} // namespace kelvo::audio
