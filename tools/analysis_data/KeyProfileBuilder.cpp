/*
 * Builds the two 12 x 72 template matrices a key detector compares songs with, one for major keys
 * and one for minor. Seeded audio is made for each of 24 keys, run through the detector's own
 * analysis, and averaged into one flattened row per key. The command measures the finished
 * matrices on held-out sets and installs them through a staging folder if they pass, then records
 * how they were made. Work is spread over threads, but each piece depends on its seed alone and
 * results are summed in a fixed order.
 */
#include "tools/analysis_data/KeyProfileBuilder.h"

#include "engine/core/DataFolders.h"
#include "engine/mir/Chromagram.h"
#include "engine/mir/Npy.h"
#include "tools/analysis_data/FactorySongPlans.h"
#include "tools/analysis_data/KeyEvaluation.h"
#include "tools/analysis_data/MusicGenerator.h"
#include "tools/analysis_data/RecordingLikeMaterial.h"
#include "tools/analysis_data/Synthesis.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kelvo::tools::analysis_data
{
using synthesis::Random;
using synthesis::Tone;

namespace
{
    constexpr double sr = 44100.0;
    // In each matrix a row is a tonic counted up from A and a column is a tone. Where major and
    // minor share one sequence, key k = 2 * row + (minor ? 1 : 0), so row 3 minor is key 7, C
    // minor.
    constexpr int rows = mir::KeyDetection::numTemplateRows;
    constexpr int tones = mir::Chromagram::numTones;
    // Index 0 is major and index 1 minor, the same order as the `m` loops and the `matrices` array
    // in installKeyProfiles. Swapping the names would swap the modes on disk.
    const char* const fileNames[2] { "coefmaj.kvd", "coefmin.kvd" };

    // Rounds to the nearest sample instead of cutting off, so 0.5 s is 22050.
    int64_t toSample (double seconds) { return (int64_t) std::llround (seconds * sr); }

    /** A detector whose templates are never used: only its song profile is read. */
    mir::KeyDetection profilingDetector()
    {
        // The constructor needs two matrices of the right shape; the values have no bearing on the
        // song profile that callers read.
        const mir::KeyDetection::Templates ones = mir::KeyDetection::Templates::Ones (rows, tones);
        return mir::KeyDetection (ones, ones);
    }

    /** Degrees 0 … 6 and their weights for the next chord of a piece. */
    int nextDegree (Random& random)
    {
        // The weights add up to 1. The roll is used up weight by weight: 0.3 leaves 0.03 after
        // degree 0 and falls below zero at degree 1, so degree 1 is returned.
        static constexpr std::array<double, 7> weights { 0.27, 0.09, 0.06, 0.18, 0.2, 0.14, 0.06 };
        double roll = random.uniform();
        for (int d = 0; d < 7; ++d)
        {
            roll -= weights[(size_t) d];
            if (roll < 0.0)
                return d;
        }
        // Reached only if rounding leaves a roll close to 1 just above zero after all seven
        // subtractions; the tonic is then the answer.
        return 0;
    }

    // Scales a profile to Euclidean length 1, so that a loud piece weighs no more than a quiet one
    // in a key's mean: {3, 4} becomes {0.6, 0.8}. An all-zero profile comes back unchanged instead
    // of being divided by zero.
    std::vector<double> unitLength (std::vector<double> v)
    {
        double squares = 0.0;
        for (double x : v)
            squares += x * x;
        if (squares > 0.0)
            for (auto& x : v)
                x /= std::sqrt (squares);
        return v;
    }

    /** Runs `work (piece, detector)` for pieces 0 … count − 1 on `threads` threads, each with a
        detector of its own. */
    template <typename Work>
    void forEachPiece (int count, int threads, Work&& work)
    {
        // The shared counter hands out each index once, so a thread that finishes a short piece
        // simply takes the next one. `work` runs on several threads at the same time and in no
        // fixed order; it should write only to places that belong to its own piece.
        std::atomic<int> next { 0 };
        auto worker = [&]
        {
            // A detector holds the song profile of its last run, so sharing one between threads
            // would mix up pieces.
            auto detector = profilingDetector();
            for (int piece = next++; piece < count; piece = next++)
                work (piece, detector);
        };
        std::vector<std::thread> pool;
        // Counting starts at 1 because the calling thread is a worker too. A thread count of 0 or
        // less is clamped to 1, which starts no extra thread and does all the work in the call
        // below.
        for (int t = 1; t < std::clamp (threads, 1, 64); ++t)
            pool.emplace_back (worker);
        worker();
        for (auto& thread : pool)
            thread.join();
    }

    // Expects 24 rows in key order, major before minor for each tonic: matrix row 5 comes from
    // entry 10 for major and entry 11 for minor.
    KeyProfiles profilesFromRows (const std::vector<std::vector<double>>& templateRows)
    {
        KeyProfiles profiles { mir::KeyDetection::Templates (rows, tones), mir::KeyDetection::Templates (rows, tones) };
        for (int m = 0; m < 2; ++m)
            for (int r = 0; r < rows; ++r)
                for (int j = 0; j < tones; ++j)
                    (m == 0 ? profiles.major : profiles.minor) (r, j) = templateRows[(size_t) (2 * r + m)][(size_t) j];
        return profiles;
    }

    /** The template of one key from its pieces' profiles, summed in piece order, divided by
        its own two-octave moving mean: what is left is the key's pattern of tones, with no
        register of its own, so that no key wins a song by its tone colour alone. */
    std::vector<double> templateOf (const std::vector<std::vector<double>>& pieceProfiles, size_t first, size_t count)
    {
        // Floating-point sums depend on their order. Adding up the stored profiles by index, and
        // not as the threads finish, is what gives the same bytes for any thread count.
        std::vector<double> mean ((size_t) tones, 0.0);
        for (size_t p = first; p < first + count; ++p)
            for (size_t j = 0; j < mean.size(); ++j)
                mean[j] += pieceProfiles[p][j] / (double) count;

        // Each window holds 24 neighbouring tones, every pitch class twice.
        constexpr int window = 24;
        std::vector<double> flat (mean.size());
        for (int j = 0; j < tones; ++j)
        {
            // Near the ends the window stops moving instead of shrinking. With 72 tones, j = 40
            // averages tones 28 to 51, while j = 0 to 12 all use 0 to 23 and j = 60 to 71 all use
            // 48 to 71. A shorter window would count some pitch classes more often than others and
            // tilt the envelope.
            const int start = std::clamp (j - window / 2, 0, tones - window);
            double envelope = 0.0;
            for (int k = start; k < start + window; ++k)
                envelope += mean[(size_t) k] / window;
            // A tone as strong as its surroundings gets 1 and one twice as strong gets 2. Where
            // the whole window is silent the result is 0, which avoids dividing by zero.
            flat[(size_t) j] = envelope > 0.0 ? mean[(size_t) j] / envelope : 0.0;
        }

        // The average is taken before anything is added, so each tone of the row is raised by the
        // same amount. The 1e-9 matters when the row is all zeros: 2 % of its average would still
        // be 0, and installKeyProfiles turns down values that are not above 0.
        double average = 0.0;
        for (double x : flat)
            average += x / (double) tones;
        // The floor keeps every weight above 0 without moving the peaks.
        for (auto& x : flat)
            x += 0.02 * average + 1e-9;
        return flat;
    }

    // Puts the full path in front of the reason, since keyProfilesCommand prints nothing but the
    // exception's text.
    [[noreturn]] void fail (const juce::File& file, const std::string& reason)
    {
        throw std::runtime_error (file.getFullPathName().toStdString() + ": " + reason);
    }
} // namespace

// Gives each key a block of `piecesPerKey` consecutive seeds, so no two pieces with the same base
// share one. With 20 pieces per key, row 3 minor, piece 4 is offset 7 * 20 + 4 = 144. Songs count
// from one base and the other kinds from another, yet the offset still uses the piece's full
// number. Changing `piecesPerKey` therefore moves the seeds of every key but the first.
uint64_t pieceSeed (const KeyProfileSettings& settings, int row, bool minor, int piece)
{
    const auto first = piece < settings.songPiecesPerKey ? settings.songFirstSeed : settings.firstSeed;
    return first + (uint64_t) ((2 * row + (minor ? 1 : 0)) * settings.piecesPerKey + piece);
}

std::vector<float> pieceAudio (const KeyProfileSettings& settings, int row, bool minor, int piece)
{
    // Row 0 is A, pitch class 9; row 3 wraps round to C, pitch class 0.
    const int tonic = (9 + row) % 12;
    const auto seed = pieceSeed (settings, row, minor, piece);
    // The kinds lie one after another in the piece numbers: songs, then recording-like pieces,
    // then harmonic material. Testing from the last kind backwards lets each test be a single
    // comparison.
    if (piece >= settings.songPiecesPerKey + settings.recordingPiecesPerKey)
        return keyMaterial (tonic, minor, seed, settings.pieceSeconds);
    if (piece >= settings.songPiecesPerKey)
        return recordingLikeMaterial (tonic, minor, seed, settings.recordingSeconds);
    // The seed draws the whole song, and then its key is overwritten. Tempo, parts and the rest of
    // the plan stay as drawn, while the audio comes out in the key being trained. The length can
    // be shortened here but not extended.
    auto plan = describeSong (musicGeneratorVersion, seed);
    plan.tonicPitchClass = tonic;
    plan.isMinor = minor;
    plan.durationSeconds = std::min (plan.durationSeconds, settings.songSeconds);
    return render (plan).monoMix();
}

// Renders chords, bass, runs and drums in one key from a single random stream. Each draw moves the
// stream on, so adding, removing or reordering one changes everything drawn after it, and with it
// the templates built from this material.
std::vector<float> keyMaterial (int tonicPitchClass, bool minor, uint64_t seed, double seconds)
{
    Random random (seed * 0x9e3779b97f4a7c15ull + 0x4b45ull);
    static constexpr std::array<int, 7> majorScale { 0, 2, 4, 5, 7, 9, 11 }, minorScale { 0, 2, 3, 5, 7, 8, 10 };
    // A major piece stops at `minor` and draws nothing, so the same seed leads to a different
    // stream in major and in minor. Harmonic minor raises the seventh degree: in A it becomes G
    // sharp instead of G, which makes the chord on degree 4 a major one.
    const bool harmonic = minor && random.chance (0.5);
    auto pitchClassOf = [&] (int degree)
    {
        // Degrees may lie outside 0 to 6, as when thirds are stacked or runs climb through
        // octaves; the double modulo maps negative ones correctly too.
        const int step = ((degree % 7) + 7) % 7;
        int pc = (minor ? minorScale : majorScale)[(size_t) step];
        if (harmonic && step == 6)
            pc = 11;
        return (tonicPitchClass + pc) % 12;
    };
    // The lowest MIDI note at or above `floorNote` with the given pitch class: floor 48 and pitch
    // class 7 give 55. A floor that already has the pitch class is returned as it is.
    auto noteAbove = [] (int floorNote, int pc) { return floorNote + ((pc - floorNote) % 12 + 12) % 12; };

    const auto length = (size_t) toSample (seconds);
    std::vector<float> left (length, 0.0f), right (length, 0.0f);
    const double beat = 60.0 / random.uniform (70.0, 150.0);
    const int beatsPerBar = random.chance (0.3) ? 3 : 4;
    const double bar = beat * beatsPerBar;
    // Rounded up so that the bars cover the whole length: at 120 beats per minute in four, a bar
    // lasts 2 s and an 11 s piece gets 6 bars.
    const int bars = std::max (1, (int) std::ceil (seconds / bar));

    // Timbres of this piece: partial roll-off and envelope for chords, bass and runs.
    auto makeTimbre = [&random] (int maxPartials)
    {
        std::vector<float> partials;
        // Partial k has strength k to the power of minus the roll-off, so a roll-off of 1 gives 1,
        // 0.5, 0.33 and so on. About one partial in five is cut to 0.3 of that, which makes the
        // spectra uneven, and the fundamental is not exempt.
        const double rollOff = random.uniform (0.6, 2.2);
        const int count = random.integer (1, maxPartials);
        for (int k = 1; k <= count; ++k)
            partials.push_back ((float) std::pow ((double) k, -rollOff) * (random.chance (0.2) ? 0.3f : 1.0f));
        return partials;
    };
    // Drawn once and kept for the whole piece, in the order chords, bass, runs.
    const auto chordPartials = makeTimbre (8), bassPartials = makeTimbre (6), runPartials = makeTimbre (5);
    const bool plucked = random.chance (0.5);
    const bool sevenths = random.chance (0.3);
    const bool struck = random.chance (0.4); // chords on every beat rather than held
    const int bassStyle = random.integer (3);
    const bool runs = random.chance (0.7);
    const double chordGain = random.uniform (0.04, 0.1), bassGain = random.uniform (0.08, 0.2), runGain = random.uniform (0.04, 0.1);

    int degree = 0;
    for (int b = 0; b < bars; ++b)
    {
        // Start on the tonic, end on a cadence (dominant, tonic).
        degree = b == 0 || b == bars - 1 ? 0 : (b == bars - 2 ? 4 : nextDegree (random));
        const double start = b * bar;
        std::vector<int> pcs;
        // Every other scale step makes stacked thirds: degree 4 gives steps 4, 6 and 8, and a
        // seventh chord adds step 10.
        for (int k = 0; k < (sevenths ? 4 : 3); ++k)
            pcs.push_back (pitchClassOf (degree + 2 * k));

        // A voicing: an inversion stacked upwards from a floor, maybe with the bottom doubled.
        const int inversion = random.integer ((int) pcs.size());
        // Sets the lowest chord tone. For C major with inversion 1 and a floor of 50 this is E,
        // 52; the loop then stacks G at 55 and C at 60.
        int note = noteAbove (48 + random.integer (14), pcs[(size_t) inversion]);
        std::vector<int> voicing;
        for (size_t k = 0; k < pcs.size(); ++k)
        {
            note = noteAbove (note, pcs[(inversion + k) % pcs.size()]);
            // The increment after storing makes the next search start one semitone higher, so the
            // voicing keeps rising and no note repeats.
            voicing.push_back (note++);
        }
        // The stacked tones span less than an octave, so the doubled bottom note lands on top of
        // the voicing.
        if (random.chance (0.4))
            voicing.push_back (voicing.front() + 12);

        for (int hit = 0; hit < (struck ? beatsPerBar : 1); ++hit)
        {
            // Struck chords sound for 0.9 of a beat, which leaves a short gap before the next
            // stroke; a held chord starts once and fills 0.98 of the bar.
            const double at = start + hit * (struck ? beat : 0.0);
            const double held = struck ? beat * 0.9 : bar * 0.98;
            for (size_t k = 0; k < voicing.size(); ++k)
            {
                Tone tone;
                tone.frequency = synthesis::midiToHz (voicing[k]);
                tone.partials = chordPartials;
                tone.attack = plucked ? 0.003 : 0.05;
                tone.decay = plucked ? 0.6 : 2.0;
                tone.sustain = plucked ? 0.05 : 0.7;
                tone.release = 0.04;
                tone.gain = chordGain;
                // Spreads the voices from the left towards the right, lowest first: three notes
                // sit at -0.5, -0.17 and 0.17.
                tone.pan = -0.5 + (double) k / (double) voicing.size();
                synthesis::addTone (left, right, toSample (at), toSample (held), tone, sr);
            }
        }

        // The bass line: roots held, roots on each beat, or walking through the chord and scale.
        const int root = noteAbove (28 + random.integer (8), pcs[0]);
        for (int i = 0; i < (bassStyle == 0 ? 1 : beatsPerBar); ++i)
        {
            int bassNote = root;
            // A walking bass in four plays root, third, fifth and then the scale step above the
            // root; in three the fifth is left out. Searching upwards from the root keeps the line
            // within one octave.
            if (bassStyle == 2 && i > 0)
                bassNote = noteAbove (root, i == beatsPerBar - 1 ? pitchClassOf (degree + 1) : pcs[(size_t) (i % 3)]);
            Tone tone;
            tone.frequency = synthesis::midiToHz (bassNote);
            tone.partials = bassPartials;
            tone.attack = 0.005;
            tone.decay = 0.4;
            tone.sustain = 0.5;
            tone.release = 0.03;
            tone.gain = bassGain;
            const double held = bassStyle == 0 ? bar * 0.95 : beat * 0.9;
            synthesis::addTone (left, right, toSample (start + i * beat), toSample (held), tone, sr);
        }

        // Scale runs in eighths: a walk over the scale, chord tones on the beats.
        if (runs)
        {
            // Runs are counted in scale steps, seven to the octave, so moving by 1 stays in the
            // scale and step / 7 is the octave. Step 35 is the tonic that begins octave 5.
            int step = 7 * 5 + random.integer (7); // a scale step in the fifth and sixth octaves
            for (int e = 0; e < 2 * beatsPerBar; ++e)
            {
                if (e % 2 == 0 && random.chance (0.5))
                    step = step - ((step - degree) % 7 + 7) % 7 + 2 * random.integer (3); // onto a chord tone
                else
                    step += random.chance (0.5) ? 1 : -1;
                step = std::clamp (step, 35, 48);
                // The offset from the tonic is worked out first and the tonic added last, so a run
                // keeps rising where pitch classes wrap from 11 to 0. Step 37 in A minor is 60 + 3
                // + 9 = 72, a C.
                const int midi = 12 * (step / 7) + (pitchClassOf (step) - tonicPitchClass + 12) % 12 + tonicPitchClass;
                Tone tone;
                tone.frequency = synthesis::midiToHz (std::clamp (midi, 55, 90));
                tone.partials = runPartials;
                tone.attack = 0.004;
                tone.decay = 0.25;
                tone.sustain = 0.2;
                tone.release = 0.02;
                tone.gain = runGain;
                synthesis::addTone (left, right, toSample (start + e * beat * 0.5), toSample (beat * 0.45), tone, sr);
            }
        }
    }

    // Averaging the two channels cannot exceed the louder one; the drums are added to this mix
    // afterwards and have no stereo position.
    std::vector<float> mono (length);
    for (size_t i = 0; i < length; ++i)
        mono[i] = 0.5f * (left[i] + right[i]);

    // Most songs carry drums: unpitched bursts on the eighths, some of them low and thumping,
    // so that the templates learn the tones under that wash.
    if (random.chance (0.7))
    {
        // Setting the lowest bit keeps the noise seed from being zero.
        synthesis::Noise noise ((uint32_t) (seed * 2654435761ull) | 1u);
        // Level and smoothing hold for the whole piece. A smoothing of 0.05 lets the noise through
        // almost as it is, while 0.9 keeps nine tenths of the previous value and sounds duller.
        const double level = random.logUniform (0.02, 0.3), smoothing = random.uniform (0.05, 0.9);
        for (double at = 0.0; at < seconds; at += beat * 0.5)
        {
            const bool low = std::fmod (at, beat) < 1e-9 && random.chance (0.5);
            const double decay = low ? 0.15 : random.uniform (0.02, 0.1);
            double smoothed = 0.0, phase = 0.0;
            // Each burst ends after four decay times, when its envelope is down to about 2 %, or
            // at the end of the buffer if that comes first. A low hit with its decay of 0.15 s
            // lasts 0.6 s.
            for (int64_t n = 0, first = toSample (at); n < toSample (decay * 4.0) && first + n < (int64_t) length; ++n)
            {
                const double t = (double) n / sr;
                double value;
                if (low)
                {
                    // The pitch falls from 150 Hz towards 50 Hz, to about 87 Hz after 0.03 s.
                    // Adding up the phase sample by sample keeps the wave continuous while the
                    // frequency changes.
                    phase += 2.0 * 3.14159265358979 * (50.0 + 100.0 * std::exp (-t / 0.03)) / sr;
                    value = std::sin (phase);
                }
                else
                    value = smoothed = smoothing * smoothed + (1.0 - smoothing) * noise.next();
                mono[(size_t) (first + n)] += (float) (level * value * std::exp (-t / decay));
            }
        }
    }
    return mono;
}

// Returns the profile as the detector leaves it, not scaled to unit length as the builder does.
// detectKey has to run first, and the key it finds is ignored.
std::vector<double> keyDetectorProfile (const std::vector<float>& mono)
{
    auto detector = profilingDetector();
    detector.detectKey (mono);
    return detector.getSongProfile();
}

// Builds one row in the same way as buildKeyProfiles: same seeds, scaling, summing order and
// flattening. That lets a single row be compared with the installed files without rendering all 24
// keys, provided both functions are changed together. The settings are taken as given; the range
// checks are in buildKeyProfiles.
std::vector<double> buildKeyTemplateRow (const KeyProfileSettings& settings, int row, bool minor)
{
    std::vector<std::vector<double>> pieces ((size_t) settings.piecesPerKey);
    forEachPiece (settings.piecesPerKey, settings.threads, [&] (int piece, mir::KeyDetection& detector)
    {
        detector.detectKey (pieceAudio (settings, row, minor, piece));
        pieces[(size_t) piece] = unitLength (detector.getSongProfile());
    });
    return templateOf (pieces, 0, pieces.size());
}

KeyProfiles buildKeyProfiles (const KeyProfileSettings& settings)
{
    // Written as "not above 0" so that NaN is turned down along with zero and negative lengths.
    if (settings.piecesPerKey < 1 || ! (settings.pieceSeconds > 0.0) || ! (settings.songSeconds > 0.0))
        throw std::invalid_argument ("key profiles need at least one piece of positive length per key");
    // Song seeds rise with key and piece, so the first song of the first key and the last song of
    // the last key bound all the others. Training on other seeds could let songs from the held-out
    // sets into the templates.
    if (! seedRange (SeedSet::training).contains (pieceSeed (settings, 0, false, 0))
        || ! seedRange (SeedSet::training).contains (pieceSeed (settings, rows - 1, true, settings.songPiecesPerKey - 1)))
        throw std::invalid_argument ("the key profiles' songs must come from the generator's training seeds");
    const int keys = 2 * rows;
    std::vector<std::vector<double>> pieces ((size_t) (keys * settings.piecesPerKey));
    // All keys share one run of indices, so threads do not wait at the end of each key. With 20
    // pieces per key, index 67 is key 3, piece 7: row 1, minor.
    forEachPiece ((int) pieces.size(), settings.threads, [&] (int index, mir::KeyDetection& detector)
    {
        const int key = index / settings.piecesPerKey, piece = index % settings.piecesPerKey;
        const int row = key / 2;
        const bool minor = key % 2 == 1;
        detector.detectKey (pieceAudio (settings, row, minor, piece));
        // The vector has its full size before the threads start and each index has its own slot,
        // so no lock is needed.
        pieces[(size_t) index] = unitLength (detector.getSongProfile());
    });
    std::vector<std::vector<double>> templateRows;
    for (int key = 0; key < keys; ++key)
        templateRows.push_back (templateOf (pieces, (size_t) (key * settings.piecesPerKey), (size_t) settings.piecesPerKey));
    return profilesFromRows (templateRows);
}

// Checks the matrices, writes them to a staging folder, reads them back, and only then moves them
// into place. Up to those moves the target's existing files are left alone, so a failed check or
// write does not damage them.
void installKeyProfiles (const KeyProfiles& profiles, const juce::File& folder)
{
    const mir::KeyDetection::Templates* matrices[2] { &profiles.major, &profiles.minor };
    for (int m = 0; m < 2; ++m)
    {
        const auto& t = *matrices[m];
        const auto file = folder.getChildFile (fileNames[m]);
        if (t.rows() != rows || t.cols() != tones)
            fail (file, "templates are " + std::to_string (t.rows()) + " x " + std::to_string (t.cols()) + ", not 12 x 72");
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j < tones; ++j)
                if (! std::isfinite (t (r, j)) || ! (t (r, j) > 0.0))
                    fail (file, "the value of row " + std::to_string (r) + ", column " + std::to_string (j) + " is not above 0");
    }

    const auto staging = folder.getSiblingFile (folder.getFileName() + ".key-profiles-staging");
    // Removes what an interrupted earlier run may have left, so that the checks below see only
    // files written now.
    staging.deleteRecursively();
    if (! staging.createDirectory())
        fail (staging, "cannot create the staging folder");
    try
    {
        for (int m = 0; m < 2; ++m)
        {
            // Row by row from the matrix's elements, never its storage: a column-major copy
            // would be read back scrambled, since readers ignore the Fortran-order flag.
            mir::npy::Array<double> array { { (uint64_t) rows, (uint64_t) tones }, {} };
            for (int r = 0; r < rows; ++r)
                for (int j = 0; j < tones; ++j)
                    array.values.push_back ((*matrices[m]) (r, j));
            if (! mir::npy::write (staging.getChildFile (fileNames[m]), array))
                fail (staging.getChildFile (fileNames[m]), "cannot be written");
        }
        // Loads the files through the detector's own constructor, so a format it would refuse is
        // found before anything is moved.
        checkKeyProfileFiles (staging);
        for (int m = 0; m < 2; ++m)
        {
            const auto file = staging.getChildFile (fileNames[m]);
            // The values are stored as binary doubles, so they must come back exactly equal and no
            // tolerance is allowed. Row r, column j is value r * 72 + j, which would also reveal a
            // swapped storage order.
            const auto read = mir::npy::read<double> (file);
            for (int r = 0; r < rows; ++r)
                for (int j = 0; j < tones; ++j)
                    if (read.values[(size_t) (r * tones + j)] != (*matrices[m]) (r, j))
                        fail (file, "reads back other values than were written");
        }
        if (! folder.createDirectory())
            fail (folder, "cannot create the folder");
        for (int m = 0; m < 2; ++m)
            if (! staging.getChildFile (fileNames[m]).moveFileTo (folder.getChildFile (fileNames[m])))
                fail (folder.getChildFile (fileNames[m]), "cannot be replaced");
    }
    catch (...)
    {
        // The staging folder is removed on failure too, and the original exception goes on to the
        // caller.
        staging.deleteRecursively();
        throw;
    }
    staging.deleteRecursively();
}

