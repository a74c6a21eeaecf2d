/*
 * Renders known signals through the tape stop, echo, noise and reverb processors and checks the
 * samples that come out. A case sets parameters, or stores automation points directly in the
 * state, then calls start() and hands a buffer to render(), which writes the result over it. Where
 * output is compared with input, the input is therefore kept as a separate copy. Setting a
 * parameter after start() changes a processor that is already running, which the tape stop test
 * relies on. Fixtures are built afresh for each case, so no delay line or filter history passes
 * from one case to the next.
 */
#include "engine/playback/tests/EffectProcessorHarness.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/KindState.h"
#include "engine/playback/EchoProcessor.h"
#include "engine/playback/NoiseProcessor.h"
#include "engine/playback/ReverbProcessor.h"
#include "engine/playback/TapeStopProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvo::effect
{
namespace
{
using namespace testing;

/** A signal in which every sample differs from its neighbours, so a held or live sample can be told apart. */
juce::AudioBuffer<float> makeSawtooth (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // The ramp climbs from -0.5 by 1/997 per sample and repeats after 997 samples: i = 996 gives
    // about 0.499, i = 997 gives -0.5 again. Channel 1 lies 0.1 above channel 0, so swapped
    // channels show up too.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, static_cast<float> (i % 997) / 997.0f - 0.5f + 0.1f * static_cast<float> (c));
    return buffer;
}

// Ordered comparisons with NaN are false, so a check such as tempo <= 0 alone would let this value
// through.
const float notANumber = std::numeric_limits<float>::quiet_NaN();

//==============================================================================
TEST (TapeStopProcessor, FullSpeedPassesTheInputUnchanged)
{
    // Covers mono, stereo and a block wider than stereo.
    for (auto channels : { 1, 2, 3 })
    {
        ProcessorFixture<TapeStopState> fixture (44100.0, channels); // speed 1 by default
        fixture.start();
        const auto input = makeNoise (channels, 10000);
        auto buffer = input;
        fixture.render (buffer);
        EXPECT_TRUE (identical (buffer, input)) << channels << " channels";
    }
}

TEST (TapeStopProcessor, StoppedItHoldsOneSampleThenSnapsBackToLiveAudio)
{
    ProcessorFixture<TapeStopState> fixture (44100.0, 2, 512);
    fixture.start();

    // One second runs at full speed first. The 230000 samples after it reach past the 5 second
    // mark at 220500, with 9500 to spare for the return to live audio.
    const auto stopAt = 44100;
    const auto numSamples = stopAt + 230000;
    const auto input = makeSawtooth (2, numSamples);

    // Rendering in two calls puts the speed change exactly at index 0 of the second slice, while
    // the processor keeps the audio it has already taken in.
    auto before = slice (input, 0, stopAt);
    fixture.render (before);
    EXPECT_TRUE (identical (before, slice (input, 0, stopAt)));

    fixture.set (tapestop::speed(), 0.0f); // ramps down over 20 ms, then holds
    auto after = slice (input, stopAt, numSamples - stopAt);
    fixture.render (after);

    // Held: one value per channel from the end of the ramp on.
    for (int c = 0; c < 2; ++c)
    {
        // The 20 ms ramp takes 882 samples at 44100 Hz, so index 2000 is well inside the held
        // stretch.
        const auto held = after.getSample (c, 2000);
        // The odd stride of 7 keeps the loop short and still lands on varying positions within
        // power-of-two blocks. ASSERT ends the test at the first mismatch instead of reporting
        // thousands.
        for (int i = 2000; i < 200000; i += 7)
            ASSERT_EQ (after.getSample (c, i), held) << "channel " << c << ", sample " << i;
    }

    // About 5 seconds behind, the head snaps back and plays live audio again.
    int backToLive = -1;
    for (int i = 200000; i < after.getNumSamples(); ++i)
        if (after.getSample (0, i) == input.getSample (0, stopAt + i))
        {
            backToLive = i;
            break;
        }
    // 5 s is 220500 samples. During a linear ramp of 882 samples the head loses only 441, so the
    // full lag is reached near 220941, which the tolerance of 600 admits.
    EXPECT_NEAR (backToLive, 220500, 600);
    EXPECT_EQ (after.getSample (1, backToLive), input.getSample (1, stopAt + backToLive));
}

TEST (TapeStopProcessor, StoredSpeedsOutsideTheScaleStayInsideTheLine)
{
    // A speed above 1 would move the read head ahead of the write position.
    {
        ProcessorFixture<TapeStopState> fixture;
        // A point is a position in beats and a stored value. This single point holds 1.7 for the
        // whole render.
        storePoints (fixture.state, 0, { { 0.0, 1.7 } });
        fixture.start();
        const auto input = makeNoise (2, 20000);
        auto buffer = input;
        fixture.render (buffer);
        EXPECT_TRUE (identical (buffer, input)) << "1.7 plays at normal speed";
    }
    for (auto sampleRate : { 22050.0, 44100.0, 96000.0 })
    {
        ProcessorFixture<TapeStopState> fixture (sampleRate);
        // The speed swings from above the scale to below it and back, so both limits are crossed
        // while the head is moving.
        storePoints (fixture.state, 0, { { 0.0, 1.7 }, { 2.0, -0.3 }, { 4.0, 1.7 }, { 6.0, 0.5 } });
        fixture.start();
        // Four seconds are 8 beats at 120 BPM, which takes the render past the last point at beat
        // 6.
        const auto input = makeNoise (2, static_cast<int> (sampleRate * 4.0));
        auto buffer = input;
        fixture.render (buffer);
        EXPECT_TRUE (allFinite (buffer));
        // A head that reads recorded audio adds no gain, so a higher peak would mean that
        // something other than the input was read.
        EXPECT_LE (peak (buffer), peak (input));
    }
}

//==============================================================================
struct EchoFixture : ProcessorFixture<EchoState>
{
    // The channel count is fixed at two; cases vary the sample rate and the tempo.
    EchoFixture (double sampleRate = 44100.0, units::Tempo tempo = units::Tempo { 120.0 })
        : ProcessorFixture<EchoState> (sampleRate, 2, 512, tempo)
    {
    }

    /** Samples from an impulse at 0 to the first echo (mix 1, feedback 0). */
    int delayOfFirstEcho (int numSamples)
    {
        // start() is called below, so the caller must set rate, sync and triplets before calling
        // this method.
        set (echo::mix(), 1.0f);
        set (echo::feedback(), 0.0f);
        start();
        auto buffer = makeImpulse (2, numSamples);
        render (buffer);
        EXPECT_EQ (buffer.getSample (0, 0), 1.0f) << "the dry signal passes at full level";
        // The search begins at index 1 because the dry impulse at index 0 would otherwise be found
        // first. The low threshold catches the onset of an echo that the filters have spread out.
        return firstAbove (buffer, 1.0e-4f, 1);
    }
};

TEST (EchoProcessor, SynchronisedDelayIsABarFractionOfTheTempo)
{
    struct Case { double tempo; float rate; bool triplets; double beats; };
    const Case cases[] = {
        { 120.0, 0.5f, false, 0.5 },  // entry 11 of the plain list: an eighth of a bar
        { 90.0, 0.5f, false, 0.5 },
        { 120.0, 0.0f, false, 8.0 },  // 2 bars
        { 120.0, 0.02f, true, 32.0 / 3.0 }, // entry 22 with triplets: 4 bars triplet
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tempo) + " BPM, rate " + juce::String (c.rate));
        EchoFixture fixture (44100.0, units::Tempo { c.tempo });
        fixture.set (echo::rate(), c.rate);
        fixture.set (echo::includeTriplets(), c.triplets ? 1.0f : 0.0f);
        // Half a beat at 120 BPM lasts 0.25 s, or 11025 samples; at 90 BPM it lasts a third of a
        // second, or 14700. The same rate must therefore follow the tempo.
        const auto expected = c.beats * 60.0 / c.tempo * 44100.0;
        // The 2000 extra samples leave room for the echo to appear after its expected start.
        EXPECT_NEAR (fixture.delayOfFirstEcho (static_cast<int> (expected) + 2000), expected, 1.5);
    }
}

