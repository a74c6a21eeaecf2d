/*
 * Turns a seed into a stereo song together with the labels that describe it. describeSong draws
 * the musical and mixing choices from the seed, annotate derives beats, sections and silences from
 * that description without drawing anything, and render synthesises audio from both, so sound and
 * labels share one beat grid. networkFeatures and frameTargets then convert a song into network
 * input and per-frame labels. Results follow from the arguments and from the order of the random
 * draws, so adding, removing or moving a draw changes the songs that existing seeds give.
 */
#include "tools/analysis_data/MusicGenerator.h"

#include "engine/mir/PreprocessingChain.h"
#include "tools/analysis_data/Synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace kelvo::tools::analysis_data
{
using synthesis::Noise;
using synthesis::Random;
using synthesis::Tone;

namespace
{
    constexpr double sr = generatorSampleRate;
    // Bounds of the tempo at both ends of a song: the start is drawn between them, and a drift
    // that would end outside them is turned the other way.
    constexpr double minimumBpm = 60.0, maximumBpm = 200.0;

    // Pools: the first counts serve training, validation and held-out in-distribution songs;
    // the rest only held-out out-of-pattern songs.
    constexpr int inPatterns = 8, allPatterns = 11;
    // These counts must agree with the switches below: kits 4 and 5 are the two makeKit treats
    // specially, bass timbre 3 is the default case of bassPartials, and chord timbres 3 and 4 are
    // the last two cases of chordTone.
    constexpr int inKits = 4, allKits = 6;
    constexpr int inBassTimbres = 3, allBassTimbres = 4;
    constexpr int inChordTimbres = 3, allChordTimbres = 5;

    // Chord progressions as scale degrees (0 = tonic).
    const std::vector<std::vector<int>>& progressions()
    {
        // Built on the first call and shared afterwards, so the returned reference stays valid.
        // Progressions differ in length (the last has eight chords), so callers must wrap with
        // size() and not with 4.
        static const std::vector<std::vector<int>> pool {
            { 0, 4, 5, 3 }, { 0, 3, 4, 0 }, { 0, 5, 3, 4 }, { 0, 3, 0, 4 },
            { 0, 1, 4, 0 }, { 0, 4, 3, 4 }, { 0, 2, 3, 4 }, { 0, 0, 3, 4 },
            // Out of pattern.
            { 0, 5, 1, 4 }, { 0, 3, 5, 4 }, { 0, 4, 5, 2, 3, 0, 3, 4 },
        };
        return pool;
    }
    // Must equal the number of entries above the "Out of pattern" mark. The upper end of the
    // held-out range is taken from the pool's size, so an entry appended there is picked up
    // without another change, but it also changes what existing out-of-pattern seeds draw.
    constexpr int inProgressions = 8;

    // Rounds to the nearest sample, so a start and a length converted separately may end one
    // sample away from the converted sum.
    int64_t toSample (double seconds) { return static_cast<int64_t> (std::llround (seconds * sr)); }

    // Tempo changes exponentially, by a constant ratio per minute counted from the first beat.
    // With 120 BPM at the start and a drift of ln 1.1, the tempo is 132 one minute after the first
    // beat.
    double bpmAt (const SongDescription& d, double seconds)
    {
        return d.startBpm * std::exp (d.logDriftPerMinute * (seconds - d.firstBeatSeconds) / 60.0);
    }

    /** The beat grid alone: times and bar positions up to the duration. */
    std::vector<AnnotatedBeat> gridBeats (const SongDescription& d)
    {
        std::vector<AnnotatedBeat> beats;
        // Pickup beats take the last positions of an unfinished bar: in 4/4 two pickups are
        // numbered 3 and 4, and the next beat is the first downbeat. This needs pickupBeats to be
        // smaller than beatsPerBar.
        int position = d.pickupBeats > 0 ? d.beatsPerBar - d.pickupBeats + 1 : 1;
        // Each interval follows from the tempo at the beat that opens it, so drift builds up beat
        // by beat. A beat falling exactly on the duration is left out.
        for (double t = d.firstBeatSeconds; t < d.durationSeconds; t += 60.0 / bpmAt (d, t))
        {
            // The tempo of 0 is a placeholder filled in by the next loop; audible stays true until
            // annotate clears it for beats inside silences.
            beats.push_back ({ t, position, 0.0, true });
            position = position % d.beatsPerBar + 1;
        }
        // The tempo is measured back from the gap to the next beat, so 60 / tempoBpm gives that
        // gap again. The last beat has no successor and repeats the tempo before it, which the
        // ascending loop has already filled in; a lone beat takes the start tempo.
        for (size_t i = 0; i < beats.size(); ++i)
            beats[i].tempoBpm = i + 1 < beats.size() ? 60.0 / (beats[i + 1].seconds - beats[i].seconds)
                                                     : (i > 0 ? beats[i - 1].tempoBpm : d.startBpm);
        return beats;
    }

    // Fits the sections to the description's present duration, which a caller may have changed
    // since describeSong laid them out. The loop works on copies, so the description stays as it
    // was.
    std::vector<Section> clippedSections (const SongDescription& d)
    {
        std::vector<Section> sections;
        for (auto section : d.sections)
        {
            // Stopping here instead of skipping relies on the sections being in time order.
            if (section.span.start >= d.durationSeconds)
                break;
            section.span.end = std::min (section.span.end, d.durationSeconds);
            sections.push_back (section);
        }
        // The last section is stretched as well as cut, so the sections reach the end of the song
        // even when the duration was lengthened.
        if (! sections.empty())
            sections.back().span.end = d.durationSeconds;
        return sections;
    }

    // Indexed by pitch class with 0 = C. Black keys are spelt as flats in both modes, so pitch
    // class 6 in minor is named "Gbm".
    const char* const pitchNames[12] { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

    //==============================================================================
    // Drum patterns: velocities per sixteenth step of one bar.
    struct DrumPattern
    {
        // Each list holds beatsPerBar * 4 entries, and 0 means no hit. Sixteenth s of beat b is
        // entry 4b + s, the index renderMusic computes.
        std::vector<float> kick, snare, hat, openHat, percussion;
    };

    // The groove depends on the index and the metre alone, not on the song's seed, so songs with
    // the same two values share identical patterns, ghost notes included.
    DrumPattern makeDrumPattern (int index, int beatsPerBar)
    {
        Random random (0x51ed0000ull + (uint64_t) index * 7919ull + (uint64_t) beatsPerBar);
        const int steps = beatsPerBar * 4;
        DrumPattern p { std::vector<float> ((size_t) steps, 0.0f), std::vector<float> ((size_t) steps, 0.0f),
                        std::vector<float> ((size_t) steps, 0.0f), std::vector<float> ((size_t) steps, 0.0f),
                        std::vector<float> ((size_t) steps, 0.0f) };
        auto beatStep = [] (int beat) { return (size_t) (beat * 4); };
        const bool waltz = beatsPerBar == 3;
        // Indices 0 to 3 and 4 to 7 share the same four basic grooves; the second group differs by
        // the extra kicks added after the switch and by its own ghost notes. The default label
        // stands for 3 and 7.
        switch (index)
        {
            case 0: case 4: // on every beat, backbeat claps, off-beat hats
                for (int b = 0; b < beatsPerBar; ++b)
                {
                    p.kick[beatStep (b)] = b == 0 ? 1.0f : 0.85f;
                    p.hat[beatStep (b) + 2] = 0.8f;
                }
                // In 4/4 this visits beats 1 and 3 counted from 0, the usual backbeats; in 3/4 it
                // visits beats 1 and 2.
                for (int b = 1; b < beatsPerBar; b += waltz ? 1 : 2)
                    p.snare[beatStep (b)] = 0.9f;
                break;
            case 1: case 5: // rock: kick on 1 (and 3), snare on the backbeats, eighth hats
                p.kick[0] = 1.0f;
                if (! waltz)
                    p.kick[beatStep (2)] = 0.85f;
                for (int b = 1; b < beatsPerBar; b += waltz ? 1 : 2)
                    p.snare[beatStep (b)] = 0.9f;
                for (int s = 0; s < steps; s += 2)
                    p.hat[(size_t) s] = s % 4 == 0 ? 0.7f : 0.5f;
                break;
            case 2: case 6: // broken: a syncopated kick, ghost notes, sixteenth hats
                p.kick[0] = 1.0f;
                // Step 6 is the off-beat eighth of the second beat, and step 10 below is that of
                // the third beat.
                p.kick[6] = 0.7f;
                if (! waltz)
                    p.kick[10] = 0.75f;
                for (int b = 1; b < beatsPerBar; b += waltz ? 1 : 2)
                    p.snare[beatStep (b)] = 0.95f;
                for (int s = 0; s < steps; ++s)
                    p.hat[(size_t) s] = s % 4 == 0 ? 0.6f : (s % 2 == 0 ? 0.45f : 0.3f);
                break;
            default: // half time: kick on 1, one snare late in the bar
                p.kick[0] = 1.0f;
                // Beat 2 counted from 0 exists in both metres: step 8 of 16 in 4/4 and step 8 of
                // 12 in 3/4.
                p.snare[beatStep (2)] = 0.95f;
                for (int s = 0; s < steps; s += 2)
                    p.hat[(size_t) s] = 0.55f;
                p.openHat[(size_t) steps - 2] = 0.5f;
                break;
            case 8: // out of pattern: kick off the beat, claps on the backbeat, hats in threes
                p.kick[0] = 1.0f;
                p.kick[3] = 0.7f;
                // Counted back from the bar's end to fit both metres: step 10 in 4/4, step 6 in
                // 3/4.
                p.kick[(size_t) steps - 6] = 0.75f;
                for (int b = 1; b < beatsPerBar; b += waltz ? 1 : 2)
                    p.snare[beatStep (b)] = 0.9f;
                // The count starts again in each bar. In 4/4 the hits fall on 0, 3, 6, 9, 12 and
                // 15, so the last is followed directly by the next bar's first.
                for (int s = 0; s < steps; s += 3)
                    p.hat[(size_t) s] = 0.6f;
                break;
            case 9: // out of pattern: a lone kick, rim clicks after every beat, shaker sixteenths
                p.kick[0] = 1.0f;
                for (int b = 0; b < beatsPerBar; ++b)
                    p.percussion[beatStep (b) + 1] = 0.6f;
                // Odd sixteenths are the louder ones, 0.45 against 0.25.
                for (int s = 0; s < steps; ++s)
                    p.hat[(size_t) s] = 0.25f + 0.2f * (s % 2);
                // The off-beat eighth of the last beat: step 14 in 4/4, step 10 in 3/4.
                p.snare[beatStep (beatsPerBar - 1) + 2] = 0.8f;
                break;
            case 10: // out of pattern: kick on every beat, snares three and six steps in
                for (int b = 0; b < beatsPerBar; ++b)
                    p.kick[beatStep (b)] = b == 0 ? 1.0f : 0.8f;
                // Works in half bars of eight steps. 4/4 gets snares on 3, 6, 11 and 14. In 3/4
                // the second group has four steps only, so both of its hits are held at step 11,
                // where the later 0.8 replaces 0.85; without the limit the index would leave the
                // list.
                for (int half = 0; half < steps; half += 8)
                {
                    p.snare[(size_t) std::min (half + 3, steps - 1)] = 0.85f;
                    p.snare[(size_t) std::min (half + 6, steps - 1)] = 0.8f;
                }
                for (int s = 0; s < steps; s += 2)
                    p.openHat[(size_t) s] = s % 4 == 2 ? 0.4f : 0.0f;
                break;
        }
        // Per-pattern variation, fixed by the pattern's own seed.
        if (index < inPatterns && index >= 4)
            for (int s = 1; s < steps; ++s)
                if (p.kick[(size_t) s] == 0.0f && s % 2 == 0 && random.chance (0.12))
                    p.kick[(size_t) s] = 0.6f;
        // A number is drawn only for steps still without a snare, so editing a pattern's hits also
        // moves its ghost notes. Other patterns keep theirs, since each index and metre has its
        // own generator.
        for (int s = 0; s < steps; ++s)
            if (p.snare[(size_t) s] == 0.0f && random.chance (0.06))
                p.snare[(size_t) s] = 0.25f; // ghost note
        return p;
    }

    // Decays and the kick's sweep are time constants in seconds: the level, or the remaining pitch
    // glide, falls to about 37 % in that time. The click and tone values are levels relative to
    // the rest of the hit.
    struct Kit
    {
        double kickStartHz, kickEndHz, kickSweep, kickDecay, kickClick;
        double snareToneHz, snareDecay, snareNoiseCentreHz, snareTone;
        double hatDecay, openHatDecay, hatCutoffHz;
        bool clapSnare, metallicHats;
    };

    // A kit depends on its index alone. The values come from one generator in sequence, so
    // inserting a draw changes every field drawn after it, in all kits.
    Kit makeKit (int index)
    {
        Random r (0x6b170000ull + (uint64_t) index);
        Kit k {};
        k.kickStartHz = r.uniform (110.0, 220.0);
        k.kickEndHz = r.uniform (42.0, 62.0);
        k.kickSweep = r.uniform (0.02, 0.06);
        k.kickDecay = r.uniform (0.12, 0.3);
        k.kickClick = r.uniform (0.1, 0.5);
        k.snareToneHz = r.uniform (150.0, 260.0);
        k.snareDecay = r.uniform (0.07, 0.18);
        k.snareNoiseCentreHz = r.uniform (1200.0, 4000.0);
        k.snareTone = r.uniform (0.2, 0.6);
        k.hatDecay = r.uniform (0.02, 0.06);
        k.openHatDecay = r.uniform (0.15, 0.35);
        k.hatCutoffHz = r.uniform (5000.0, 9000.0);
        k.clapSnare = index == 4;
        k.metallicHats = index == 5;
        // Placed after the draws, so it replaces only these four kick values; the kit's sweep,
        // snare and hats keep what was drawn.
        if (index == 4) // a long, deep sine kick
        {
            k.kickStartHz = 70.0;
            k.kickEndHz = 40.0;
            k.kickDecay = 0.5;
            k.kickClick = 0.05;
        }
        return k;
    }

    /** A second-order band-pass or high-pass (RBJ biquad), for shaping noise. */
    struct Biquad
    {
        // The defaults pass the signal through unchanged. The last four values are the filter's
        // memory, so one object may serve only one continuous stream; addDrum makes a fresh filter
        // for each hit.
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        static Biquad bandPass (double centreHz, double q)
        {
            // The coefficients are divided by a0, which lets process leave it out. This form has a
            // gain of 1 at the centre frequency, and a higher q narrows the band without raising
            // its peak.
            const double w = 2.0 * std::numbers::pi * centreHz / sr, alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha;
            Biquad f;
            f.b0 = alpha / a0;
            f.b1 = 0.0;
            f.b2 = -alpha / a0;
            f.a1 = -2.0 * std::cos (w) / a0;
            f.a2 = (1.0 - alpha) / a0;
            return f;
        }

        static Biquad highPass (double cutoffHz)
        {
            // A Q of 0.7071 gives the Butterworth response, which is flat above the cutoff with no
            // peak at it.
            const double w = 2.0 * std::numbers::pi * cutoffHz / sr, alpha = std::sin (w) / (2.0 * 0.7071), c = std::cos (w), a0 = 1.0 + alpha;
            Biquad f;
            f.b0 = (1.0 + c) / 2.0 / a0;
            // The three b values add up to 0, so a constant offset in the input is removed
            // completely.
            f.b1 = -(1.0 + c) / a0;
            f.b2 = f.b0;
            f.a1 = -2.0 * c / a0;
            f.a2 = (1.0 - alpha) / a0;
            return f;
        }

        double process (double x)
        {
            // The a terms are subtracted, matching the signs set by the two factories. In the
            // shifts below, the older value must be overwritten first, or the one-sample history
            // would be copied into both places.
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    /** Stereo accumulation buffers of one song. */
    struct Buffers
    {
        std::vector<float> left, right;

        // Writes outside the song are dropped, so a hit near the end may simply run past it. Only
        // the left size is tested, hence both channels must be equally long.
        void add (int64_t i, double value, double pan)
        {
            if (i < 0 || i >= (int64_t) left.size())
                return;
            // Pan runs from -1 (left) to 1 (right). The two gains add up to 1.414 at any position,
            // so panning does not change the mono mix; in the centre each side gets 0.707.
            left[(size_t) i] += static_cast<float> (value * (1.0 - pan) * 0.5 * 1.41421356);
            right[(size_t) i] += static_cast<float> (value * (1.0 + pan) * 0.5 * 1.41421356);
        }
    };

    enum class Drum
    {
        kick,
        snare,
        hat,
        openHat,
        percussion,
        tom,
    };

    // Adds one hit to whatever is already in the buffers. The caller passes a new noiseSeed for
    // every hit so that repeated hits are not identical copies. tomHz is read for toms alone,
    // which otherwise share the kick's code with its sweep and click.
    void addDrum (Buffers& out, Drum drum, int64_t start, double velocity, const Kit& kit, uint32_t noiseSeed, double tomHz = 0.0)
    {
        Noise noise (noiseSeed);
        switch (drum)
        {
            case Drum::kick:
            case Drum::tom:
            {
                // A tom glides down from 1.6 times its final pitch: one at 90 Hz starts at 144 Hz.
                const double startHz = drum == Drum::kick ? kit.kickStartHz : tomHz * 1.6;
                const double endHz = drum == Drum::kick ? kit.kickEndHz : tomHz;
                const double decay = drum == Drum::kick ? kit.kickDecay : 0.18;
                // After five time constants the envelope is at exp(-5), about 0.7 %, so ending the
                // loop there leaves only a tiny step. The other decaying hits use the same limit.
                const auto length = (int64_t) (decay * 5.0 * sr);
                double phase = 0.0;
                for (int64_t n = 0; n < length; ++n)
                {
                    const double t = (double) n / sr;
                    // The pitch falls exponentially towards endHz. From 150 to 50 Hz with a sweep
                    // of 0.04 s, it is 150 Hz at the start and about 87 Hz after 0.04 s.
                    const double hz = endHz + (startHz - endHz) * std::exp (-t / kit.kickSweep);
                    // The phase is summed sample by sample because the frequency changes;
                    // multiplying the current frequency by t would give a different pitch from the
                    // one intended.
                    phase += 2.0 * std::numbers::pi * hz / sr;
                    double v = std::sin (phase) * std::exp (-t / decay);
                    // A noise burst that fades linearly over the first 64 samples gives the
                    // attack; the sine alone starts from zero.
                    if (n < 64)
                        v += kit.kickClick * noise.next() * (1.0 - (double) n / 64.0);
                    out.add (start + n, 0.9 * velocity * v, 0.0);
                }
                break;
            }
            case Drum::snare:
            {
                auto band = Biquad::bandPass (kit.snareNoiseCentreHz, 0.8);
                const auto length = (int64_t) (kit.snareDecay * 5.0 * sr);
                for (int64_t n = 0; n < length; ++n)
                {
                    const double t = (double) n / sr;
                    double envelope = std::exp (-t / kit.snareDecay);
                    // In the first 30 ms, each 10 ms cycle is at full level for 4 ms and at 0.3
                    // for the other 6. At t = 0.013 the remainder is 0.003, so the level is full.
                    if (kit.clapSnare) // three quick bursts, then the tail
                        envelope *= t < 0.03 ? (std::fmod (t, 0.01) < 0.004 ? 1.0 : 0.3) : 1.0;
                    // The tone has its own 50 ms decay, so neither the kit's snareDecay nor the
                    // clap bursts shape it.
                    const double tone = kit.snareTone * std::sin (2.0 * std::numbers::pi * kit.snareToneHz * t) * std::exp (-t / 0.05);
                    out.add (start + n, 0.6 * velocity * (2.0 * band.process (noise.next()) * envelope + tone), 0.05);
                }
                break;
            }
            case Drum::hat:
            case Drum::openHat:
            {
                auto high = Biquad::highPass (kit.hatCutoffHz);
                const double decay = drum == Drum::hat ? kit.hatDecay : kit.openHatDecay;
                const auto length = (int64_t) (decay * 5.0 * sr);
                for (int64_t n = 0; n < length; ++n)
                {
                    const double t = (double) n / sr;
                    double source = noise.next();
                    if (kit.metallicHats) // square-like partials at inharmonic ratios
                    {
                        // Six square waves of 0.17 each replace the noise and reach at most 1.02
                        // together. The high-pass below then takes away most of what lies under
                        // the kit's cutoff, leaving mainly the upper harmonics.
                        source = 0.0;
                        for (double ratio : { 1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523 })
                            source += std::sin (2.0 * std::numbers::pi * 3150.0 * ratio * t) > 0.0 ? 0.17 : -0.17;
                    }
                    out.add (start + n, 0.35 * velocity * high.process (source) * std::exp (-t / decay), 0.3);
                }
                break;
            }
            case Drum::percussion:
            {
                auto band = Biquad::bandPass (1800.0, 4.0);
                // 40 ms is five times the 8 ms decay used below.
                const auto length = (int64_t) (0.04 * sr);
                for (int64_t n = 0; n < length; ++n)
                {
                    const double t = (double) n / sr;
                    const double v = 0.7 * std::sin (2.0 * std::numbers::pi * 1700.0 * t) + band.process (noise.next());
                    out.add (start + n, 0.4 * velocity * v * std::exp (-t / 0.008), -0.3);
                }
                break;
            }
        }
    }

    // In case 0 entry n is about 1/n, the harmonic series of a sawtooth; case 1 keeps only the odd
    // entries, as in a square wave.
    std::vector<float> bassPartials (int timbre)
    {
        switch (timbre)
        {
            case 0: return { 1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f };
            case 1: return { 1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f };
            case 2: return { 1.0f, 0.3f };
            default: return { 1.0f, 0.0f, 0.7f, 0.0f, 0.5f, 0.3f }; // out of pattern
        }
    }

    // Sets the colour and envelope of a chord note; gain and pan are left for the caller. The slow
    // timbres limit attack and release to a share of the note: a pad of 0.3 s attacks in 0.06 s
    // instead of 0.08. Timbres 0, 2 and 4 have a high sustain level, and renderMusic lists the
    // same three as held chords.
    Tone chordTone (int timbre, double hz, double seconds)
    {
        Tone tone;
        tone.frequency = hz;
        switch (timbre)
        {
            case 0: // pad
                tone.partials = { 1.0f, 0.45f, 0.3f, 0.15f, 0.1f };
                tone.attack = std::min (0.08, seconds * 0.2);
                tone.decay = 1.5;
                tone.sustain = 0.7;
                tone.release = std::min (0.1, seconds * 0.2);
                break;
            case 1: // plucked
                tone.partials = { 1.0f, 0.6f, 0.35f, 0.2f, 0.12f, 0.08f };
                tone.attack = 0.003;
                tone.decay = 0.5;
                tone.sustain = 0.0;
                tone.release = 0.03;
                break;
            case 2: // organ
                tone.partials = { 1.0f, 0.8f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.3f };
                tone.attack = 0.01;
                tone.decay = 5.0;
                tone.sustain = 1.0;
                tone.release = 0.03;
                break;
            case 3: // out of pattern: bright, bell-like decay
                tone.partials = { 1.0f, 0.0f, 0.6f, 0.0f, 0.0f, 0.3f, 0.0f, 0.2f };
                tone.attack = 0.002;
                tone.decay = 0.9;
                tone.sustain = 0.1;
                tone.release = 0.05;
                break;
            default: // out of pattern: slow strings
                tone.partials = { 1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.14f, 0.12f };
                tone.attack = std::min (0.25, seconds * 0.4);
                tone.decay = 3.0;
                tone.sustain = 0.8;
                tone.release = std::min (0.15, seconds * 0.2);
                break;
        }
        return tone;
    }

    /** Pitch classes of the triad (or seventh) on scale degree `degree`. */
    std::vector<int> chordPitchClasses (const SongDescription& d, int degree, bool harmonicDominant, bool seventh)
    {
        static constexpr std::array<int, 7> major { 0, 2, 4, 5, 7, 9, 11 }, minor { 0, 2, 3, 5, 7, 8, 10 };
        const auto& scale = d.isMinor ? minor : major;
        std::vector<int> pcs;
        for (int k = 0; k < (seventh ? 4 : 3); ++k)
        {
            // Stacks thirds by taking every second scale step and wrapping after the seventh.
            // Degree 4 gives steps 4, 6 and 1, which in C major are the pitch classes 7, 11 and 2.
            // The root always comes first, and the bass relies on that.
            const int step = (degree + 2 * k) % 7;
            int pc = scale[(size_t) step];
            // Applies to any chord that contains the seventh step, not only the dominant: degrees
            // 2, 4 and 6, and degree 0 too when sevenths are on. In A minor the step becomes (9 +
            // 11) mod 12 = 8, a G sharp.
            if (d.isMinor && harmonicDominant && step == 6)
                pc = 11; // the raised seventh of the harmonic minor
            pcs.push_back ((d.tonicPitchClass + pc) % 12);
        }
        return pcs;
    }

    /** A simple stereo room: four damped feedback combs and two all-passes per channel. */
    void addRoom (std::vector<float>& left, std::vector<float>& right, float amount, double size)
    {
        // A room amount of 0 leaves the dry signal exactly as it is and skips the work.
        if (amount <= 0.0f)
            return;
        struct Channel
        {
            std::array<std::vector<float>, 4> combs;
            std::array<size_t, 4> combPos {};
            std::array<float, 4> combLow {};
            std::array<std::vector<float>, 2> allpasses;
            std::array<size_t, 2> allpassPos {};
        };
        // The unequal lengths keep the echoes of the four combs from falling together into one
        // audible pitch. The right channel's delays are longer than the left's, which spreads the
        // mono input into stereo.
        const std::array<int, 4> combLengths { 1116, 1188, 1277, 1356 };
        const std::array<int, 2> allpassLengths { 556, 441 };
        std::array<Channel, 2> channels;
        for (int c = 0; c < 2; ++c)
        {
            // The size stretches the combs only. At 1.25 the first comb has 1395 samples on the
            // left and 1423 on the right. It must be large enough to leave at least one sample,
            // since the positions are taken modulo the length.
            for (size_t k = 0; k < 4; ++k)
                channels[(size_t) c].combs[k].assign ((size_t) ((combLengths[k] + 23 * c) * size), 0.0f);
            for (size_t k = 0; k < 2; ++k)
                channels[(size_t) c].allpasses[k].assign ((size_t) (allpassLengths[k] + 23 * c), 0.0f);
        }
        // The feedback must stay below 1 for the tail to die away; the damping filter has a gain
        // of at most 1 and cannot raise it.
        const float feedback = 0.78f, damping = 0.3f;
        for (size_t i = 0; i < left.size(); ++i)
        {
            // Must be read before the channel loop, which adds the left channel's room to left[i];
            // the right channel would otherwise be fed with it.
            const float input = 0.05f * (left[i] + right[i]);
            for (int c = 0; c < 2; ++c)
            {
                auto& ch = channels[(size_t) c];
                float sum = 0.0f;
                for (size_t k = 0; k < 4; ++k)
                {
                    auto& buffer = ch.combs[k];
                    const float delayed = buffer[ch.combPos[k]];
                    // A one-pole low-pass inside the loop, so high frequencies fade faster with
                    // every pass, as they do in a real room.
                    ch.combLow[k] = delayed * (1.0f - damping) + ch.combLow[k] * damping;
                    // The old value was read from this same position just before, which makes the
                    // delay equal to the buffer's length.
                    buffer[ch.combPos[k]] = input + ch.combLow[k] * feedback;
                    ch.combPos[k] = (ch.combPos[k] + 1) % buffer.size();
                    sum += delayed;
                }
                for (size_t k = 0; k < 2; ++k)
                {
                    auto& buffer = ch.allpasses[k];
                    const float delayed = buffer[ch.allpassPos[k]];
                    // The buffer has to take the incoming sum before the next line replaces it
                    // with this stage's output, which feeds the following all-pass.
                    buffer[ch.allpassPos[k]] = sum + delayed * 0.5f;
                    sum = delayed - sum;
                    ch.allpassPos[k] = (ch.allpassPos[k] + 1) % buffer.size();
                }
                (c == 0 ? left : right)[i] += amount * sum;
            }
        }
    }

    /** Times of the sixteenth steps of the beat starting at `beat`, its interval given: the
        eighths split at `swing` of the beat, each eighth halved. */
    std::array<double, 4> stepTimes (double beat, double interval, double swing)
    {
        // With a beat of 0.5 s, a swing of 0.5 gives offsets 0, 0.125, 0.25 and 0.375 s; a swing
        // of 0.6 gives 0, 0.15, 0.3 and 0.4 s.
        return { beat, beat + interval * swing * 0.5, beat + interval * swing, beat + interval * (swing + (1.0 - swing) * 0.5) };
    }

    // Spans include their start and exclude their end, so a beat on a boundary belongs to the
    // later section. A time outside all spans falls to the last section, and the result is null
    // only for an empty list. The pointer refers into the given vector.
    const Section* sectionAt (const std::vector<Section>& sections, double t)
    {
        for (const auto& s : sections)
            if (t >= s.span.start && t < s.span.end)
                return &s;
        return sections.empty() ? nullptr : &sections.back();
    }

    // Beats inside silences are skipped here because render does not apply the silences in click
    // mode. Centred at 0.5, a click peaks at about 0.35 in each channel.
    void renderClicks (const Annotation& annotation, Buffers& out)
    {
        for (const auto& beat : annotation.beats)
        {
            if (! beat.audible)
                continue;
            const double hz = beat.barPosition == 1 ? 1500.0 : 1000.0;
            const auto start = toSample (beat.seconds);
            // Cosine phase: the click is at full height on its first sample.
            for (int64_t n = 0; n < (int64_t) (0.02 * sr); ++n)
            {
                const double t = (double) n / sr;
                out.add (start + n, 0.5 * std::cos (2.0 * std::numbers::pi * hz * t) * std::exp (-t / 0.004), 0.0);
            }
        }
    }

    // Walks the beats once and adds drums, bass and chords to the buffers at unscaled levels;
    // render sets the final level afterwards. Besides the buffers, only the bar count, the hit
    // count and the current voicing carry over from beat to beat.
    void renderMusic (const SongDescription& d, const Annotation& annotation, Buffers& out)
    {
        // Starts from the same seed expression as describeSong, which uses forks 2, 3 and 4; a
        // further stream should take a number not yet used.
        Random random = Random (d.seed * 0x2545f4914f6cdd1dull + 0x9e37ull).fork (1);
        const auto pattern = makeDrumPattern (d.drumPattern, d.beatsPerBar);
        const auto kit = makeKit (d.kit);
        const auto& progression = progressions()[(size_t) d.progression];
        // The chance is drawn only in minor, so the draws that follow land differently in major:
        // switching the mode of a description also changes its sevenths, chord length, gains and
        // bass style.
        const bool harmonicDominant = d.isMinor && random.chance (0.5);
        const bool sevenths = random.chance (0.3);
        const int barsPerChord = random.chance (0.3) ? 2 : 1;
        const double drumGain = random.uniform (0.6, 1.3), bassGain = random.uniform (0.5, 1.2), chordGain = random.uniform (0.5, 1.2);
        const int bassStyle = random.integer (3);
        const auto bassShape = bassPartials (d.bassTimbre);
        const auto& beats = annotation.beats;
        const auto& sections = annotation.sections;

        // Bars start at each downbeat; the pickup beats before the first belong to bar -1.
        int bar = -1;
        // Serves as the noise seed and goes up with every hit, so adding or dropping one hit
        // changes the noise of all hits after it.
        uint32_t hitCount = 1;
        std::vector<int> previousVoicing;
        for (size_t b = 0; b < beats.size(); ++b)
        {
            const auto& beat = beats[b];
            // Counted before silent beats are skipped, so the progression moves on through a
            // silence and stays aligned with the bars.
            if (beat.barPosition == 1)
                ++bar;
            const auto* section = sectionAt (sections, beat.seconds);
            if (section == nullptr || section->kind == Section::Kind::silence)
                continue;
            const double interval = 60.0 / beat.tempoBpm;
            const double energy = section->energy;
            // Breakdowns have no drums; bass and chords may still play in them.
            const bool drums = section->kind == Section::Kind::music;
            const auto steps = stepTimes (beat.seconds, interval, d.swing);
            const int beatInBar = beat.barPosition - 1;

            // A fill over the last two beats of a section's last bar (or the last beat in 3/4).
            const double barEnd = beat.seconds + interval * (d.beatsPerBar - beatInBar);
            const bool inFill = drums && section->endsWithFill && barEnd >= section->span.end - 0.5 * interval
                                && beatInBar >= d.beatsPerBar - (d.beatsPerBar == 3 ? 1 : 2);

            if (drums)
            {
                for (size_t s = 0; s < 4; ++s)
                {
                    // Addresses the pattern lists, which stays in range only while the annotation
                    // and the pattern were made for the same beatsPerBar.
                    const auto step = (size_t) beatInBar * 4 + s;
                    const auto at = toSample (steps[s]);
                    // Energy changes the level only moderately: with a drumGain of 1, energy 0.25
                    // gives about 0.66 and energy 1 gives 1.
                    const double v = drumGain * (0.55 + 0.45 * energy);
                    if (inFill)
                    {
                        // The fill grows louder: in 4/4 its steps 8 to 15 rise from 0.5 to about
                        // 0.94, while in 3/4 steps 8 to 11 reach about 0.69.
                        const double rise = 0.5 + 0.5 * (double) (step % 8) / 8.0;
                        // Snares fall on the even sixteenths and toms on the odd ones, at 170 Hz
                        // and then 90 Hz within each beat.
                        addDrum (out, s % 2 == 0 ? Drum::snare : Drum::tom, at, v * rise, kit, hitCount++, 90.0 + 40.0 * (double) (3 - s % 4));
                        // The fill replaces the groove on these beats, so no pattern hits are laid
                        // over it.
                        continue;
                    }
                    // Quiet sections keep only the kicks that fall on a beat, and the next test
                    // drops their snares altogether.
                    if (pattern.kick[step] > 0.0f && (energy >= 0.35 || step == 0 || s == 0))
                        addDrum (out, Drum::kick, at, v * pattern.kick[step], kit, hitCount++);
                    if (pattern.snare[step] > 0.0f && energy >= 0.35)
                        addDrum (out, Drum::snare, at, v * pattern.snare[step], kit, hitCount++);
                    // Below an energy of 0.7 only hats on the eighths remain.
                    const bool denseHats = energy >= 0.7 || s % 2 == 0;
                    if (pattern.hat[step] > 0.0f && denseHats)
                        addDrum (out, Drum::hat, at, v * pattern.hat[step], kit, hitCount++);
                    if (pattern.openHat[step] > 0.0f && energy >= 0.5)
                        addDrum (out, Drum::openHat, at, v * pattern.openHat[step], kit, hitCount++);
                    if (pattern.percussion[step] > 0.0f)
                        addDrum (out, Drum::percussion, at, v * pattern.percussion[step], kit, hitCount++);
                }
                // A crash-like open hat marks the first downbeat of a loud section.
                if (beat.barPosition == 1 && energy >= 0.7 && std::abs (beat.seconds - section->span.start) < 0.5 * interval)
                    addDrum (out, Drum::openHat, toSample (beat.seconds), drumGain, kit, hitCount++);
            }

            if (bar < 0)
                continue; // pickups: drums only
            // With two bars to a chord and four chords, bar 5 gives 5 / 2 = 2, the third chord.
            // The index needs bar to be at least 0, which the check for pickups just above
            // ensures.
            const auto chordDegree = progression[(size_t) ((bar / barsPerChord) % (int) progression.size())];
            const auto pcs = chordPitchClasses (d, chordDegree, harmonicDominant, sevenths);

            // Bass: the chord's root, in a style per song, denser with more energy.
            if (section->kind == Section::Kind::music || energy < 0.5)
            {
                // Folds the root into MIDI notes 33 to 44: pitch class 8 stays at 44, while pitch
                // class 9 would be 45 and drops to 33.
                int root = 36 + pcs[0];
                if (root > 44)
                    root -= 12;
                auto addBass = [&] (double start, double seconds, int note, double velocity)
                {
                    Tone tone;
                    tone.frequency = synthesis::midiToHz (note);
                    tone.partials = bassShape;
                    tone.attack = 0.004;
                    tone.decay = 0.25 + 0.3 * (d.bassTimbre % 2);
                    tone.sustain = 0.4;
                    tone.release = std::min (0.03, seconds * 0.3);
                    tone.gain = 0.22 * bassGain * velocity;
                    synthesis::addTone (out.left, out.right, toSample (start), toSample (seconds), tone, sr);
                };
                // Low energy overrides the song's bass style with one note per bar. It lasts 95 %
                // of the bar, leaving a gap before the next.
                if (energy < 0.35 || bassStyle == 0)
                {
                    if (beatInBar == 0)
                        addBass (beat.seconds, interval * d.beatsPerBar * 0.95, root, 1.0);
                }
                else if (bassStyle == 1)
                    addBass (beat.seconds, interval * 0.9, beatInBar == d.beatsPerBar - 1 && energy > 0.6 ? root + 12 : root, 1.0);
                else
                {
                    // The two notes follow the swung eighths, so their lengths differ when the
                    // song swings.
                    addBass (steps[0], (steps[2] - steps[0]) * 0.9, root, 1.0);
                    addBass (steps[2], (beat.seconds + interval - steps[2]) * 0.9, energy >= 0.7 ? root + 12 : root, 0.7);
                }
            }

            // Chords: a voicing per chord change, held over the bar or struck on each beat.
            const bool sustained = d.chordTimbre == 0 || d.chordTimbre == 2 || d.chordTimbre == 4;
            if (beatInBar == 0 || ! sustained)
            {
                // A voicing is chosen on the first beat of a chord and reused by the beats after
                // it. The second test below covers a song that has no voicing yet when its first
                // chord sounds.
                const bool newChord = beatInBar == 0 && bar % barsPerChord == 0;
                if (newChord || previousVoicing.empty())
                {
                    // An inversion: the lowest chord tone above a per-chord floor, the rest stacked.
                    Random voicingRandom ((uint64_t) bar * 131ull + d.seed * 17ull + 5ull);
                    const int floorNote = 52 + voicingRandom.integer (8);
                    const int inversion = voicingRandom.integer ((int) pcs.size());
                    previousVoicing.clear();
                    // Finds the lowest note at or above the floor with the wanted pitch class. The
                    // added 12 is needed because the remainder of a negative number is negative in
                    // C++: for floor 55 and pitch class 0 it is -7, which becomes 5 and gives note
                    // 60.
                    int note = floorNote + ((pcs[(size_t) inversion] - floorNote) % 12 + 12) % 12;
                    for (size_t k = 0; k < pcs.size(); ++k)
                    {
                        // Continues through the chord tones from the inversion's first and climbs
                        // to the next match each time. For C major, floor 55 and inversion 1 this
                        // gives 64, 67 and 72.
                        const int pc = pcs[(inversion + k) % pcs.size()];
                        while ((note % 12 + 12) % 12 != pc)
                            ++note;
                        previousVoicing.push_back (note);
                        ++note;
                    }
                    // The stacked tones span less than an octave, so the doubled lowest note
                    // always ends up on top and the list stays in rising order.
                    if (voicingRandom.chance (0.4))
                        previousVoicing.push_back (previousVoicing.front() + 12);
                }
                // A held chord lasts one bar, or two when it begins a two-bar chord: at a steady
                // 120 BPM in 4/4 that is 2 or 4 seconds.
                const double seconds = sustained ? interval * d.beatsPerBar * (barsPerChord == 2 && bar % 2 == 0 ? 2.0 : 1.0)
                                                 : interval * 0.9;
                // This ends the whole beat, not only the chord, so anything that has to run on
                // every beat must stand before this block.
                if (sustained && beatInBar == 0 && barsPerChord == 2 && bar % 2 == 1)
                    continue; // the held chord still sounds
                // Dividing by the square root of the note count, relative to a triad, keeps fuller
                // voicings at a similar loudness; five notes are each scaled by about 0.77.
                const double gain = 0.07 * chordGain * (0.6 + 0.6 * energy) / std::sqrt ((double) previousVoicing.size() / 3.0);
                for (size_t k = 0; k < previousVoicing.size(); ++k)
                {
                    auto tone = chordTone (d.chordTimbre, synthesis::midiToHz (previousVoicing[k]), seconds);
                    tone.gain = gain;
                    // Spreads the notes from -0.4 for the lowest to 0.4 for the highest. The lower
                    // limit of 1 avoids a division by zero for a single note.
                    tone.pan = -0.4 + 0.8 * (double) k / (double) std::max<size_t> (1, previousVoicing.size() - 1);
                    synthesis::addTone (out.left, out.right, toSample (beat.seconds), toSample (seconds), tone, sr);
                }
            }
        }
    }

    /** Adds a hit: the tonic triad in four octaves, each tone with a few bright partials,
        scaled so that the hit alone peaks at its drive. */
    void addHit (const SongDescription& d, const Hit& hit, std::vector<float>& left, std::vector<float>& right)
    {
        const auto start = toSample (hit.seconds);
        const auto length = toSample (hit.lengthSeconds);
        if (length <= 0)
            return;
        // The hit is built in buffers of its own so that its peak can be measured without the song
        // beneath it.
        std::vector<float> hitLeft ((size_t) length, 0.0f), hitRight ((size_t) length, 0.0f);
        const std::array<int, 3> triad { 0, d.isMinor ? 3 : 4, 7 };
        // Uses the same folding as the bass line, so the lowest tone of the hit is the tonic in
        // the bass's register.
        int root = 36 + d.tonicPitchClass; // the bass's octave
        if (root > 44)
            root -= 12;
        int voice = 0;
        for (int octave = 0; octave < 4; ++octave)
            for (const int interval : triad)
            {
                Tone tone;
                tone.frequency = synthesis::midiToHz (root + 12 * octave + interval);
                tone.partials = { 1.0f, 0.5f, 0.33f, 0.25f, 0.2f };
                tone.attack = 0.003;
                tone.decay = 0.5;
                tone.sustain = 0.6;
                tone.release = std::min (0.08, 0.3 * hit.lengthSeconds);
                // The level here is arbitrary, since the finished hit is rescaled by its measured
                // peak.
                tone.gain = 1.0;
                // With three tones per octave the pan repeats exactly: roots left, thirds centre,
                // fifths right.
                tone.pan = -0.5 + (double) (voice++ % 3) * 0.5;
                synthesis::addTone (hitLeft, hitRight, 0, length, tone, sr);
            }
        float peak = 0.0f;
        for (size_t i = 0; i < hitLeft.size(); ++i)
            peak = std::max ({ peak, std::abs (hitLeft[i]), std::abs (hitRight[i]) });
        // A hit without sound has no peak to scale by, and dividing by it would fill the song with
        // invalid values.
        if (! (peak > 0.0f))
            return;
        const float gain = hit.drive / peak;
        // A hit starting before the song loses its first -start samples, and one running past the
        // end is cut there. The gain still comes from the peak of the whole hit.
        for (int64_t i = std::max<int64_t> (0, -start); i < length && start + i < (int64_t) left.size(); ++i)
        {
            left[(size_t) (start + i)] += gain * hitLeft[(size_t) i];
            right[(size_t) (start + i)] += gain * hitRight[(size_t) i];
        }
    }

    /** Zeroes the silences, fading the music out over the 10 ms before each and in over the
        10 ms after, so a silence is digital silence and its edges do not click. */
    void applySilences (const std::vector<TimeSpan>& silences, std::vector<float>& left, std::vector<float>& right)
    {
        const auto fade = toSample (0.01);
        const auto size = (int64_t) left.size();
        for (const auto& silence : silences)
        {
            // Clamping keeps the fills inside the buffers when a silence reaches past the song's
            // end.
            const auto start = std::clamp<int64_t> (toSample (silence.start), 0, size);
            const auto end = std::clamp<int64_t> (toSample (silence.end), 0, size);
            for (int64_t i = std::max<int64_t> (0, start - fade); i < start; ++i)
            {
                // Falls from 1 at the first faded sample to 1 / fade at the last one before the
                // silence; the fade-in further down starts at 0 and mirrors it.
                const auto g = static_cast<float> (start - i) / static_cast<float> (fade);
                left[(size_t) i] *= g;
                right[(size_t) i] *= g;
            }
            std::fill (left.begin() + start, left.begin() + end, 0.0f);
            std::fill (right.begin() + start, right.begin() + end, 0.0f);
            for (int64_t i = end; i < std::min (size, end + fade); ++i)
            {
                const auto g = static_cast<float> (i - end) / static_cast<float> (fade);
                left[(size_t) i] *= g;
                right[(size_t) i] *= g;
            }
        }
    }
} // namespace

//==============================================================================
SeedRange seedRange (SeedSet set)
{
    // Each pair is a first seed and a count: validation covers 1,000,000 to 1,099,999. The ranges
    // must not overlap, because seedSetOf returns the first that matches and the held-out songs
    // must stay apart from training.
    switch (set)
    {
        case SeedSet::training: return { 0, 1'000'000 };
        case SeedSet::validation: return { 1'000'000, 100'000 };
        case SeedSet::heldOutInDistribution: return { 2'000'000, 100'000 };
        case SeedSet::heldOutOutOfPattern: return { 3'000'000, 100'000 };
    }
    throw std::invalid_argument ("unknown seed set");
}

SeedSet seedSetOf (uint64_t seed)
{
    // Seeds in the gaps between ranges, such as 1,500,000, belong to no set and throw, so
    // describeSong cannot make a song from them.
    for (auto set : { SeedSet::training, SeedSet::validation, SeedSet::heldOutInDistribution, SeedSet::heldOutOutOfPattern })
        if (seedRange (set).contains (seed))
            return set;
    throw std::invalid_argument ("seed " + std::to_string (seed) + " lies in no seed range");
}

std::string keyNameOf (int tonicPitchClass, bool isMinor)
{
    // The double modulo accepts any integer: -1 becomes 11 and is named "B".
    return std::string (pitchNames[((tonicPitchClass % 12) + 12) % 12]) + (isMinor ? "m" : "");
}

std::vector<float> Song::monoMix() const
{
    std::vector<float> mono (left.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = (left[i] + right[i]) * 0.5f;
    return mono;
}

SongDescription describeSong (int version, uint64_t seed)
{
    // Refuses other versions, because a description drawn under different rules would give another
    // song for the same seed.
    if (version != musicGeneratorVersion)
        throw std::invalid_argument ("music generator version " + std::to_string (version) + " is not "
                                     + std::to_string (musicGeneratorVersion));
    // Comes first because the set decides which pools the song may use, and because a seed outside
    // every range is refused here.
    const auto set = seedSetOf (seed);
    Random random (seed * 0x2545f4914f6cdd1dull + 0x9e37ull);

    SongDescription d;
    d.version = version;
    d.seed = seed;
    d.outOfPattern = set == SeedSet::heldOutOutOfPattern;

    d.durationSeconds = random.chance (0.2) ? random.uniform (4.0, 30.0) : random.uniform (30.0, 240.0);
    d.beatsPerBar = random.chance (0.3) ? 3 : 4;
    // Drawn evenly over tempo ratios and not over BPM, so 60 to about 110 is as likely as 110 to
    // 200.
    d.startBpm = random.logUniform (minimumBpm, maximumBpm);
    d.firstBeatSeconds = random.uniform (0.0, 1.5);
    d.pickupBeats = random.chance (0.25) ? random.integer (1, d.beatsPerBar - 1) : 0;
    d.swing = random.chance (0.25) ? random.uniform (0.58, 0.68) : 0.5;
    if (random.chance (0.25))
    {
        // A change of 3 to 12 % over the song, turned back where it would leave 60 ... 200 BPM.
        const double minutes = std::max (d.durationSeconds - d.firstBeatSeconds, 1.0) / 60.0;
        double total = random.uniform (std::log (1.03), std::log (1.12)) * (random.chance (0.5) ? 1.0 : -1.0);
        // The tempo the song would reach at its end. From 190 BPM a rise of 10 % would end at 209,
        // so it is turned into a fall to about 173.
        const double end = d.startBpm * std::exp (total);
        if (end > maximumBpm || end < minimumBpm)
            total = -total;
        // Spreading the total over the minutes after the first beat lets bpmAt reach the whole
        // change at the end of the song.
        d.logDriftPerMinute = total / minutes;
    }
    d.tonicPitchClass = random.integer (12);
    d.isMinor = random.chance (0.5);

    Random pools = random.fork (2);
    // An out-of-pattern song takes all five choices from the held-out parts of the pools, so
    // nothing here is shared with training songs.
    d.drumPattern = d.outOfPattern ? pools.integer (inPatterns, allPatterns - 1) : pools.integer (inPatterns);
    d.kit = d.outOfPattern ? pools.integer (inKits, allKits - 1) : pools.integer (inKits);
    d.bassTimbre = d.outOfPattern ? pools.integer (inBassTimbres, allBassTimbres - 1) : pools.integer (inBassTimbres);
    d.chordTimbre = d.outOfPattern ? pools.integer (inChordTimbres, allChordTimbres - 1) : pools.integer (inChordTimbres);
    d.progression = d.outOfPattern ? pools.integer (inProgressions, (int) progressions().size() - 1) : pools.integer (inProgressions);

    Random mix = random.fork (3);
    // The peak level the music is scaled to before noise and hits are added.
    d.level = (float) mix.uniform (0.2, 0.98);
    d.noiseLevel = mix.chance (0.4) ? 0.0f : (float) mix.logUniform (1e-4, 1e-2);
    d.roomAmount = mix.chance (0.3) ? 0.0f : (float) mix.uniform (0.05, 0.5);

    // Sections of 4 to 16 bars on the downbeats; the lead-in and pickups belong to the first.
    Random form = random.fork (4);
    // The grid needs duration, metre, tempo, drift, first beat and pickup, so all of these must be
    // set before this point.
    std::vector<double> downbeats;
    for (const auto& beat : gridBeats (d))
        if (beat.barPosition == 1)
            downbeats.push_back (beat.seconds);
    const bool shortSong = d.durationSeconds < 30.0;
    // Index of the downbeat where the next section begins. The first section starts at 0.0 and not
    // at its downbeat: at a steady 120 BPM in 4/4 with the first downbeat at 1 s, eight bars end
    // it at 17 s.
    size_t bar = 0;
    double start = 0.0;
    while (start < d.durationSeconds)
    {
        Section section;
        section.span.start = start;
        const bool first = d.sections.empty();
        // Eight stands twice, so half of the sections are drawn with that length.
        const std::array<size_t, 4> lengths { 4, 8, 8, 16 };
        size_t bars = lengths[(size_t) form.integer (4)];
        const double roll = form.uniform();
        // The first section is always music, which gives back() below an element to look at. Short
        // songs get no silences; a roll under 0.08 makes a breakdown there instead.
        if (! first && ! shortSong && roll < 0.08)
        {
            section.kind = Section::Kind::silence;
            bars = 1;
            section.energy = 0.0f;
        }
        else if (! first && roll < 0.22)
        {
            section.kind = Section::Kind::breakdown;
            section.energy = (float) form.uniform (0.15, 0.5);
        }
        else
        {
            const std::array<float, 3> levels { 0.25f, 0.55f, 0.85f };
            section.energy = first && form.chance (0.5) ? 0.25f : levels[(size_t) form.integer (3)];
            section.energy = std::clamp (section.energy + (float) form.uniform (-0.1, 0.1), 0.1f, 1.0f);
        }
        bar += bars;
        // Past the last downbeat the section takes the rest of the song, which also ends the loop.
        section.span.end = bar < downbeats.size() ? downbeats[bar] : d.durationSeconds;
        // Prevents two silences in a row. The section turned into a breakdown keeps its single bar
        // and its energy of 0.
        if (section.kind == Section::Kind::silence && d.sections.back().kind == Section::Kind::silence)
            section.kind = Section::Kind::breakdown;
        d.sections.push_back (section);
        start = section.span.end;
    }
    // The last section gets no fill, as nothing follows for it to lead into. A number is drawn
    // only for music sections.
    for (size_t i = 0; i + 1 < d.sections.size(); ++i)
        d.sections[i].endsWithFill = d.sections[i].kind == Section::Kind::music && form.chance (0.4);
    // A song never ends in a silence.
    if (d.sections.back().kind == Section::Kind::silence)
        d.sections.back().kind = Section::Kind::breakdown, d.sections.back().energy = 0.3f;
    return d;
}

Annotation annotate (const SongDescription& d)
{
    Annotation a;
    a.beatsPerBar = d.beatsPerBar;
    a.sections = clippedSections (d);
    // Silences are collected from the clipped sections, so none reaches past the song's end, and
    // before the beats, which are tested against them below.
    for (const auto& section : a.sections)
        if (section.kind == Section::Kind::silence)
            a.silences.push_back (section.span);
    a.beats = gridBeats (d);
    // A beat on a silence's start is muted, while the one on its end, normally the downbeat where
    // the music returns, stays audible.
    for (auto& beat : a.beats)
        for (const auto& silence : a.silences)
            if (beat.seconds >= silence.start && beat.seconds < silence.end)
                beat.audible = false;
    a.tonicPitchClass = d.tonicPitchClass;
    a.isMinor = d.isMinor;
    a.keyName = keyNameOf (d.tonicPitchClass, d.isMinor);
    a.drifting = d.logDriftPerMinute != 0.0;
    // Comparing exactly is sound because describeSong assigns the literal 0.5 to songs without
    // swing.
    a.swung = d.swing != 0.5;
    return a;
}

Song render (const SongDescription& description)
{
    if (description.beatsPerBar != 3 && description.beatsPerBar != 4)
        throw std::invalid_argument ("a song has 3 or 4 beats a bar");
    // Written as a negated comparison so that NaN is refused too. A tempo of 0 would make the beat
    // interval infinite.
    if (! (description.durationSeconds > 0.0) || ! (description.startBpm > 0.0))
        throw std::invalid_argument ("a song needs a positive duration and tempo");

    Song song;
    song.description = description;
    // Must precede the audio: both render modes place their sounds from these beats, and the
    // silences are cut from the same annotation.
    song.annotation = annotate (description);
    const auto length = (size_t) toSample (description.durationSeconds);
    Buffers out { std::vector<float> (length, 0.0f), std::vector<float> (length, 0.0f) };

    if (description.mode == RenderMode::click)
        renderClicks (song.annotation, out);
    else
    {
        renderMusic (description, song.annotation, out);
        // A stronger room is also a larger one: an amount of 0.5 stretches the combs by 1.25.
        addRoom (out.left, out.right, description.roomAmount, 1.0 + 0.5 * description.roomAmount);

        float peak = 0.0f;
        for (size_t i = 0; i < length; ++i)
            peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
        // Scales the music with its room to the described peak. Noise and hits come later, so they
        // are not counted in that peak. An entirely silent rendering gets a gain of 0 instead of a
        // division by zero.
        const float gain = peak > 0.0f ? description.level / peak : 0.0f;
        Noise noise ((uint32_t) (description.seed * 2654435761ull) + 1u);
        // Memory of two low-pass filters, one per channel. Each channel takes its own noise
        // values, so the floor is not the same on both sides.
        double pinkLeft = 0.0, pinkRight = 0.0;
        for (size_t i = 0; i < length; ++i)
        {
            // Mostly low noise, like a recording's floor, with a little white on top.
            pinkLeft = 0.98 * pinkLeft + 0.02 * noise.next() * 7.0;
            pinkRight = 0.98 * pinkRight + 0.02 * noise.next() * 7.0;
            out.left[i] = out.left[i] * gain + description.noiseLevel * (float) (pinkLeft + 0.3 * noise.next());
            out.right[i] = out.right[i] * gain + description.noiseLevel * (float) (pinkRight + 0.3 * noise.next());
        }
        // Added after the scaling, so a hit keeps its own drive whatever the song's level; where
        // it pushes the sum beyond 1, the clamp at the end flattens it.
        for (const auto& hit : description.hits)
            addHit (description, hit, out.left, out.right);
        // Has to follow the room, the noise and the hits, since any of them added later would put
        // sound back into the silences.
        applySilences (song.annotation.silences, out.left, out.right);
        for (size_t i = 0; i < length; ++i)
        {
            out.left[i] = std::clamp (out.left[i], -1.0f, 1.0f);
            out.right[i] = std::clamp (out.right[i], -1.0f, 1.0f);
        }
    }
    song.left = std::move (out.left);
    song.right = std::move (out.right);
    return song;
}

Song render (int version, uint64_t seed, RenderMode mode)
{
    // The mode is set after all draws, so the click and music renderings of one seed share the
    // same beats and sections.
    auto description = describeSong (version, seed);
    description.mode = mode;
    return render (description);
}

mir::Matrix networkFeatures (const Song& song, mir::PreprocessingChain& chain)
{
    const auto mono = song.monoMix();
    // A false result is turned into an exception, so a caller cannot go on with features left from
    // an earlier song.
    if (! chain.process (mono.data(), mono.size()))
        throw std::runtime_error ("the feature chain has no filterbank bands");
    // Returns the matrix by value, which leaves the caller's copy independent of the chain when it
    // processes the next song.
    return chain.results.networkInput;
}

FrameTargets frameTargets (const Annotation& annotation, int64_t frames)
{
    // Classes start at 0 (no beat), counted at 1 (the frame takes part). A negative frame count
    // gives empty lists.
    FrameTargets targets { std::vector<uint8_t> ((size_t) std::max<int64_t> (frames, 0), 0),
                           std::vector<uint8_t> ((size_t) std::max<int64_t> (frames, 0), 1) };
    for (const auto& beat : annotation.beats)
    {
        // Uses 100 frames a second and the nearest frame: a beat at 1.234 s marks frame 123, with
        // class 2 for a downbeat and 1 for any other beat. Beats in silences or outside the frames
        // leave no mark.
        const auto frame = (int64_t) std::llround (beat.seconds * 100.0);
        if (beat.audible && frame >= 0 && frame < frames)
            targets.classes[(size_t) frame] = beat.barPosition == 1 ? 2 : 1;
    }
    // Frames inside a silence are excluded from counting: from 2.0 to 4.0 s these are frames 200
    // to 399.
    for (const auto& silence : annotation.silences)
        for (auto f = std::max<int64_t> (0, std::llround (silence.start * 100.0)); f < std::min (frames, (int64_t) std::llround (silence.end * 100.0)); ++f)
            targets.counted[(size_t) f] = 0;
    return targets;
}
} // namespace kelvo::tools::analysis_data
