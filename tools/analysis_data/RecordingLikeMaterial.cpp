/*
 * Renders one synthetic song as mono samples. A scale and chord progression are picked first; then
 * each bar adds chords, bass and perhaps a sung line to separate buffers, with every note a Voice
 * whose decaying sine partials addVoice sums into place. Drums go to a fourth buffer after the
 * last bar, and the four are mixed with filtered noise and handed to master, which shapes and
 * scales the result. Musical choices come from a single Random consumed in sequence, so adding,
 * removing or moving one draw changes what follows it for a given seed.
 */
#include "tools/analysis_data/RecordingLikeMaterial.h"

#include "tools/analysis_data/Synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kelvo::tools::analysis_data
{
namespace
{
    using synthesis::Random;

    constexpr double sr = 44100.0;
    // Partials at or above this are left out. It lies well under half of `sr` (22050 Hz), so the
    // few per cent that a vibrato adds cannot fold a partial back into the audible range.
    constexpr double highestPartial = 16000.0;

    int64_t toSample (double seconds) { return (int64_t) std::llround (seconds * sr); }

    /** sin (2π x) for x in cycles, from a table with linear interpolation: cheap enough for
        every partial of every sample, and the same on every platform. */
    float sineOfCycles (double cycles)
    {
        // The table has one entry more than `size`, so the interpolation may read `index + 1` even
        // at the last index.
        static constexpr int size = 4096;
        static const auto table = []
        {
            std::array<float, size + 1> values {};
            for (int i = 0; i <= size; ++i)
                values[(size_t) i] = (float) std::sin (2.0 * std::numbers::pi * i / size);
            return values;
        }();
        // Subtracting the floor wraps any input, negative ones too, into one cycle: 1.25 becomes
        // position 1024, the crest of the sine. A tiny negative input can round to exactly 1.0,
        // which is position 4096; the min below then keeps the index at 4095 with a fraction of 1.
        const double position = (cycles - std::floor (cycles)) * size;
        const auto index = std::min (size - 1, (int) position);
        const auto fraction = (float) (position - index);
        return table[(size_t) index] + fraction * (table[(size_t) index + 1] - table[(size_t) index]);
    }

    struct Partial
    {
        double ratio = 1.0;     ///< to the fundamental
        double amplitude = 1.0;
        double decay = 1e9;     ///< seconds to fall by 1/e
    };

    /** One note of partials, each decaying at its own rate under a common attack and release;
        a vibrato may start after a delay and the pitch may glide in from another. */
    struct Voice
    {
        double frequency = 440.0;
        std::vector<Partial> partials;
        double attack = 0.005;
        double release = 0.05;
        double gain = 0.1;
        double vibratoRate = 0.0, vibratoDepth = 0.0, vibratoDelay = 0.15; ///< depth as a frequency ratio
        double glideFrom = 0.0, glideSeconds = 0.06;                      ///< glideFrom 0: none
    };

    // Mixes one note into `out` by addition, so voices may overlap freely. The oscillators run
    // from the note's own start even when that lies before the buffer, and only samples inside the
    // buffer are written, so a clipped note keeps its phase, decay and envelope.
    void addVoice (std::vector<float>& out, double startSeconds, double seconds, const Voice& voice)
    {
        const auto start = toSample (startSeconds), length = toSample (seconds);
        const auto first = std::max<int64_t> (0, start), end = std::min<int64_t> (start + length, (int64_t) out.size());
        struct Running
        {
            double ratio, phase, level, fall;
        };
        std::vector<Running> partials;
        // The cut-off is tested on the stretched ratio, which the partial builders do not do.
        // `fall` is the factor per sample that reaches 1/e after `decay` seconds; with a decay of
        // 1e9 it is so close to 1 that the level stays practically constant.
        for (const auto& p : voice.partials)
            if (p.ratio * voice.frequency < highestPartial && p.amplitude > 0.0)
                partials.push_back ({ p.ratio, 0.0, p.amplitude, std::exp (-1.0 / (p.decay * sr)) });
        if (partials.empty() || end <= first)
            return;

        // At least one sample each, so that a zero attack or release does not divide by zero
        // below.
        const double attack = std::max (1.0, voice.attack * sr), release = std::max (1.0, voice.release * sr);
        for (int64_t n = start; n < end; ++n)
        {
            const double t = (double) (n - start) / sr;
            double f = voice.frequency;
            // The glide is geometric, hence even in musical pitch: from 220 Hz to 440 Hz it passes
            // 311 Hz at half time.
            if (voice.glideFrom > 0.0 && t < voice.glideSeconds)
                f = voice.glideFrom * std::pow (voice.frequency / voice.glideFrom, t / voice.glideSeconds);
            // The depth grows over 0.2 s once the delay has passed, and the sine begins at zero
            // there, so the pitch does not jump when the vibrato sets in.
            if (voice.vibratoDepth > 0.0 && t > voice.vibratoDelay)
                f *= 1.0 + voice.vibratoDepth * std::min (1.0, (t - voice.vibratoDelay) / 0.2)
                               * sineOfCycles (voice.vibratoRate * (t - voice.vibratoDelay));

            // The first sample has an envelope of zero and the last one 1/release, so a note
            // starts and ends without a click. In a note shorter than attack plus release the two
            // ramps overlap and multiply.
            double envelope = std::min (1.0, (double) (n - start) / attack);
            envelope *= std::min (1.0, (double) (start + length - n) / release);

            double value = 0.0;
            for (auto& p : partials)
            {
                if (n >= first)
                    value += p.level * sineOfCycles (p.phase);
                // The phase is accumulated rather than computed from t · f, because f changes
                // under glide and vibrato and a recomputed phase would jump. Wrapping it to one
                // cycle keeps its precision over long notes.
                p.phase += f * p.ratio / sr;
                p.phase -= std::floor (p.phase);
                p.level *= p.fall;
            }
            if (n >= first)
                out[(size_t) n] += (float) (voice.gain * envelope * value);
        }
    }

    /** A stiff string struck or plucked at `position` of its length: partial k stretched by
        √(1 + B k²), weakened where the position is a node, dying away faster the higher. */
    std::vector<Partial> stringPartials (double frequency, double stiffness, double position, double slope, double decay,
                                         double fallPerPartial)
    {
        std::vector<Partial> partials;
        // The bound uses the unstretched k · frequency, so a stretched partial may still lie above
        // the limit; addVoice drops it. Forty partials at most bound the cost of low notes.
        for (int k = 1; k * frequency < highestPartial && k <= 40; ++k)
        {
            // With a stiffness of 8e-4, partial 10 gets the ratio 10 · √1.08 ≈ 10.39, so it sounds
            // clearly sharp of the tenth harmonic.
            const double ratio = k * std::sqrt (1.0 + stiffness * k * k);
            // A position of 0.2 puts partial 5 on a node: sin (π) leaves practically nothing of
            // it. `slope` sets how quickly the rest weaken with k.
            const double amplitude = std::abs (std::sin (std::numbers::pi * k * position)) / std::pow ((double) k, slope);
            // Partial 1 keeps the full decay. With a decay of 2.5 s and a fall of 0.4, partial 6
            // gets 2.5 / 3 ≈ 0.83 s.
            partials.push_back ({ ratio, amplitude, decay / (1.0 + fallPerPartial * (k - 1)) });
        }
        return partials;
    }

    /** Harmonic partials of a bowed or blown tone shaped by a few body resonances (Hz). */
    std::vector<Partial> resonantPartials (double frequency, double slope, const std::vector<double>& resonances, double width)
    {
        std::vector<Partial> partials;
        for (int k = 1; k * frequency < highestPartial && k <= 40; ++k)
        {
            const double f = k * frequency;
            // The base of 0.15 keeps partials between the resonances audible. Each resonance adds
            // up to 1 at its centre and half of that at width · r / 2 to either side: for 1000 Hz
            // and a width of 0.4, at 800 and 1200 Hz.
            double body = 0.15;
            for (const double r : resonances)
                body += 1.0 / (1.0 + std::pow ((f - r) / (0.5 * width * r), 2.0));
            partials.push_back ({ (double) k, body / std::pow ((double) k, slope), 1e9 });
        }
        return partials;
    }

    /** Vowel formants (F1, F2, F3 in Hz). */
    constexpr std::array<std::array<double, 3>, 5> vowels { { { 730, 1090, 2440 }, { 270, 2290, 3010 }, { 300, 870, 2240 },
                                                               { 530, 1840, 2480 }, { 570, 840, 2410 } } };

    std::vector<Partial> sungPartials (double frequency, int vowel, double brightness)
    {
        std::vector<Partial> partials;
        // `vowel` indexes the table unchecked, so it must lie in 0 to 4.
        const auto& formants = vowels[(size_t) vowel];
        for (int k = 1; k * frequency < 6000.0 && k <= 40; ++k)
        {
            const double f = k * frequency;
            // A small floor plus three peaks weighted 1, 0.6 and 0.3. Each peak falls to half at 6
            // % of its frequency plus 40 Hz, about 84 Hz to either side of a 730 Hz formant.
            double envelope = 0.02;
            for (size_t i = 0; i < 3; ++i)
                envelope += (i == 0 ? 1.0 : 0.6 / (double) i) / (1.0 + std::pow ((f - formants[i]) / (0.06 * formants[i] + 40.0), 2.0));
            partials.push_back ({ (double) k, envelope / std::pow ((double) k, brightness), 1e9 });
        }
        return partials;
    }

    // The lowest note at or above `floorNote` with the given pitch class, so at most 11 semitones
    // up. The second modulo is needed because C++ remainders keep the sign: from floor 43 to class
    // 0, -43 % 12 is -7, which becomes 5 and gives note 48.
    int noteAbove (int floorNote, int pitchClass) { return floorNote + ((pitchClass - floorNote) % 12 + 12) % 12; }

    /** A one-pole low-pass of `cutoff` Hz. */
    struct LowPass
    {
        explicit LowPass (double cutoff) : coefficient (std::exp (-2.0 * std::numbers::pi * cutoff / sr)) {}
        // The output moves from its last value towards x by the share 1 - coefficient. The filter
        // carries state from call to call, so each signal needs its own instance and one call per
        // sample in order.
        double operator() (double x) { return state = x + coefficient * (state - x); }
        double coefficient, state = 0.0;
    };

    void addDrums (std::vector<float>& out, Random& random, double beat, int beatsPerBar, double level, uint32_t noiseSeed)
    {
        synthesis::Noise noise (noiseSeed);
        const double seconds = (double) out.size() / sr;
        const int style = random.integer (3); // four on the floor, backbeat, sparse
        const double kickPitch = random.uniform (45.0, 65.0), snareTone = random.uniform (160.0, 240.0);
        const double hatCutoff = random.uniform (5000.0, 9000.0);
        int step = 0;
        // Each step is half a beat: even steps fall on a beat, odd ones between beats. Hits that
        // run past the end of the buffer are cut by the inner loops.
        for (double at = 0.0; at < seconds; at += beat / 2.0, ++step)
        {
            const int beatInBar = (step / 2) % beatsPerBar;
            const bool onBeat = step % 2 == 0;
            // The first beat of a bar has a kick in every style. The chance is drawn only in style
            // 1 on the third beat, because the tests before it short-circuit, so their order also
            // decides how many numbers are consumed.
            const bool kick = onBeat && (style == 0 || beatInBar == 0 || (style == 1 && beatInBar == 2 && random.chance (0.7)));
            // Beats count from 0, so this is the second and fourth beat of four, and only the
            // second of three.
            const bool snare = onBeat && style != 2 && beatInBar % 2 == 1;
            const auto first = toSample (at);
            if (kick)
            {
                double phase = 0.0;
                for (int64_t n = 0; n < toSample (0.35) && first + n < (int64_t) out.size(); ++n)
                {
                    const double t = (double) n / sr;
                    // The phase sums a falling frequency: a kick pitch of 50 Hz starts at 160 Hz
                    // and is down to about 90 Hz after 25 ms.
                    phase += (kickPitch + 110.0 * std::exp (-t / 0.025)) / sr;
                    out[(size_t) (first + n)] += (float) (level * 0.9 * sineOfCycles (phase) * std::exp (-t / 0.12));
                }
            }
            if (snare)
            {
                // A new filter for each hit starts from zero state, so nothing of the previous
                // burst leaks into this one.
                LowPass body (4000.0);
                for (int64_t n = 0; n < toSample (0.25) && first + n < (int64_t) out.size(); ++n)
                {
                    const double t = (double) n / sr;
                    const double tone = 0.5 * sineOfCycles (snareTone * t) * std::exp (-t / 0.05);
                    out[(size_t) (first + n)] += (float) (level * 0.6 * (tone + body (noise.next()) * std::exp (-t / 0.08)));
                }
            }
            // Hats on the eighths, a high-passed burst.
            LowPass low (hatCutoff);
            const double hatLevel = level * (onBeat ? 0.25 : 0.18) * random.uniform (0.7, 1.0);
            for (int64_t n = 0; n < toSample (0.06) && first + n < (int64_t) out.size(); ++n)
            {
                // Taking the low-passed noise away from the noise itself leaves its high part.
                const double x = noise.next();
                out[(size_t) (first + n)] += (float) (hatLevel * (x - low (x)) * std::exp (-(double) n / sr / 0.015));
            }
        }
    }

    /** A tilt of the spectrum, a compressor on the mix's level and a soft limiter, as a
        mastering chain would leave a song; then scaled to peak at `peak`. */
    void master (std::vector<float>& mono, Random& random, double peak)
    {
        // The signal is split into a low part and the remainder, which add up to the input exactly
        // when both gains are 1. The gains are drawn evenly in log around 1, so a boost is as
        // likely as a cut.
        LowPass split (random.uniform (200.0, 800.0));
        const double lowGain = random.logUniform (0.5, 2.0), highGain = random.logUniform (0.5, 2.0);
        for (auto& x : mono)
        {
            const double low = split (x);
            x = (float) (lowGain * low + highGain * (x - low));
        }

        double squares = 0.0;
        for (const float x : mono)
            squares += (double) x * x;
        // The max covers an empty buffer, and the small addend keeps the threshold above zero for
        // a silent one, since the compressor divides by it.
        const double rms = std::sqrt (squares / (double) std::max<size_t> (1, mono.size())) + 1e-9;
        const double threshold = rms * random.logUniform (0.5, 1.5), ratio = random.uniform (2.0, 8.0);
        const double attack = std::exp (-1.0 / (0.005 * sr)), release = std::exp (-1.0 / (0.08 * sr));
        double envelope = 0.0;
        for (auto& x : mono)
        {
            const double level = std::abs ((double) x);
            // The envelope follows a rising level with a time constant of 5 ms and a falling one
            // with 80 ms, so the gain drops quickly and recovers slowly.
            envelope = level > envelope ? level + attack * (envelope - level) : level + release * (envelope - level);
            // Above the threshold the excess is reduced by the ratio in log terms. With an
            // envelope at 4 times the threshold and a ratio of 4, the gain is 4^-0.75 ≈ 0.35,
            // which brings the level to about 1.41 times the threshold.
            if (envelope > threshold)
                x = (float) (x * std::pow (envelope / threshold, 1.0 / ratio - 1.0));
        }

        const double drive = random.uniform (1.0, 3.0);
        float largest = 0.0f;
        for (const float x : mono)
            largest = std::max (largest, std::abs (x));
        // A silent buffer is left as it is, since the scaling below divides by the largest sample.
        if (largest <= 0.0f)
            return;
        // Dividing by tanh (drive) maps the largest sample exactly to `peak`, while smaller ones
        // are lifted: with a drive of 2, a sample at half the largest comes out at 0.79 of the
        // peak.
        for (auto& x : mono)
            x = (float) (std::tanh (drive * x / largest) / std::tanh (drive) * peak);
    }
} // namespace

std::vector<float> recordingLikeMaterial (int tonicPitchClass, bool minor, uint64_t seed, double seconds)
{
    Random random (seed * 0xa0761d6478bd642full + 0x7265636full);
    static constexpr std::array<int, 7> majorScale { 0, 2, 4, 5, 7, 9, 11 }, minorScale { 0, 2, 3, 5, 7, 8, 10 };
    // Drawn once, so the raised seventh holds for the whole song. A major key consumes no number
    // here.
    const bool harmonic = minor && random.chance (0.5);
    // Takes any degree, negative or past 6, and drops the octave. With tonic 9 in minor, degree 6
    // gives 7, or 8 when the seventh is raised.
    const auto pitchClassOf = [&] (int degree)
    {
        const int step = ((degree % 7) + 7) % 7;
        int pc = (minor ? minorScale : majorScale)[(size_t) step];
        if (harmonic && step == 6)
            pc = 11;
        return (tonicPitchClass + pc) % 12;
    };
    const auto inScale = [&] (int note)
    {
        for (int d = 0; d < 7; ++d)
            if (pitchClassOf (d) == (note % 12 + 12) % 12)
                return true;
        return false;
    };

    // Progressions of popular music as scale degrees; -1 marks the flat seventh's chord
    // (borrowed in major, the natural seventh's in minor).
    static const std::vector<std::vector<int>> majorProgressions {
        { 0, 4, 5, 3 }, { 5, 3, 0, 4 }, { 0, 3, 4, 0 }, { 0, 5, 3, 4 }, { 1, 4, 0, 0 }, { 0, -1, 3, 0 }, { 0, 3, 0, 4 },
    };
    static const std::vector<std::vector<int>> minorProgressions {
        { 0, 5, 2, 6 }, { 0, 3, 4, 0 }, { 0, 6, 5, 6 }, { 0, 3, 6, 2 }, { 0, 5, 3, 4 }, { 0, 0, 3, 4 },
    };
    const auto& progressions = minor ? minorProgressions : majorProgressions;
    const auto& progression = progressions[(size_t) random.integer ((int) progressions.size())];

    const auto length = (size_t) toSample (seconds);
    std::vector<float> harmony (length, 0.0f), bass (length, 0.0f), voice (length, 0.0f), drums (length, 0.0f);
    const double beat = 60.0 / random.uniform (70.0, 160.0);
    const int beatsPerBar = random.chance (0.2) ? 3 : 4;
    const double bar = beat * beatsPerBar;
    // Rounded up so that the music covers the whole length: 11 s of 2 s bars makes 6, and the last
    // one is cut at the end of the buffer.
    const int bars = std::max (1, (int) std::ceil (seconds / bar));

    const int chordInstrument = random.integer (4); // piano, guitar, strings, electric piano
    const int bassInstrument = random.integer (2);  // plucked electric, synth
    const bool sung = random.chance (0.75);
    const int chordFloor = 43 + random.integer (18), bassFloor = 26 + random.integer (14); // any register, whatever the key
    const double stiffness = random.logUniform (1e-5, 8e-4);
    const std::vector<double> body { random.uniform (250.0, 500.0), random.uniform (900.0, 1800.0), random.uniform (2500.0, 4000.0) };

    for (int b = 0; b < bars; ++b)
    {
        const int degree = progression[(size_t) (b % (int) progression.size())];
        // The first entry is the chord's root, which the bass and the sung line rely on. Other
        // chords stack every second scale degree: degree 4 in C major gives G, B and D. The chance
        // of a fourth tone is drawn at every test of the loop, but only the draw at k = 3 decides
        // anything.
        std::vector<int> pcs;
        if (degree < 0)
            pcs = { (tonicPitchClass + 10) % 12, (tonicPitchClass + 2) % 12, (tonicPitchClass + 5) % 12 };
        else
            for (int k = 0; k < (random.chance (0.25) ? 4 : 3); ++k)
                pcs.push_back (pitchClassOf (degree + 2 * k));

        const double start = b * bar;
        const int inversion = random.integer ((int) pcs.size());
        std::vector<int> notes;
        // The inversion chooses which chord tone lies lowest, and the others are stacked upwards
        // from it. Moving `note` one past each tone found makes the notes strictly ascend: floor
        // 43, C major and inversion 1 give 52, 55 and 60.
        int note = noteAbove (chordFloor, pcs[(size_t) inversion]);
        for (size_t k = 0; k < pcs.size(); ++k)
        {
            note = noteAbove (note, pcs[(inversion + k) % pcs.size()]);
            notes.push_back (note++);
        }

        // Chords: struck and let ring, strummed, bowed through the bar, or on each beat.
        const bool everyBeat = chordInstrument == 3 || (chordInstrument == 1 && random.chance (0.5));
        for (int hit = 0; hit < (everyBeat ? beatsPerBar : 1); ++hit)
        {
            const double at = start + hit * beat;
            const double held = everyBeat ? beat * 0.95 : bar * 0.98;
            for (size_t k = 0; k < notes.size(); ++k)
            {
                Voice v;
                // Each note is detuned by up to 4 cents either way.
                v.frequency = synthesis::midiToHz (notes[k]) * std::pow (2.0, random.uniform (-4.0, 4.0) / 1200.0);
                v.gain = 0.05 * random.uniform (0.7, 1.0);
                double onset = at;
                switch (chordInstrument)
                {
                    case 0:
                        // The decay shortens with pitch: 2.5 s at 261.6 Hz, half that two octaves
                        // higher.
                        v.partials = stringPartials (v.frequency, stiffness, random.uniform (0.1, 0.15), 0.8, 2.5 * std::pow (261.6 / v.frequency, 0.5), 0.4);
                        v.attack = 0.002;
                        break;
                    case 1:
                        v.partials = stringPartials (v.frequency, stiffness * 0.05, random.uniform (0.1, 0.25), 1.1, 1.2, 0.25);
                        v.attack = 0.003;
                        onset += 0.012 * (double) k; // strummed
                        break;
                    case 2:
                        v.partials = resonantPartials (v.frequency, 1.0, body, 0.4);
                        v.attack = random.uniform (0.08, 0.25);
                        v.release = 0.15;
                        v.vibratoRate = random.uniform (4.5, 6.0);
                        v.vibratoDepth = 0.002;
                        v.gain *= 0.6;
                        break;
                    default:
                        // The partial at 7.1 is inharmonic and falls by 1/e in 0.08 s, so it
                        // colours the onset and is soon gone while the fundamental rings on.
                        v.partials = { { 1.0, 1.0, 1.8 }, { 2.0, 0.25, 0.9 }, { 3.0, 0.08, 0.5 }, { 7.1, 0.3, 0.08 } };
                        v.attack = 0.002;
                        break;
                }
                addVoice (harmony, onset, held, v);
            }
        }

        // The bass: roots, roots and fifths, or walking through the chord, in any register.
        const int root = noteAbove (bassFloor, pcs[0]);
        for (int i = 0; i < beatsPerBar; ++i)
        {
            // Only odd beats can be left out, and only later beats may move off the root, so every
            // bar opens with its chord's root in the bass.
            if (i % 2 == 1 && random.chance (0.5))
                continue;
            int n = root;
            if (i > 0 && random.chance (0.4))
                n = noteAbove (root, pcs[(size_t) (1 + random.integer ((int) pcs.size() - 1))]);
            Voice v;
            v.frequency = synthesis::midiToHz (n);
            v.partials = bassInstrument == 0 ? stringPartials (v.frequency, 1e-4, 0.2, 1.0, 0.9, 0.3)
                                             : std::vector<Partial> { { 1.0, 1.0, 1e9 }, { 2.0, 0.35, 1e9 }, { 3.0, 0.1, 1e9 } };
            v.attack = 0.004;
            v.gain = 0.12;
            addVoice (bass, start + i * beat, beat * 0.9, v);
        }

        // A sung line: chord tones on the beats, steps between, now and then a blue note.
        if (sung)
        {
            const bool high = random.chance (0.5);
            const int low = high ? 57 : 45, top = low + 19;
            // Register, starting note and glide source are set anew in each bar, so the line does
            // not carry over a bar line.
            int last = noteAbove (low + 5, pcs[0]);
            double previousHz = 0.0;
            for (int e = 0; e < 2 * beatsPerBar; ++e)
            {
                if (random.chance (0.3))
                {
                    // Zero means no glide, so a note after a rest starts on its own pitch.
                    previousHz = 0.0;
                    continue; // a rest
                }
                // On a beat the search starts 4 semitones below the last note, so the chord tone
                // lies between 4 below and 7 above it. Off the beat the line moves 1 or 2
                // semitones and is then pushed up onto the scale.
                int n;
                if (e % 2 == 0)
                    n = noteAbove (last - 4, pcs[(size_t) random.integer ((int) pcs.size())]);
                else
                {
                    n = last + (random.chance (0.5) ? 1 : -1) * (random.chance (0.6) ? 1 : 2);
                    // Onto the scale, unless it is a blue note (the flat third of a major key).
                    const bool blue = ! minor && (n - tonicPitchClass + 120) % 12 == 3 && random.chance (0.3);
                    while (! blue && ! inScale (n))
                        ++n;
                }
                // The range spans 19 semitones, more than an octave, so folding down never lands
                // below `low` and folding up never passes `top`.
                while (n > top)
                    n -= 12;
                while (n < low)
                    n += 12;
                Voice v;
                v.frequency = synthesis::midiToHz (n) * std::pow (2.0, random.uniform (-12.0, 12.0) / 1200.0);
                v.partials = sungPartials (v.frequency, random.integer ((int) vowels.size()), random.uniform (1.0, 1.6));
                v.attack = 0.03;
                v.release = 0.06;
                v.gain = 0.05;
                v.vibratoRate = random.uniform (5.0, 6.5);
                v.vibratoDepth = random.uniform (0.01, 0.03);
                v.glideFrom = previousHz;
                // A length of 0.8 to 1.9 half beats leaves a gap before the next note or overlaps
                // it.
                addVoice (voice, start + e * beat * 0.5, beat * 0.5 * random.uniform (0.8, 1.9), v);
                previousHz = v.frequency;
                last = n;
            }
        }
    }

    // Without drums the buffer stays silent in the mix. Setting the lowest bit keeps the noise
    // seed from being zero after it is cut to 32 bits.
    if (random.chance (0.8))
        addDrums (drums, random, beat, beatsPerBar, random.logUniform (0.05, 0.35), (uint32_t) (seed * 2246822519u) | 1u);

    // The parts at levels of a mix, a noise floor, then the master chain.
    const double harmonyLevel = random.logUniform (0.5, 2.0), bassLevel = random.logUniform (0.4, 2.0);
    const double voiceLevel = random.logUniform (0.8, 3.0), drumLevel = random.logUniform (0.3, 2.5);
    const double noiseLevel = random.logUniform (0.0005, 0.01);
    synthesis::Noise hiss ((uint32_t) (seed * 3266489917u) | 1u);
    LowPass pink (random.uniform (1000.0, 8000.0));
    std::vector<float> mono (length);
    for (size_t i = 0; i < length; ++i)
        mono[i] = (float) (harmonyLevel * harmony[i] + bassLevel * bass[i] + voiceLevel * voice[i] + drumLevel * drums[i]
                           + noiseLevel * pink (hiss.next()));
    // The peak is an argument, so it is drawn before any of the draws inside master.
    master (mono, random, random.uniform (0.5, 0.95));
    return mono;
}
} // namespace kelvo::tools::analysis_data
