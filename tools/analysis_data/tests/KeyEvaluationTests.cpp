/*
 * Pins the rules by which detected keys are judged and reported. Pairs of key names are sorted
 * into kinds of confusion, the counts per detected key yield a spread that gates the templates,
 * and the figures end up in one section of a Markdown report whose other text must survive. The
 * first three tests feed these steps hand-made input; the last runs the evaluation and the report
 * command on a few short songs.
 */
#include "engine/core/DataFolders.h"
#include "tools/analysis_data/KeyEvaluation.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kelvo;
using namespace kelvo::tools::analysis_data;

// On the wheel a fifth moves the number by one and keeps the letter, a relative key keeps the
// number and swaps the letter, and a parallel key swaps the letter and moves by three: C 8B to Cm
// 5A, Bbm 3A to Bb 6B. Neighbouring numbers are not enough for a fifth: C and Em are 8B and 9A,
// and count as other.
TEST (KeyEvaluation, ConfusionKindFollowsTheKeyRelationsAcrossTheWheel)
{
    const struct
    {
        const char *annotated, *detected;
        KeyConfusion kind;
        const char *annotatedWheel, *detectedWheel;
    } cases[] {
        { "C", "C", KeyConfusion::exact, "8B", "8B" },
        { "C", "G", KeyConfusion::fifthAbove, "8B", "9B" },
        { "C", "F", KeyConfusion::fifthBelow, "8B", "7B" },
        // The wheel wraps: a fifth above 12 is 1, a fifth below 1 is 12.
        { "E", "B", KeyConfusion::fifthAbove, "12B", "1B" },
        { "B", "E", KeyConfusion::fifthBelow, "1B", "12B" },
        { "Dbm", "Abm", KeyConfusion::fifthAbove, "12A", "1A" },
        { "Abm", "Dbm", KeyConfusion::fifthBelow, "1A", "12A" },
        { "Am", "Em", KeyConfusion::fifthAbove, "8A", "9A" },
        { "C", "Am", KeyConfusion::relative, "8B", "8A" },
        { "Ebm", "Gb", KeyConfusion::relative, "2A", "2B" },
        { "B", "Abm", KeyConfusion::relative, "1B", "1A" },
        { "C", "Cm", KeyConfusion::parallel, "8B", "5A" },
        { "Bbm", "Bb", KeyConfusion::parallel, "3A", "6B" },
        { "C", "D", KeyConfusion::other, "8B", "10B" },
        { "C", "Em", KeyConfusion::other, "8B", "9A" },
        { "Am", "G", KeyConfusion::other, "8A", "9B" },
        { "C", "SILENCE", KeyConfusion::noKey, "8B", "SILENCE" },
        { "Am", "", KeyConfusion::noKey, "8A", "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (keyConfusion (c.annotated, c.detected), c.kind) << c.annotated << " / " << c.detected;
        EXPECT_EQ (wheelKeyName (c.annotated), c.annotatedWheel) << c.annotated;
        // A name that is no key comes back unchanged, so "SILENCE" and the empty name can go into
        // a table as they are.
        EXPECT_EQ (wheelKeyName (c.detected), c.detectedWheel) << c.detected;
    }
    // Only the detected side may lack a key. An annotation without one is an input error, not a
    // kind of confusion.
    EXPECT_THROW (keyConfusion ("SILENCE", "C"), std::invalid_argument);
}

TEST (KeyEvaluation, SpreadComparesTheMostNamedKeyWithItsShareAndGatesTheTemplates)
{
    // 48 songs, so a key's share is 2 songs. Keys by index 2 · tonic + minor: 0 C, 20 Bb, 5 Dm.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> named; // (key index, songs)
        std::string key;
        // Songs of the most named key over its share, 48 / 24 = 2: five songs give 2.5. The limit
        // of 2.0 is inclusive.
        double ratio;
        bool holds;
    };
    // The counts need not add up to 48. The ratio is taken against `songs`, not against the songs
    // named, so three keys with two songs each still give 1.0. On a tie the lower index wins: Dm
    // at 5 comes before Bb at 20.
    const Case cases[] {
        { "every key its share", { { 0, 2 }, { 1, 2 }, { 20, 2 } }, "C", 1.0, true },
        { "twice its share still holds", { { 0, 1 }, { 20, 4 } }, "Bb", 2.0, true },
        { "more than twice fails", { { 0, 4 }, { 20, 5 }, { 5, 1 } }, "Bb", 2.5, false },
        { "the first of equal counts", { { 5, 3 }, { 20, 3 } }, "Dm", 1.5, true },
        { "nothing named", {}, "", 0.0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KeySetEvaluation set;
        set.songs = 48;
        for (const auto& [key, songs] : c.named)
            set.detectedCounts[(size_t) key] = songs;
        const auto spread = set.largestSpread();
        EXPECT_EQ (spread.key, c.key);
        EXPECT_DOUBLE_EQ (spread.ratio, c.ratio);
        EXPECT_EQ (set.spreadHolds(), c.holds);

        // The gate: both generated sets at 0.90 weighted, and the spread on every set.
        KeySetEvaluation sound;
        // No key is named in this set, so its spread holds and its score is above the floor. The
        // gate's answer below then turns on the spread of `set` alone, whichever position it
        // takes.
        sound.songs = 48;
        sound.weighted = 0.95;
        set.weighted = 0.95;
        EXPECT_EQ (keysMayShip ({ sound, sound, set }), c.holds);
        EXPECT_EQ (keysMayShip ({ set, sound, sound }), c.holds);
    }
    // Just under the floor of 0.90. Neither set names a key here, and the last expectation needs
    // the gate to take that as a spread that holds. Position matters: the first two sets are held
    // to the score, the third is not.
    KeySetEvaluation weak, sound;
    weak.weighted = 0.899;
    sound.weighted = 0.95;
    EXPECT_FALSE (keysMayShip ({ sound, weak, sound }));
    EXPECT_TRUE (keysMayShip ({ sound, sound, weak })) << "the recording-like set is held to its spread only";
}

TEST (KeyEvaluation, SectionReplacementKeepsEveryOtherSection)
{
    // Ends in a blank line while the text after it has no final newline, so the two need different
    // separators when a section is appended.
    const std::string before = "# Report\n\nIntro.\n\n## Beats\n\n| a |\n|---|\n### sub\n\n";
    const std::string after = "## What the generator lacks\n\nNo vocals.\n\nWall time: 1 s.";
    const std::string section = "## Key detection\n\nnew figures\n\n";

    // Appended after a blank line when absent, whatever the file's ending.
    EXPECT_EQ (withKeyDetectionSection (before + after, section), before + after + "\n\n" + section);
    // A text that already ends in a blank line gets no further one, and an empty text gets none at
    // all.
    EXPECT_EQ (withKeyDetectionSection (before, section), before + section);
    EXPECT_EQ (withKeyDetectionSection ("", section), section);

    // Replaced in the middle, at the start and at the end, the rest byte for byte; a
    // "### " heading or a "## Key detection" inside a line does not end or start it.
    const std::string old = "## Key detection\n\nold\n### Most frequent\n\nx ## Key detection\n\n";
    EXPECT_EQ (withKeyDetectionSection (before + old + after, section), before + section + after);
    EXPECT_EQ (withKeyDetectionSection (old + after, section), section + after);
    // With no later "## " heading the old section runs to the end of the text.
    EXPECT_EQ (withKeyDetectionSection (before + old, section), before + section);

    // Rewriting twice changes nothing more.
    const auto once = withKeyDetectionSection (before + old + after, section);
    EXPECT_EQ (withKeyDetectionSection (once, section), once);

    // A CRLF report (as the beat evaluation writes it) gets CRLF lines, and its section is
    // found again on the next run rather than appended twice.
    const std::string crlf = "# Report\r\n\r\n## Beats\r\n\r\nx\r\n";
    const auto first = withKeyDetectionSection (crlf, section);
    // The section is passed with bare newlines and has to be converted. The report ends in one
    // line break, so just one more is added to make the blank line.
    EXPECT_EQ (first, crlf + "\r\n## Key detection\r\n\r\nnew figures\r\n\r\n");
    // The old section must end at "## Tail" although the lines end in CRLF; otherwise the tail
    // would be lost or the old figures kept.
    EXPECT_EQ (withKeyDetectionSection (first + "## Tail\r\n", "## Key detection\n\nlater\n\n"),
               crlf + "\r\n## Key detection\r\n\r\nlater\r\n\r\n## Tail\r\n");
}

// Scores are compared for equality, not closeness, so the sums may not depend on the order in
// which threads finish.
TEST (KeyEvaluation, TinyRunGivesTheSameFiguresOnOneAndFourThreadsAndRewritesTheReport)
{
    KeyEvaluationSettings settings;
    settings.songs = 6;
    settings.seconds = 8.0;
    settings.profileFolder = mir::getBeatDetectionParametersDirectory();

    std::vector<KeySetEvaluation> sets;
    for (const auto set : { SeedSet::heldOutInDistribution, SeedSet::heldOutOutOfPattern })
    {
        settings.threads = 1;
        const auto one = evaluateKeys (set, settings);
        settings.threads = 4;
        const auto four = evaluateKeys (set, settings);
        EXPECT_EQ (one.exact, four.exact);
        EXPECT_EQ (one.weighted, four.weighted);
        EXPECT_EQ (one.counts, four.counts);
        // Stops the test on a mismatch, because the loop below indexes both lists with the same p.
        ASSERT_EQ (one.wrongPairs.size(), four.wrongPairs.size());
        int wrong = 0;
        for (size_t p = 0; p < one.wrongPairs.size(); ++p)
        {
            EXPECT_EQ (one.wrongPairs[p].annotated, four.wrongPairs[p].annotated);
            EXPECT_EQ (one.wrongPairs[p].detected, four.wrongPairs[p].detected);
            EXPECT_EQ (one.wrongPairs[p].songs, four.wrongPairs[p].songs);
            wrong += one.wrongPairs[p].songs;
        }
        int counted = 0;
        for (const int c : one.counts)
            counted += c;
        EXPECT_EQ (counted, settings.songs);
        // Each song falls into one kind, and each one that isn't exact belongs to one wrong pair:
        // with 4 of 6 exact, the pairs must add up to 2.
        EXPECT_EQ (wrong, settings.songs - one.counts[(size_t) KeyConfusion::exact]);
        EXPECT_DOUBLE_EQ (one.exact, one.counts[(size_t) KeyConfusion::exact] / (double) settings.songs);
        sets.push_back (one);
    }
    const auto section = keyDetectionSection (settings, sets);
    // A search from the back limited to position 0 finds the heading only if the section starts
    // with it.
    EXPECT_EQ (section.rfind ("## Key detection\n", 0), 0u);
    EXPECT_NE (section.find ("| held-out out-of-pattern | 6 |"), std::string::npos) << section;

    // A folder without templates stops the run; the program takes its usage, then keeps
    // the rest of the report.
    const auto folder = juce::File::createTempFile ("key-report");
    ASSERT_TRUE (folder.createDirectory());
    settings.profileFolder = folder;
    EXPECT_ANY_THROW (evaluateKeys (SeedSet::heldOutInDistribution, settings));
    const auto report = folder.getChildFile ("REPORT.md");
    const std::string rest = "# Beat network evaluation\n\n## What the generator lacks\n\nNo vocals.\n";
    ASSERT_TRUE (report.replaceWithData (rest.data(), rest.size()));
    std::ostringstream out, err;
    // Without --report the command returns 2. The next call names no profile folder either, so the
    // empty one set above plays no part in it.
    EXPECT_EQ (keyReportCommand ({ "--songs", "3" }, out, err), 2);
    EXPECT_EQ (keyReportCommand ({ "--report", report.getFullPathName().toStdString(), "--songs", "2", "--threads", "2" }, out, err), 0)
        << err.str();
    const auto text = report.loadFileAsString().toStdString();
    // The text kept ends in a single newline, so one more is expected before the new section.
    EXPECT_EQ (text.substr (0, rest.size() + 1), rest + "\n");
    EXPECT_NE (text.find ("## Key detection\n", rest.size()), std::string::npos);
    EXPECT_NE (text.find ("| held-out in-distribution | 2 |"), std::string::npos) << text;
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no staging file is left";
    folder.deleteRecursively();
}
