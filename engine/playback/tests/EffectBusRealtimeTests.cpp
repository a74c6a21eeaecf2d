// The device player's effect buses on the render thread: switching between transitions of
// different slot kinds neither allocates nor frees, renders what the buses rendered when they
// built their processors in place, and a bus whose processors are not ready renders bypassed.

#include "engine/core/Log.h"
#include "engine/mix/KindState.h"
#include "engine/playback/Player.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using kelvo::mix::ClipSequencePlayer;
using kelvo::mix::Player;
using kelvo::units::Beats;
namespace fx = kelvo::testing;

namespace
{
constexpr int samplesPerBeat = 22050;
constexpr int summaryWindow = 8192;
constexpr int sampleStride = 9973;

/** What the slot-kinds mix renders when each bus builds its processors at the moment it
    takes a transition, recorded from a build that did so: the RMS of each 8192-sample window
    and every 9973rd sample (from the middle of the first stride), per channel. */
struct Golden
{
    int blockSize;
    std::array<float, 29> rms0, rms1;
    std::array<float, 24> samples0, samples1;
};

const Golden goldens[] = {
    { 128,
      {
          0.2601623f, 0.257632f, 0.2626203f, 0.2575588f, 0.2626821f, 0.257581f,
          0.2589702f, 0.2535101f, 0.2518465f, 0.2558772f, 0.2530796f, 0.2626017f,
          0.2577016f, 0.2613558f, 0.2666731f, 0.2970922f, 0.3171073f, 0.3221868f,
          0.3232601f, 0.2575125f, 0.2622025f, 0.258082f, 0.2600954f, 0.2602517f,
          0.2575048f, 0.2772865f, 0.2965649f, 0.323069f, 0.3248033f,
      },
      {
          0.2601623f, 0.257632f, 0.2626203f, 0.2575588f, 0.2626821f, 0.257581f,
          0.2589702f, 0.2535101f, 0.2518465f, 0.2558772f, 0.2530796f, 0.2626017f,
          0.2577016f, 0.2613558f, 0.2666731f, 0.2970922f, 0.3171073f, 0.3221868f,
          0.3232601f, 0.2575125f, 0.2622025f, 0.258082f, 0.2600954f, 0.2602517f,
          0.2575048f, 0.2772865f, 0.2965649f, 0.323069f, 0.3248033f,
      },
      {
          -0.1324623f, 0.1601616f, -0.1332885f, 0.5856969f, -0.5675917f, 0.1082013f,
          -0.08275446f, 0.1534746f, -0.1264177f, 0.1795391f, -0.1979597f, 0.5407012f,
          -0.6198555f, -0.08485436f, -0.08067131f, 0.1138525f, -0.1314667f, 0.1748922f,
          -0.1805521f, 0.6005963f, 0.5999376f, -0.5035939f, -0.1475104f, -0.06843653f,
      },
      {
          -0.1324623f, 0.1601616f, -0.1332885f, 0.5856969f, -0.5675917f, 0.1082013f,
          -0.08275446f, 0.1534746f, -0.1264177f, 0.1795391f, -0.1979597f, 0.5407012f,
          -0.6198555f, -0.08485436f, -0.08067131f, 0.1138525f, -0.1314667f, 0.1748922f,
          -0.1805521f, 0.6005963f, 0.5999376f, -0.5035939f, -0.1475104f, -0.06843653f,
      } },
    { 512,
      {
          0.2601623f, 0.257632f, 0.2626203f, 0.2575588f, 0.2626821f, 0.257581f,
          0.2589702f, 0.2535101f, 0.2518465f, 0.2558772f, 0.2533894f, 0.2626017f,
          0.2577016f, 0.2613555f, 0.2669462f, 0.2970923f, 0.3165487f, 0.3223092f,
          0.3253934f, 0.2575125f, 0.2622025f, 0.2580821f, 0.2600954f, 0.2602517f,
          0.2601226f, 0.2782114f, 0.3005055f, 0.3175968f, 0.3303856f,
      },
      {
          0.2601623f, 0.257632f, 0.2626203f, 0.2575588f, 0.2626821f, 0.257581f,
          0.2589702f, 0.2535101f, 0.2518465f, 0.2558772f, 0.2533894f, 0.2626017f,
          0.2577016f, 0.2613555f, 0.2669462f, 0.2970923f, 0.3165487f, 0.3223092f,
          0.3253934f, 0.2575125f, 0.2622025f, 0.2580821f, 0.2600954f, 0.2602517f,
          0.2601226f, 0.2782114f, 0.3005055f, 0.3175968f, 0.3303856f,
      },
      {
          -0.1324623f, 0.1601616f, -0.1332885f, 0.5856969f, -0.5675917f, 0.1082013f,
          -0.08275446f, 0.1534746f, -0.1264177f, 0.1795391f, -0.1979597f, 0.5407012f,
          -0.6198559f, -0.08485255f, -0.08068928f, 0.301002f, -0.1314667f, 0.1748922f,
          -0.1805521f, 0.6005963f, -0.048702f, 0.1622179f, -0.104706f, -0.02703962f,
      },
      {
          -0.1324623f, 0.1601616f, -0.1332885f, 0.5856969f, -0.5675917f, 0.1082013f,
          -0.08275446f, 0.1534746f, -0.1264177f, 0.1795391f, -0.1979597f, 0.5407012f,
          -0.6198559f, -0.08485255f, -0.08068928f, 0.301002f, -0.1314667f, 0.1748922f,
          -0.1805521f, 0.6005963f, -0.048702f, 0.1622179f, -0.104706f, -0.02703962f,
      } },
};

struct SlotKindsRender
{
    juce::AudioBuffer<float> out;
    size_t allocations = 0;
    size_t frees = 0;
};

/** Plays the slot-kinds mix from beat 0 to 9, seeks to beat 5 (the middle of the tape stop,
    the echo on lane 1 about to start) and plays two more beats, counting what each `process`
    call allocates and frees. The device player has a loader pass before each block (its
    look-ahead, at known moments); the offline player loads and builds as it renders. */
SlotKindsRender renderSlotKinds (int blockSize, bool offline = false)
{
    fx::MixPlayerFixture f;
    fx::addSlotKindsMix (f);
    Player player { offline };
    fx::preparePlayer (player, blockSize);
    player.assignMix (f.mix.get());
    if (! offline)
        player.getSequencePlayer().stopLoader();
    player.setAutoStop (false);
    player.play();

    const int firstPart = 9 * samplesPerBeat / blockSize;
    const int secondPart = 2 * samplesPerBeat / blockSize;
    SlotKindsRender render;
    render.out.setSize (2, (firstPart + secondPart) * blockSize);
    render.out.clear();

    for (int i = 0; i < firstPart + secondPart; ++i)
    {
        if (i == firstPart)
            player.seekToBeat (Beats { 5.0 });

        if (! offline)
            player.getSequencePlayer().loaderPass();

        juce::dsp::AudioBlock<float> block (render.out.getArrayOfWritePointers(), 2, static_cast<size_t> (i * blockSize),
                                            static_cast<size_t> (blockSize));
        const fx::AllocationCounter counter;
        player.process (block);
        render.allocations += counter.allocations();
        render.frees += counter.frees();
    }

    player.assignMix (nullptr);
    return render;
}

template <size_t n>
void expectNear (const std::vector<float>& actual, const std::array<float, n>& expected, const char* what)
{
    ASSERT_EQ (actual.size(), n) << what;
    for (size_t i = 0; i < n; ++i)
        EXPECT_NEAR (actual[i], expected[i], 2.0e-5f) << what << " " << i;
}


void expectGolden (const juce::AudioBuffer<float>& out, const Golden& golden)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        std::vector<float> rms, samples;
        for (int start = 0; start + summaryWindow <= out.getNumSamples(); start += summaryWindow)
            rms.push_back (out.getRMSLevel (channel, start, summaryWindow));
        for (int i = sampleStride / 2; i < out.getNumSamples(); i += sampleStride)
            samples.push_back (out.getSample (channel, i));

