// The device stretches with a cheaper configuration than the export (the stretcher's short
// window); what it renders of a stretched clip stays within a stated spectral difference of
// what the export renders of the same clip, a difference that a real change of the sound (the
// clip resampled, its pitch moved) far exceeds.
#include "engine/playback/Player.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <thread>

namespace
{
using kelvo::mix::Player;
namespace fx = kelvo::testing;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr int fftOrder = 12;
constexpr int fftSize = 1 << fftOrder;
constexpr int hop = fftSize / 2;
// The steady part compared: after the device's clip has come in, before the clip ends.
constexpr double fromSeconds = 1.0;
constexpr double toSeconds = 11.0;

// Third-octave bands from 50 Hz to 16 kHz.
constexpr int lowestBand = -13;
constexpr int highestBand = 12;
constexpr int numBands = highestBand - lowestBand + 1;

using BandLevels = std::array<double, numBands>;

double bandCentre (size_t band) { return 1000.0 * std::pow (2.0, (lowestBand + static_cast<int> (band)) / 3.0); }

/** The power of each third-octave band in each frame of the mid signal. */
std::vector<BandLevels> bandPowers (const juce::AudioBuffer<float>& audio)
{
    juce::dsp::FFT fft (fftOrder);
    juce::dsp::WindowingFunction<float> window (fftSize, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<float> frame (2 * fftSize);
    std::vector<BandLevels> frames;

    const auto first = static_cast<int> (fromSeconds * rate);
    const auto last = static_cast<int> (toSeconds * rate) - fftSize;
    for (int start = first; start <= last; start += hop)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < fftSize; ++i)
            frame[static_cast<size_t> (i)] = 0.5f * (audio.getSample (0, start + i) + audio.getSample (1, start + i));
        window.multiplyWithWindowingTable (frame.data(), fftSize);
        fft.performFrequencyOnlyForwardTransform (frame.data());

        BandLevels bands {};
        for (int b = 0; b < numBands; ++b)
        {
            const auto centre = bandCentre (static_cast<size_t> (b));
            const auto lo = static_cast<int> (std::ceil (centre * std::pow (2.0, -1.0 / 6.0) * fftSize / rate));
            const auto hi = static_cast<int> (std::floor (centre * std::pow (2.0, 1.0 / 6.0) * fftSize / rate));
            for (int bin = lo; bin <= hi && bin < fftSize / 2; ++bin)
                bands[static_cast<size_t> (b)] += static_cast<double> (frame[static_cast<size_t> (bin)]) * frame[static_cast<size_t> (bin)];
        }
        frames.push_back (bands);
    }
    return frames;
}

double toDb (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-20)); }