TEST (EchoProcessor, FreeDelayIsTheReciprocalOfTheRate)
{
    struct Case { float rate; double expectedSamples; };
    // The rate maps linearly to 0.1 to 100 Hz: 0.5 gives 0.1 + 0.5 * 99.9 = 50.05 Hz, a delay of
    // about 881 samples. Rate 0 gives a 10 second delay.
    for (const auto& c : { Case { 1.0f, 441.0 }, Case { 0.0f, 441000.0 }, Case { 0.5f, 44100.0 / 50.05 } })
    {
        SCOPED_TRACE (c.rate);
        EchoFixture fixture;
        // The synchronised tests above leave this parameter at its default, so a free rate has to
        // be asked for.
        fixture.set (echo::sync(), 0.0f);
        fixture.set (echo::rate(), c.rate);
        EXPECT_NEAR (fixture.delayOfFirstEcho (static_cast<int> (c.expectedSamples) + 1000), c.expectedSamples, 1.5);
    }
}

TEST (EchoProcessor, SlowTempoDelaysAreClampedToTheLineInsteadOfWrapping)
{
    // Four bars triplet are 32/3 beats, and a beat at 40 BPM lasts 1.5 s, which makes 16 s.
    EXPECT_DOUBLE_EQ (EchoProcessor::longestDelaySeconds(), 16.0) << "4 bars triplet at 40 BPM";

    // 4 bars triplet at 30 BPM would be 21.3 s; it comes at the longest delay, 16 s.
    EchoFixture fixture (44100.0, units::Tempo { 30.0 });
    fixture.set (echo::rate(), 0.02f);
    fixture.set (echo::includeTriplets(), 1.0f);
    // A 21.3 s delay wrapped round a 16 s line would give an echo at about 5.3 s, far outside the
    // tolerance.
    EXPECT_NEAR (fixture.delayOfFirstEcho (16 * 44100 + 4000), 16.0 * 44100.0, 2.0);
}