// Throws if the detector cannot load the folder or if a value is not above 0, and returns quietly
// otherwise. It serves both the staging folder during an install and the `--check` option.
void checkKeyProfileFiles (const juce::File& folder)
{
    try
    {
        mir::KeyDetection detector (folder);
    }
    catch (const std::exception& error)
    {
        throw std::runtime_error (error.what());
    }
    for (const auto* name : fileNames)
    {
        const auto file = folder.getChildFile (name);
        // The negated comparison makes NaN fail as well.
        for (double value : mir::npy::read<double> (file).values)
            if (! (value > 0.0))
                fail (file, "holds a value that is not above 0");
    }
}

// Scores a detected key against the annotated one: 1 for the same key, 0.5 for the same mode a
// fifth up or down, 0.3 for the relative key, 0.2 for the same tonic in the other mode, otherwise
// 0. A name that is not recognised earns 0, even if both names are equal.
double keyCredit (const std::string& annotated, const std::string& detected)
{
    // Tonic pitch class and mode of a name, or -1.
    auto parse = [] (const std::string& name, bool& minor)
    {
        // Compares with the names keyNameOf produces for the 24 keys, so the spelling must match
        // exactly.
        for (int pc = 0; pc < 12; ++pc)
            for (int m = 0; m < 2; ++m)
                if (keyNameOf (pc, m == 1) == name)
                {
                    minor = m == 1;
                    return pc;
                }
        return -1;
    };
    bool wantMinor = false, gotMinor = false;
    const int want = parse (annotated, wantMinor), got = parse (detected, gotMinor);
    if (want < 0 || got < 0)
        return 0.0;
    // Semitones from the annotated tonic up to the detected one, 0 to 11. From C, G is 7 and F is
    // 5; both are a fifth away, one up and one down.
    const int up = (got - want + 12) % 12;
    if (wantMinor == gotMinor)
        return up == 0 ? 1.0 : (up == 7 || up == 5 ? 0.5 : 0.0);
    // The relative minor lies 9 semitones above a major tonic, C to A, and the relative major 3
    // above a minor one, A to C.
    if (up == (wantMinor ? 3 : 9))
        return 0.3;
    return up == 0 ? 0.2 : 0.0;
}