        expectNear (rms, channel == 0 ? golden.rms0 : golden.rms1, "window RMS");
        expectNear (samples, channel == 0 ? golden.samples0 : golden.samples1, "sample");
    }
}
} // namespace

TEST (EffectBusRealtime, SwitchingSlotKindsAllocatesNothingAndRendersAsBefore)
{
    for (const auto& golden : goldens)
    {
        SCOPED_TRACE (golden.blockSize);
        const auto render = renderSlotKinds (golden.blockSize);

        EXPECT_EQ (render.allocations, 0u);
        EXPECT_EQ (render.frees, 0u);
        expectGolden (render.out, golden);
    }
}

TEST (EffectBusRealtime, AnOfflineRenderBuildsEveryTransitionsEffectsOnItsThread)
{
    for (const auto& golden : goldens)
    {
        SCOPED_TRACE (golden.blockSize);
        expectGolden (renderSlotKinds (golden.blockSize, true).out, golden);
    }
}

TEST (EffectBusRealtime, ABusWithoutPreparedEffectsRendersBypassedAndTracesIt)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong (fx::songOf (0.25f));
    f.addClip (*song, fx::beatRange (0.0, 8.0), 0);
    auto* echoed = f.addTransition (fx::beatRange (5.0, 7.0), 0);
    ASSERT_NE (echoed, nullptr);
    echoed->addSlotEffect (0, std::make_unique<kelvo::effect::EchoState> (&f.mix->undoContext));

    std::vector<juce::String> traces;
    const kelvo::core::ScopedLogCapture capture ([&traces] (auto kind, const juce::String& line) {
        if (kind == kelvo::core::ScopedLogCapture::Kind::trace)
            traces.push_back (line);
    });

    constexpr int blockSize = 512;
    Player player { false };
    fx::preparePlayer (player, blockSize);
    player.assignMix (f.mix.get());
    auto& sequence = player.getSequencePlayer();
    sequence.stopLoader();
    player.setAutoStop (false);
    player.play();

    // One pass loads the clip; the transition, 5 beats ahead, is beyond its look-ahead, and
    // no pass follows until the bus has taken it.
    sequence.loaderPass();
    const auto out = fx::renderPlayer (player, 5 * samplesPerBeat / blockSize + 4, blockSize);
    const auto& bus = sequence.getBus (0);

    ASSERT_EQ (bus.getTransition(), echoed);
    EXPECT_TRUE (bus.effectsPending());
    EXPECT_EQ (bus.slotProcessors[0], nullptr) << "nothing was built on the render thread";
    ASSERT_EQ (traces.size(), 1u) << "one line when the bus goes bypassed, none for each block after";
    EXPECT_EQ (traces[0], "Bus: 0 renders bypassed: its effects are not prepared yet");
    // Bypassed, the clip passes untouched: the file's constant at unit gain.
    EXPECT_NEAR (fx::meanOf (out, 0, out.getNumSamples() - 3 * blockSize, 3 * blockSize), 0.25f, 1e-3f);

    sequence.loaderPass();
    fx::renderPlayer (player, 1, blockSize);
    EXPECT_FALSE (bus.effectsPending()) << "installed from the loader's set at the next block";
    EXPECT_NE (bus.slotProcessors[0], nullptr);
    EXPECT_EQ (traces.size(), 1u);

    player.assignMix (nullptr);
}
