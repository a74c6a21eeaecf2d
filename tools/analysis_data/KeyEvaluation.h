#pragma once

#include "engine/mir/KeyDetection.h"
#include "tools/analysis_data/MusicGenerator.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

/** Measures the engine's key detector on held-out generated songs and writes the
    "## Key detection" section of the evaluation report. Pure functions; any thread
    (evaluateKeys starts its own workers). */
namespace kelvo::tools::analysis_data
{
/** How a detected key relates to the annotated one. A fifth is in the same mode; "relative"
    and "parallel" change the mode; `noKey` is "SILENCE" or a text that names no key. */
enum class KeyConfusion
{
    exact,
    fifthAbove,
    fifthBelow,
    relative,
    parallel,
    other,
    noKey,
};

inline constexpr int keyConfusionKinds = 7;

/** The kind of `detected` against `annotated` (names as KeyDetection gives them, "C", "Bbm",
    …). An annotation that names no key is a caller's fault: std::invalid_argument. */
KeyConfusion keyConfusion (const std::string& annotated, const std::string& detected);

/** The kind's column title in the report ("exact", "fifth above", …, "no key"). */
const char* keyConfusionTitle (KeyConfusion kind);

/** A key name in the library's wheel notation ("Am" → "8A", "C" → "8B"); texts that name no
    key stay as they are ("SILENCE"). */
std::string wheelKeyName (const std::string& keyName);

struct KeyEvaluationSettings
{
    /** Songs firstSong … firstSong + songs − 1 of each held-out set's seed range (the beat
        tables of the report take songs from 0). */
    int firstSong = 0;
    int songs = 300;
    /** Each song's plan is cut to its first `seconds`. */
    double seconds = 60.0;
    /** Worker threads (1 … 64); the figures do not depend on it. */
    int threads = 1;
    /** The folder of the detector's two template files. */
    juce::File profileFolder;
    /** When set, makes the detector in place of profileFolder (templates being built). */
    std::function<mir::KeyDetection()> makeDetector;
};

/** Seeds of the held-out recording-like pieces: piece i is recordingLikeMaterial with seed
    recordingLikeHeldOutSeed + i, in key i mod 24 (tonic i mod 12, minor for the second 12),
    so every key has the same share. The builder's pieces take seeds below 100 000. */
inline constexpr uint64_t recordingLikeHeldOutSeed = 2'000'000;

/** Seconds of each held-out recording-like piece (at most the settings' seconds). */
inline constexpr double recordingLikeHeldOutSeconds = 20.0;

struct KeySetEvaluation
{
    std::string title; ///< "held-out in-distribution", …
    int songs = 0;
    double exact = 0.0;    ///< share of songs found in their annotated key
    double weighted = 0.0; ///< mean keyCredit
    std::array<int, keyConfusionKinds> counts {};

    struct WrongPair
    {
        std::string annotated, detected; ///< letter names, as the detector gives them
        int songs = 0;
    };

    /** Every wrong (annotated, detected) pair, the most frequent first, ties in the wheel
        order of the annotated then the detected key. */
    std::vector<WrongPair> wrongPairs;

    /** Songs annotated with, and songs detected as, each of the 24 keys, by tonic pitch
        class (0 = C) and mode: index 2 · tonic + minor. */
    std::array<int, 24> annotatedCounts {}, detectedCounts {};

    /** The key named most often, against its share of the songs: every set's keys are
        drawn evenly, so a key's share is a 24th of them. */
    struct Spread
    {
        std::string key; ///< letter name; empty when no key was named
        int detected = 0, annotated = 0;
        double ratio = 0.0; ///< detected ÷ (songs / 24)
    };
    Spread largestSpread() const;

    /** No key is named more than twice its share. */
    bool spreadHolds() const { return largestSpread().ratio <= 2.0; }
};

/** Renders the first settings.songs songs of `set` (each cut to settings.seconds) and runs
    a KeyDetection made from settings.profileFolder (or settings.makeDetector) on each mono
    mix. Throws what the detector throws for missing or malformed template files. */
KeySetEvaluation evaluateKeys (SeedSet set, const KeyEvaluationSettings& settings);

/** The same on settings.songs held-out recording-like pieces (from settings.firstSong). */
KeySetEvaluation evaluateRecordingLikeKeys (const KeyEvaluationSettings& settings);

/** The three held-out sets the templates are measured on: both generator sets, then the
    recording-like pieces. */
std::vector<KeySetEvaluation> evaluateKeySets (const KeyEvaluationSettings& settings, std::ostream& progress);

/** The templates may ship: both generator sets reach a weighted credit of 0.90 and no set
    names a key more than twice its share. */
bool keysMayShip (const std::vector<KeySetEvaluation>& sets);

/** The report section, beginning with the line "## Key detection" and ending with one
    blank line: per set the shares, the kinds of error and the spread of the named keys;
    `pairsShown` wrong pairs per set at most. */
std::string keyDetectionSection (const KeyEvaluationSettings& settings, const std::vector<KeySetEvaluation>& sets,
                                 int pairsShown = 10);

/** `report` with its "## Key detection" section (from that heading to the next "## " heading
    line or the end) replaced by `section`, every other byte kept; without such a section,
    `section` is appended after a blank line. The section's lines end as the report's first
    line does (LF or CRLF). */
std::string withKeyDetectionSection (const std::string& report, const std::string& section);

/** The same for the section under another "## " heading line. */
std::string withMarkdownSection (const std::string& report, const std::string& heading, const std::string& section);

/** The program's report subcommand, arguments after "report":
        --report FILE [--songs N] [--first K] [--threads T]
    evaluates both held-out sets with the shipped templates and rewrites FILE's key section
    (FILE need not exist yet). Returns 0, 1 when the detector or the file fails (named on
    `err`), 2 for a usage error. */
int keyReportCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
} // namespace kelvo::tools::analysis_data
