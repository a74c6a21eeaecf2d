#pragma once

#include "engine/mir/KeyDetection.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

/** Builds the key detector's templates "coefmaj.kvd" and "coefmin.kvd" from generated
    material: for each of the 24 keys, songs of the music generator's training seeds moved
    into that key, pieces made to sound like recordings (recordingLikeMaterial: instruments
    with their own overtone series, a sung line, drums and noise, mastering) and short pieces
    of chords in varied voicings and inversions over bass lines, with scale runs (natural and
    harmonic minor in minor keys), go through the detector's own decimation, spectra, tone
    profiles and song mean; a key's template is the mean of its pieces' unit-length profiles
    divided by its own two-octave moving mean (a pattern of tones without a register of its
    own: a song whose tone colour differs from the material's is not pulled towards one key),
    lifted by a small floor so that every value is above 0 (a template of zeros could leave a
    song at "SILENCE").

    Row r is the key whose tonic has pitch class (9 + r) mod 12, column j MIDI note 24 + j, as
    the detector reads them. The same settings give the same bytes at any thread count: each
    piece is made and measured alone, and the sums run in piece order.

    Any thread; the builder starts its own workers. Two installs into one folder must not
    run at once (they share the staging folder beside it). */
namespace kelvo::tools::analysis_data
{
struct KeyProfileSettings
{
    int piecesPerKey = 96;
    /** Pieces 0 … songPiecesPerKey − 1 of each key are generated songs (the first
        songSeconds of each), the next recordingPiecesPerKey recordingLikeMaterial() of
        recordingSeconds, the rest keyMaterial() of pieceSeconds. */
    int songPiecesPerKey = 32;
    int recordingPiecesPerKey = 48;
    double pieceSeconds = 10.0;
    double songSeconds = 20.0;
    double recordingSeconds = 15.0;
    /** Seeds of the pieces: see pieceSeed(). The songs' seeds are songFirstSeed + the same
        offset, inside the generator's training range. */
    uint64_t firstSeed = 0;
    uint64_t songFirstSeed = 900'000;
    /** Worker threads for the pieces (1 … 64); the result does not depend on it. */
    int threads = 1;
};

struct KeyProfiles
{
    mir::KeyDetection::Templates major, minor;
};

/** The seed of piece `piece` of template row `row` (0 … 11) in major or minor:
    (first seed) + (2 row + minor) · piecesPerKey + piece, the first seed being songFirstSeed
    for song pieces and firstSeed for the others. */
uint64_t pieceSeed (const KeyProfileSettings& settings, int row, bool minor, int piece);

/** The mono samples of one piece, as the builder measures them. */
std::vector<float> pieceAudio (const KeyProfileSettings& settings, int row, bool minor, int piece);

/** One piece of material in the key with tonic `tonicPitchClass`: mono, 44 100 Hz. */
std::vector<float> keyMaterial (int tonicPitchClass, bool minor, uint64_t seed, double seconds);

/** The song profile (72 values) the key detector takes of `mono`: its filter, spectra, tone
    profiles and mean, untouched. */
std::vector<double> keyDetectorProfile (const std::vector<float>& mono);

/** One template row, as buildKeyProfiles makes it (for checking a shipped row quickly). */
std::vector<double> buildKeyTemplateRow (const KeyProfileSettings& settings, int row, bool minor);

/** All 24 templates. */
KeyProfiles buildKeyProfiles (const KeyProfileSettings& settings);

/** Checks `profiles` (12 x 72, every value finite and above 0), writes the two files with
    mir::npy into a staging folder beside `folder`, reads them back through KeyDetection and
    mir::npy and compares every value, and only then moves them into `folder`. Throws
    std::runtime_error naming the file at the first failure, leaving `folder` untouched. */
void installKeyProfiles (const KeyProfiles& profiles, const juce::File& folder);

/** Checks two template files in `folder` as the detector will read them: they load through
    KeyDetection, and every value is above 0. Throws std::runtime_error naming the file. */
void checkKeyProfileFiles (const juce::File& folder);

/** The credit of a detected key name against the annotated one (names as KeyDetection gives
    them): 1 exact, 0.5 a fifth above or below in the same mode, 0.3 the relative key, 0.2 the
    parallel key, else 0 (also for "SILENCE" or a name that is no key). */
double keyCredit (const std::string& annotated, const std::string& detected);

/** The key_profiles program:
        key_profiles [--threads N] [--songs N] [--report FILE] [--notes TEXT] [folder]
    builds the templates, measures them on the held-out sets (evaluateKeySets, N songs each,
    300 by default) and, only when keysMayShip, installs them into `folder` (by default the
    shipped assets' analysis_data), rewrites the "## Key profiles" section of its
    PROVENANCE.md (TEXT, e.g. the commit, goes into it) and, with --report, the key section of
    FILE. `key_profiles --check [folder]` only checks the files there; `key_profiles report …`
    measures the shipped templates and rewrites the report's key section (see
    keyReportCommand in KeyEvaluation.h). Returns the exit status: 0, 1 when building,
    writing or checking fails (the file named on `err`), 2 for a usage error, 4 when the
    templates were measured and not installed. */
int keyProfilesCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
} // namespace kelvo::tools::analysis_data