/** The ear's A-weighting at a frequency, in dB. */
double aWeightingDb (double hz)
{
    const auto f2 = hz * hz;
    const auto response = 12194.0 * 12194.0 * f2 * f2
                          / ((f2 + 20.6 * 20.6) * std::sqrt ((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
    return 20.0 * std::log10 (response) + 2.0;
}

/** How far two renderings' third-octave spectra lie apart, over the bands that are heard: those
    whose A-weighted level in the reference lies within 30 dB of its loudest band's (a band far
    below, such as the gap between a bass tone and a chord, is masked by its neighbours). */
struct SpectralDifference
{
    double longTermDb = 0.0;  // the largest band difference of the mean spectra
    double shortTermDb = 0.0; // the mean band difference, frame by frame
};

SpectralDifference difference (const juce::AudioBuffer<float>& rendering, const juce::AudioBuffer<float>& reference)
{
    const auto pa = bandPowers (rendering);
    const auto pb = bandPowers (reference);
    BandLevels meanA {}, meanB {};
    for (size_t f = 0; f < pa.size(); ++f)
        for (size_t band = 0; band < numBands; ++band)
        {
            meanA[band] += pa[f][band] / static_cast<double> (pa.size());
            meanB[band] += pb[f][band] / static_cast<double> (pb.size());
        }

    double loudest = -1000.0;
    for (size_t band = 0; band < numBands; ++band)
        loudest = std::max (loudest, toDb (meanB[band]) + aWeightingDb (bandCentre (band)));

    SpectralDifference result;
    double sum = 0.0;
    int count = 0;
    for (size_t band = 0; band < numBands; ++band)
    {
        if (toDb (meanB[band]) + aWeightingDb (bandCentre (band)) < loudest - 30.0)
            continue;

        result.longTermDb = std::max (result.longTermDb, std::abs (toDb (meanA[band]) - toDb (meanB[band])));
        for (size_t f = 0; f < pa.size(); ++f)
        {
            sum += std::abs (toDb (pa[f][band]) - toDb (pb[f][band]));
            ++count;
        }
    }
    result.shortTermDb = count > 0 ? sum / count : 0.0;
    return result;
}

/** Twelve seconds of a mix of one stretched clip (a music-like song at 126 beats per minute in
    a mix at 120), through the export's player or the device's (in its own configuration, or
    with the window given). */
juce::AudioBuffer<float> render (fx::MixPlayerFixture& f, bool offline, std::optional<bool> shortWindow = {})
{
    Player player { offline };
    if (shortWindow)
        player.getSequencePlayer().setShortStretchWindow (*shortWindow);
    fx::preparePlayer (player, blockSize);
    player.assignMix (f.mix.get());
    player.setAutoStop (false);
    player.play();

    // Until the device's clip has come in (its loader and priming thread done), blocks come at
    // a device's pace, so that it comes in where it would on a device: before the part compared.
    const auto comparedFrom = static_cast<int> (fromSeconds * rate / blockSize);
    bool cameIn = offline;
    auto out = fx::renderPlayer (player, static_cast<int> (12.0 * rate / blockSize), blockSize, 2, [&] (int block) {
        if (cameIn)
            return;
        const auto& active = player.getSequencePlayer().getActiveLayers();
        cameIn = ! active.empty() && ! active.front()->clipPlayer.isAwaitingStretcher() && block > 0;
        if (cameIn)
            EXPECT_LT (block, comparedFrom) << "the device's clip came in too late to compare";
        else
            std::this_thread::sleep_for (std::chrono::microseconds (static_cast<int> (1.0e6 * blockSize / rate)));
    });
    player.assignMix (nullptr);
    return out;
}

std::ostream& operator<< (std::ostream& stream, const SpectralDifference& d)
{
    return stream << "long-term " << d.longTermDb << " dB, short-term " << d.shortTermDb << " dB";
}
} // namespace

TEST (LiveStretch, TheDeviceRendersAStretchedClipWithinTheStatedDifferenceOfTheExport)
{
    constexpr double longTermBoundDb = 1.0;
    constexpr double shortTermBoundDb = 2.0;

    fx::MixPlayerFixture f;
    fx::MixSongSpec spec;
    spec.name = "song";
    spec.bpm = 126.0;
    spec.seconds = 14.0;
    spec.musicLike = 0;
    auto& clip = f.addClip (*f.makeSong (spec), fx::beatRange (0.0, 26.0), 0, juce::Range<double> { 0.0, 26.0 * 60.0 / 126.0 });
    clip.masterTempoOn.setValue (true, nullptr);

    const auto exported = render (f, true);
    const auto live = difference (render (f, false), exported);
    // For scale: the device with the export's full window, and the clip resampled instead of
    // stretched (its pitch 0.84 semitones down), which anyone hears.
    const auto fullWindow = difference (render (f, false, false), exported);
    clip.masterTempoOn.setValue (false, nullptr);
    const auto pitchMoved = difference (render (f, true), exported);
    std::cout << "device: " << live << "\ndevice, full window: " << fullWindow << "\nresampled: " << pitchMoved << std::endl;

    EXPECT_LT (live.longTermDb, longTermBoundDb);
    EXPECT_LT (live.shortTermDb, shortTermBoundDb);
    EXPECT_GT (pitchMoved.longTermDb, 3.0 * longTermBoundDb);
    EXPECT_GT (pitchMoved.shortTermDb, shortTermBoundDb);
}