TEST (EchoProcessor, NoFeedbackGivesOneRepeatAndTheDryPartIsNeverAttenuated)
{
    // A free rate of 10 Hz: echoes every 0.1 s, long after the filters' tail has died away.
    const auto rateFor10Hz = (10.0f - 0.1f) / 99.9f;
    // One period of 10 Hz at 44100 Hz. The rate above inverts the mapping 0.1 + rate * 99.9.
    const auto delay = 4410;

    // Each call builds its own fixture, so echoes of an earlier run cannot leak into the next
    // measurement.
    const auto render = [&] (float feedback, float mix)
    {
        EchoFixture fixture;
        fixture.set (echo::sync(), 0.0f);
        fixture.set (echo::rate(), rateFor10Hz);
        fixture.set (echo::feedback(), feedback);
        fixture.set (echo::mix(), mix);
        fixture.start();
        // Four delays hold the impulse and the echo positions 4410, 8820 and 13230.
        auto buffer = makeImpulse (2, 4 * delay);
        fixture.render (buffer);
        return buffer;
    };

    const auto single = render (0.0f, 1.0f);
    EXPECT_EQ (single.getSample (0, 0), 1.0f);
    EXPECT_EQ (single.getSample (1, 0), 1.0f);
    // The window opens 10 samples before the expected echo, so a small timing error does not cut
    // off its onset.
    EXPECT_GT (rms (single, 0, delay - 10, 200), 1.0e-3f) << "the echo";
    EXPECT_LT (rms (single, 0, 2 * delay - 10, 200), 1.0e-6f) << "no second echo";

    for (auto mix : { 0.0f, 0.3f, 1.0f })
    {
        const auto repeated = render (0.9f, mix);
        EXPECT_EQ (repeated.getSample (0, 0), 1.0f) << "the dry impulse passes unscaled at mix " << mix;
        // Mix scales the echoes and not the dry signal. At mix 0 the output after the impulse must
        // be exactly zero, even with feedback at 0.9.
        if (mix > 0.0f)
            EXPECT_GT (rms (repeated, 0, 2 * delay - 10, 200), 1.0e-4f) << "a second echo";
        else
            EXPECT_EQ (peak (slice (repeated, 1, 4 * delay - 1)), 0.0f) << "mix 0 adds nothing";
    }
}