namespace
{
    std::string fileDigest (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            fail (file, "cannot be read");
        return sha256Hex (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    std::string fixed (double value, int decimals)
    {
        std::ostringstream text;
        text.setf (std::ios::fixed);
        text.precision (decimals);
        text << value;
        return text.str();
    }

    /** Rewrites `file` with `text`, through a file beside it. */
    void replaceFile (const juce::File& file, const std::string& text)
    {
        // The whole text is written to a neighbouring file before the target is touched, so a
        // write that stops halfway leaves the old text in place.
        const auto staging = file.getSiblingFile (file.getFileName() + ".new");
        if (! staging.replaceWithData (text.data(), text.size()) || ! staging.moveFileTo (file))
        {
            staging.deleteFile();
            fail (file, "cannot be written");
        }
    }

    std::string loadText (const juce::File& file)
    {
        juce::MemoryBlock old;
        // A missing file counts as empty text, so a first run can create it. A file that exists
        // but cannot be read is an error; otherwise it would be replaced by the new section alone.
        if (file.existsAsFile() && ! file.loadFileAsData (old))
            fail (file, "cannot be read");
        return { static_cast<const char*> (old.getData()), old.getSize() };
    }

    /** The "## Key profiles" section of PROVENANCE.md for templates just installed. */
    std::string provenanceSection (const KeyProfileSettings& settings, const juce::File& folder, const std::string& notes,
                                   double seconds, const KeyEvaluationSettings& evaluation, const std::vector<KeySetEvaluation>& sets)
    {
        // Must run after installKeyProfiles, because it hashes the files in `folder`. Several
        // figures in the text are fixed words and not read from the code, such as the 2 % floor
        // from templateOf, the 0.90 limit and the array shape, so a change to one of those has to
        // be made here as well.
        std::ostringstream out;
        // Harmonic pieces have no setting of their own; they are what remains after songs and
        // recording-like pieces.
        const int harmonic = settings.piecesPerKey - settings.songPiecesPerKey - settings.recordingPiecesPerKey;
        out << "## Key profiles: coefmaj.kvd, coefmin.kvd\n\n"
            << "- Made by `key_profiles` (tools/analysis_data/key_profiles_main.cpp, KeyProfileBuilder.cpp, "
               "RecordingLikeMaterial.cpp), which `scripts/train-analysis-data --key-profiles` runs: builds, measures, and "
               "installs only when both generated held-out sets keep a weighted credit of 0.90 and no held-out set names a "
               "key more than twice its share.\n"
            << "- Material, per key (24 keys, row r = tonic (9 + r) mod 12, column j = MIDI note 24 + j): "
            << settings.songPiecesPerKey << " songs of the music generator (version " << musicGeneratorVersion << ", training seeds "
            << settings.songFirstSeed << " + " << settings.piecesPerKey << " k + p for key k = 2 r + minor and piece p < "
            << settings.songPiecesPerKey << ", moved into the key, their first " << settings.songSeconds << " s), "
            << settings.recordingPiecesPerKey
            << " recording-like pieces (" << settings.recordingSeconds
            << " s each: piano, guitar, bowed strings or electric piano with stretched, unevenly decaying partials, a plucked or "
               "synthesised bass, a sung line with vowels, vibrato and glides in most, drums and a noise floor, a spectral tilt, "
               "compression and a soft limiter, every register drawn apart from the key) and "
            << harmonic << " pieces of harmonic material (" << settings.pieceSeconds
            << " s each: chords in voicings and inversions, bass lines, scale runs, drum-like noise in most), pieces "
            << settings.songPiecesPerKey << " … " << settings.piecesPerKey - 1 << " of each key, with seeds " << settings.firstSeed
            << " + " << settings.piecesPerKey << " k + p. Each piece goes through the key detector's own filter, spectra, tone profiles and song mean; a key's template "
               "is the mean of its pieces' unit-length profiles divided by its own two-octave moving mean (no key keeps a register "
               "of its own), plus 2 % of the row's mean, so every value is above 0.\n"
            << "- Written with mir::npy ('<f8', C order, shape (12, 72)) into a staging folder, read back through KeyDetection "
               "and compared value by value before being moved here.\n"
            << "- " << notes << (notes.empty() ? "" : "; ") << settings.threads << " threads, " << (int) std::lround (seconds)
            << " s wall time; the same bytes on any thread count.\n"
            << "- SHA-256: coefmaj.kvd " << fileDigest (folder.getChildFile (fileNames[0])) << ", coefmin.kvd "
            << fileDigest (folder.getChildFile (fileNames[1])) << ".\n"
            << "- Held-out, " << evaluation.songs << " per set (the songs' first " << evaluation.seconds << " s, recording-like pieces of "
            << std::min (evaluation.seconds, recordingLikeHeldOutSeconds) << " s):";
        for (size_t i = 0; i < sets.size(); ++i)
        {
            const auto spread = sets[i].largestSpread();
            out << (i == 0 ? " " : "; ") << sets[i].title << " exact " << fixed (sets[i].exact, 3) << ", weighted "
                << fixed (sets[i].weighted, 3) << ", most named " << wheelKeyName (spread.key) << " " << spread.detected << " times ("
                << fixed (spread.ratio, 2) << " of its share)";
        }
        out << ". tools/analysis_data/REPORT.md has the confusions.\n"
            << "- A change to the music generator, the material or the detector's items changes these bytes: rebuild, and the "
               "test ShippedKeyProfiles.AreTheBuildersRowsAsTheDetectorReadsThem holds the files to the builder.\n\n";
        return out.str();
    }
} // namespace

// Parses the options, then builds, measures, installs and documents, in that order. Returns 0 on
// success, 1 when an exception was caught, 2 for bad arguments and 4 when the templates were built
// but did not pass the measurement.
int keyProfilesCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (! arguments.empty() && arguments[0] == "report")
        return keyReportCommand ({ arguments.begin() + 1, arguments.end() }, out, err);
    KeyProfileSettings settings;
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    settings.threads = (int) std::max (1u, std::thread::hardware_concurrency());
    KeyEvaluationSettings evaluation;
    bool checkOnly = false;
    juce::File folder = mir::getBeatDetectionParametersDirectory();
    juce::File report;
    std::string notes;
    bool folderGiven = false;
    const auto usage = [&err]
    {
        err << "usage: key_profiles [--threads N] [--songs N] [--report FILE] [--notes TEXT] [--check] [folder]\n"
               "       key_profiles report --report FILE [--songs N] [--first K] [--threads T]\n";
        return 2;
    };
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& a = arguments[i];
        // An option given last without its value matches none of the branches that need one and
        // ends in the usage text.
        const bool valued = i + 1 < arguments.size();
        if (a == "--check")
            checkOnly = true;
        else if (a == "--threads" && valued)
        {
            // atoi gives 0 for text that is not a number, which the range test then turns down.
            const int threads = std::atoi (arguments[++i].c_str());
            if (threads < 1 || threads > 64)
            {
                err << "key_profiles: --threads takes 1 ... 64\n";
                return 2;
            }
            settings.threads = threads;
        }
        else if (a == "--songs" && valued)
        {
            evaluation.songs = std::atoi (arguments[++i].c_str());
            if (evaluation.songs < 1 || evaluation.songs > 100'000)
            {
                err << "key_profiles: --songs takes 1 ... 100000\n";
                return 2;
            }
        }
        else if (a == "--report" && valued && ! arguments[i + 1].empty())
            report = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[++i]);
        else if (a == "--notes" && valued)
            notes = arguments[++i];
        else if (! a.empty() && a[0] != '-' && ! folderGiven)
        {
            // The first argument without a leading dash is the folder, taken relative to the
            // working directory; a second one ends in the usage text.
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (a);
            folderGiven = true;
        }
        else
            return usage();
    }

