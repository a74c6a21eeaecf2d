#pragma once

#include "tools/analysis_data/MusicGenerator.h"

#include <juce_core/juce_core.h>

#include <array>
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
};

struct KeySetEvaluation
{
    SeedSet set = SeedSet::heldOutInDistribution;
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
};

/** Renders the first settings.songs songs of `set` (each cut to settings.seconds) and runs
    a KeyDetection made from settings.profileFolder on each mono mix. Throws what the
    detector throws for missing or malformed template files. */
KeySetEvaluation evaluateKeys (SeedSet set, const KeyEvaluationSettings& settings);

/** The report section, beginning with the line "## Key detection" and ending with one
    blank line; `pairsShown` wrong pairs per set at most. */
std::string keyDetectionSection (const KeyEvaluationSettings& settings, const std::vector<KeySetEvaluation>& sets,
                                 int pairsShown = 10);

/** `report` with its "## Key detection" section (from that heading to the next "## " heading
    line or the end) replaced by `section`, every other byte kept; without such a section,
    `section` is appended after a blank line. The section's lines end as the report's first
    line does (LF or CRLF). */
std::string withKeyDetectionSection (const std::string& report, const std::string& section);

/** The program's report subcommand, arguments after "report":
        --report FILE [--songs N] [--first K] [--threads T]
    evaluates both held-out sets with the shipped templates and rewrites FILE's key section
    (FILE need not exist yet). Returns 0, 1 when the detector or the file fails (named on
    `err`), 2 for a usage error. */
int keyReportCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
} // namespace kelvo::tools::analysis_data