TEST (EchoProcessor, StoredFeedbackAboveOneDoesNotRunAway)
{
    EchoFixture fixture;
    fixture.set (echo::sync(), 0.0f);
    // Rate 1 gives the shortest delay, 441 samples, so 3 seconds hold 300 passes round the loop. A
    // gain of 1.7 per pass, before filter losses, would exceed the range of float long before the
    // end.
    fixture.set (echo::rate(), 1.0f);
    storePoints (fixture.state, echo::feedback().automationIndex.value(), { { 0.0, 1.7 } });
    storePoints (fixture.state, echo::mix().automationIndex.value(), { { 0.0, 1.7 } });
    fixture.start();
    auto buffer = makeImpulse (2, 3 * 44100);
    fixture.render (buffer);
    EXPECT_TRUE (allFinite (buffer));
    // The dry impulse alone peaks at 1.0, so this bound leaves little room for echoes that build
    // up.
    EXPECT_LE (peak (buffer), 1.5f);
}

TEST (EchoProcessor, ProcessesAMonoBlockAndLeavesFurtherChannelsUntouched)
{
    for (auto channels : { 1, 4 })
    {
        // EchoFixture is fixed at two channels, so the base fixture is used here.
        ProcessorFixture<EchoState> fixture (44100.0, channels);
        fixture.set (echo::sync(), 0.0f);
        fixture.set (echo::rate(), 1.0f);
        fixture.start();
        const auto input = makeImpulse (channels, 2000);
        auto buffer = input;
        fixture.render (buffer);
        // The echo is due at sample 441, inside the window from 430 to 629.
        EXPECT_GT (rms (buffer, 0, 430, 200), 1.0e-3f);
        for (int c = 2; c < channels; ++c)
            for (int i = 0; i < 2000; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
    }
}

//==============================================================================
TEST (NoiseProcessor, LevelZeroLeavesTheBlockUnchanged)
{
    ProcessorFixture<NoiseState> fixture;
    fixture.set (noise::level(), 0.0f);
    fixture.start();
    const auto input = makeNoise (2, 20000);
    auto buffer = input;
    fixture.render (buffer);
    EXPECT_TRUE (identical (buffer, input));
}

TEST (NoiseProcessor, TheRateSetsTheLfo)
{
    struct Case { float sync; float rate; double tempo; float hz; };
    // Without sync the rate maps to 0.1 to 100 Hz. With sync the frequency is the reciprocal of
    // the note length, so a longer note gives a slower LFO.
    const Case cases[] = {
        { 0.0f, 0.0f, 120.0, 0.1f },
        { 0.0f, 1.0f, 120.0, 100.0f },
        { 1.0f, 0.5f, 120.0, 4.0f },   // an eighth of a bar at 120 BPM lasts 0.25 s
        { 1.0f, 0.0f, 120.0, 0.25f },  // 2 bars: 4 s
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sync) + ", " + juce::String (c.rate));
        ProcessorFixture<NoiseState> fixture (44100.0, 2, 512, units::Tempo { c.tempo });
        fixture.set (noise::sync(), c.sync);
        fixture.set (noise::rate(), c.rate);
        fixture.start();
        // The block is silent because only the frequency matters, but it must be rendered before
        // the LFO is read.
        auto buffer = makeConstant (2, 1024, 0.0f);
        fixture.render (buffer);
        // The tolerance is relative: 0.01 Hz at 100 Hz, but 0.00001 Hz at 0.1 Hz.
        EXPECT_NEAR (static_cast<const NoiseProcessor&> (*fixture.processor).getNoise().getLfoFrequency(), c.hz, c.hz * 1.0e-4f);
    }
}

TEST (NoiseProcessor, AddsBoundedNoiseToEveryChannel)
{
    for (auto channels : { 1, 2, 6 })
    {
        ProcessorFixture<NoiseState> fixture (48000.0, channels);
        fixture.set (noise::level(), 1.0f);
        fixture.set (noise::sync(), 0.0f);
        fixture.set (noise::rate(), 1.0f);
        fixture.start();
        // With silence as input, the output is the noise alone.
        auto buffer = makeConstant (channels, 48000, 0.0f);
        fixture.render (buffer);
        EXPECT_TRUE (allFinite (buffer));
        EXPECT_GT (rms (buffer, 0, 0, 48000), 1.0e-3f);
        EXPECT_LT (peak (buffer), 8.0f);
        // The inputs are equal, so adding the same noise value must give exactly equal outputs.
        // The loop has nothing to compare in the mono case.
        for (int c = 1; c < channels; ++c)
            EXPECT_EQ (buffer.getSample (c, 1234), buffer.getSample (0, 1234)) << "one noise for all channels";
    }
}