    try
    {
        // Checking reads the existing files and stops here, without building, measuring or writing
        // anything.
        if (checkOnly)
        {
            checkKeyProfileFiles (folder);
            out << "key profiles in " << folder.getFullPathName() << " are sound\n";
            return 0;
        }
        const auto started = std::chrono::steady_clock::now();
        const auto profiles = buildKeyProfiles (settings);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        out << "per key " << settings.songPiecesPerKey << " generated songs (" << settings.songSeconds << " s, generator version "
            << musicGeneratorVersion << ", seeds from " << settings.songFirstSeed << "), " << settings.recordingPiecesPerKey
            << " recording-like pieces (" << settings.recordingSeconds << " s) and "
            << settings.piecesPerKey - settings.songPiecesPerKey - settings.recordingPiecesPerKey << " pieces ("
            << settings.pieceSeconds << " s, seeds from " << settings.firstSeed << "); threads " << settings.threads << ", "
            << seconds << " s" << std::endl;

        // Measured before they replace anything: they ship only when they hold.
        evaluation.threads = settings.threads;
        // The detectors are made from `profiles` by reference, so it has to stay alive for as long
        // as the evaluation may call this function. They use the matrices in memory, which is why
        // measuring needs no installed files.
        evaluation.makeDetector = [&profiles] { return mir::KeyDetection (profiles.major, profiles.minor); };
        const auto sets = evaluateKeySets (evaluation, out);
        // Leaving here keeps the installed templates, PROVENANCE.md and the report as they were.
        if (! keysMayShip (sets))
        {
            err << "key_profiles: the templates were not installed: a generated set's weighted credit is below 0.90 or a set "
                   "names a key more than twice its share\n";
            return 4;
        }

        installKeyProfiles (profiles, folder);
        for (const auto* name : fileNames)
            out << folder.getChildFile (name).getFullPathName() << "\n";

        const auto provenance = folder.getChildFile ("PROVENANCE.md");
        // The heading passed in is the same text as the first line provenanceSection writes;
        // change both together.
        replaceFile (provenance, withMarkdownSection (loadText (provenance), "## Key profiles: coefmaj.kvd, coefmin.kvd",
                                                      provenanceSection (settings, folder, notes, seconds, evaluation, sets)));
        if (report != juce::File())
        {
            // loadText would take a folder for a missing file and return empty text, so a folder
            // is refused here first.
            if (report.exists() && ! report.existsAsFile())
                fail (report, "is not a file");
            replaceFile (report, withKeyDetectionSection (loadText (report), keyDetectionSection (evaluation, sets)));
            out << "wrote the key section of " << report.getFullPathName() << "\n";
        }
    }
    catch (const std::exception& error)
    {
        err << "key_profiles: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
} // namespace kelvo::tools::analysis_data
