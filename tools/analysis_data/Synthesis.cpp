/*
 * Adds one harmonic tone to a stereo pair of buffers. Each partial is a unit phasor whose
 * imaginary part is the sine; all partials share one envelope and are summed before the pan gains
 * are applied. The range is clipped against `left` alone, so `right` must be at least as long.
 */
#include "tools/analysis_data/Synthesis.h"

#include <algorithm>
#include <numbers>

namespace kelvo::tools::analysis_data::synthesis
{
void addTone (std::vector<float>& left, std::vector<float>& right, int64_t start, int64_t length,
              const Tone& tone, double sampleRate)
{
    const auto size = static_cast<int64_t> (left.size());
    const int64_t first = std::max<int64_t> (start, 0);
    const int64_t end = std::min (start + length, size);
    if (end <= first || tone.frequency <= 0.0)
        return;

    struct Phasor
    {
        double re, im, rotRe, rotIm, amplitude;
    };
    std::vector<Phasor> phasors;
    for (size_t k = 0; k < tone.partials.size(); ++k)
    {
        const double f = tone.frequency * static_cast<double> (k + 1);
        // Partials close to half the sample rate are skipped as well: at 22050 Hz the limit is
        // 9922.5 Hz.
        if (f >= std::min (20000.0, 0.45 * sampleRate) || tone.partials[k] == 0.0f)
            continue;
        const double step = 2.0 * std::numbers::pi * f / sampleRate;
        // Start where the tone itself started, so a clipped start keeps the same waveform.
        const double phase = step * static_cast<double> (first - start);
        phasors.push_back ({ std::cos (phase), std::sin (phase), std::cos (step), std::sin (step), tone.partials[k] });
    }
    if (phasors.empty())
        return;

    // The squares of the two gains add up to gain², so the power is the same at every pan
    // position; in the centre each side gets about 0.71.
    const double leftGain = tone.gain * std::sqrt (0.5 * (1.0 - tone.pan));
    const double rightGain = tone.gain * std::sqrt (0.5 * (1.0 + tone.pan));
    const double attackSamples = std::max (1.0, tone.attack * sampleRate);
    const double releaseSamples = std::max (1.0, tone.release * sampleRate);
    const double decayPerSample = std::exp (-1.0 / std::max (1.0, tone.decay * sampleRate));
    double decayLevel = 1.0;

    for (int64_t i = first; i < end; ++i)
    {
        const auto n = static_cast<double> (i - start);
        const auto fromEnd = static_cast<double> (start + length - i);
        double envelope = tone.sustain + (1.0 - tone.sustain) * decayLevel;
        // The decay level stays at 1 during the attack and starts falling only afterwards, so the
        // attack leads up to the full peak.
        if (n < attackSamples)
            envelope *= n / attackSamples;
        else
            decayLevel *= decayPerSample;
        if (fromEnd < releaseSamples)
            envelope *= fromEnd / releaseSamples;

        double value = 0.0;
        for (auto& p : phasors)
        {
            value += p.amplitude * p.im;
            // The new real part is held back in a local because the imaginary part still needs the
            // old one.
            const double re = p.re * p.rotRe - p.im * p.rotIm;
            p.im = p.re * p.rotIm + p.im * p.rotRe;
            p.re = re;
        }
        if (((i - first) & 511) == 511)
            for (auto& p : phasors)
            {
                const double norm = 1.0 / std::sqrt (p.re * p.re + p.im * p.im);
                p.re *= norm;
                p.im *= norm;
            }
        const auto sample = value * envelope;
        left[(size_t) i] += static_cast<float> (sample * leftGain);
        right[(size_t) i] += static_cast<float> (sample * rightGain);
    }
}
} // namespace kelvo::tools::analysis_data::synthesis