TEST (NoiseProcessor, StaysFiniteAtLowDeviceRates)
{
    // The 12 kHz band-pass centre lies above the Nyquist frequency of 22.05 kHz.
    for (auto sampleRate : { 22050.0, 16000.0 })
    {
        ProcessorFixture<NoiseState> fixture (sampleRate);
        fixture.set (noise::level(), 1.0f);
        fixture.start();
        // Half of these rates is 11025 and 8000 Hz, both below the filter centre. Five seconds
        // give an unstable filter time to grow.
        auto buffer = makeConstant (2, static_cast<int> (sampleRate * 5.0), 0.0f);
        fixture.render (buffer);
        EXPECT_TRUE (allFinite (buffer));
        EXPECT_LT (peak (buffer), 8.0f);
    }
}

//==============================================================================
TEST (TimeEffects, TempoZeroNegativeOrNotANumberKeepsEchoAndNoiseFinite)
{
    // A tempo target without a tempo reads 0; nothing else guards the division by it.
    for (auto tempo : { 0.0, -120.0, static_cast<double> (notANumber), 1.0e-300, 1.0e300 })
    {
        // The extreme values pass a check for zero but still break float: 60 / 1e-300 is finite as
        // a double and overflows when narrowed.
        SCOPED_TRACE (tempo);
        for (auto triplets : { 0.0f, 1.0f })
        {
            ProcessorFixture<EchoState> echoFixture (44100.0, 2, 512, units::Tempo { tempo });
            echoFixture.set (echo::includeTriplets(), triplets);
            // The rate is automated from one end of its scale to the other instead of staying on a
            // single note length.
            storePoints (echoFixture.state, echo::rate().automationIndex.value(), { { 0.0, 0.0 }, { 1.0, 1.0 } });
            echoFixture.start();
            auto echoed = makeNoise (2, 44100);
            echoFixture.render (echoed);
            EXPECT_TRUE (allFinite (echoed));

            ProcessorFixture<NoiseState> noiseFixture (44100.0, 2, 512, units::Tempo { tempo });
            noiseFixture.set (noise::includeTriplets(), triplets);
            noiseFixture.set (noise::level(), 1.0f);
            storePoints (noiseFixture.state, noise::rate().automationIndex.value(), { { 0.0, 0.0 }, { 1.0, 1.0 } });
            noiseFixture.start();
            auto noisy = makeNoise (2, 44100);
            noiseFixture.render (noisy);
            EXPECT_TRUE (allFinite (noisy));
            const auto lfo = static_cast<const NoiseProcessor&> (*noiseFixture.processor).getNoise().getLfoFrequency();
            // A negative tempo must not become a negative frequency; an LFO standing at 0 Hz is
            // accepted.
            EXPECT_TRUE (std::isfinite (lfo) && lfo >= 0.0f) << lfo;
        }
    }
}

//==============================================================================
TEST (ReverbProcessor, MixZeroPassesTheInputOnceSettled)
{
    ProcessorFixture<ReverbState> fixture;
    fixture.set (reverb::mix(), 0.0f);
    fixture.start();
    const auto input = makeNoise (2, 44100);
    auto buffer = input;
    fixture.render (buffer);
    // The first half second is left out of the comparison to let the reverb settle.
    EXPECT_LE (maxDifference (slice (buffer, 22050, 22050), slice (input, 22050, 22050)), 1.0e-5f);
}

TEST (ReverbProcessor, AMonoBlockIsProcessedAsMonoAndWiderBlocksKeepTheirFurtherChannels)
{
    for (auto channels : { 1, 2, 4 })
    {
        SCOPED_TRACE (channels);
        ProcessorFixture<ReverbState> fixture (44100.0, channels);
        fixture.set (reverb::mix(), 1.0f);
        fixture.set (reverb::size(), 0.9f);
        fixture.start();
        const auto input = makeImpulse (channels, 44100);
        auto buffer = input;
        fixture.render (buffer);
        EXPECT_TRUE (allFinite (buffer));
        // The window starts 0.1 s after the impulse, so the dry signal cannot satisfy this check.
        EXPECT_GT (rms (buffer, 0, 4410, 22050), 1.0e-4f) << "a tail";
        // Channels from the third on must match exactly; for mono and stereo the loop does not
        // run.
        for (int c = 2; c < channels; ++c)
            for (int i = 0; i < 44100; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
    }
}
} // namespace
} // namespace kelvo::effect
