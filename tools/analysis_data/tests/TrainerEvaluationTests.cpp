/*
 * Pins down the measures used to score a network, with small tables of hand-worked cases.
 * Detections are matched to annotated beats one to one, tempos are compared within a tolerance,
 * and a whole grid given by tempo and origin is scored against a synthetic annotation. The cases
 * sit just inside and just outside each limit, so a shifted limit fails.
 */
#include "tools/analysis_data/TrainerEvaluation.h"

#include <gtest/gtest.h>

namespace kelvo::tools::analysis_data
{
TEST (TrainerEvaluation, DetectionScoreMatchesOneToOneWithinTheWindow)
{
    struct Case
    {
        const char* what;
        std::vector<double> annotated, detected;
        double precision, recall;
    };

    // Two detections near one beat give one match: precision 1/2, recall 1/1. An empty list on one
    // side scores 0, but two empty lists agree and score 1.
    const Case cases[] = {
        { "exact", { 1.0, 1.5, 2.0 }, { 1.0, 1.5, 2.0 }, 1.0, 1.0 },
        { "69 ms late and early", { 1.0, 1.5 }, { 1.069, 1.431 }, 1.0, 1.0 },
        { "71 ms off", { 1.0, 1.5 }, { 1.071, 1.5 }, 0.5, 0.5 },
        { "two detections near one beat", { 1.0 }, { 0.98, 1.02 }, 0.5, 1.0 },
        { "one detection between two beats", { 1.0, 1.1 }, { 1.05 }, 1.0, 0.5 },
        { "nothing detected", { 1.0 }, {}, 0.0, 0.0 },
        { "nothing annotated", {}, { 1.0 }, 0.0, 0.0 },
        { "both empty", {}, {}, 1.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        const auto score = detectionScore (c.annotated, c.detected);
        EXPECT_DOUBLE_EQ (score.precision, c.precision) << c.what;
        EXPECT_DOUBLE_EQ (score.recall, c.recall) << c.what;
        // The guard avoids 0/0 when nothing matches. Precision 1 and recall 0.5 give 2/3.
        const auto f = c.precision + c.recall > 0 ? 2 * c.precision * c.recall / (c.precision + c.recall) : 0.0;
        EXPECT_DOUBLE_EQ (score.f, f) << c.what;
    }
}

TEST (TrainerEvaluation, TempoAccuracyAllowsFourPercentAndForAcc2TheMetricalMultiples)
{
    struct Case
    {
        double detected, annotated;
        bool acc1, acc2;
    };

    // Four percent of 120 is 4.8, so 115.2 to 124.8 passes. A tempo of 180 is one and a half times
    // the annotated one, which even the looser measure refuses.
    const Case cases[] = {
        { 124.7, 120.0, true, true }, { 115.3, 120.0, true, true }, { 125.0, 120.0, false, false },
        { 240.0, 120.0, false, true }, { 60.0, 120.0, false, true },  { 40.0, 120.0, false, true },
        { 360.0, 120.0, false, true }, { 180.0, 120.0, false, false }, { -1.0, 120.0, false, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (tempoMatches (c.detected, c.annotated, false), c.acc1) << c.detected;
        EXPECT_EQ (tempoMatches (c.detected, c.annotated, true), c.acc2) << c.detected;
    }
}
TEST (TrainerEvaluation, GridScoreCountsTheGridsBeatsAndBarLinesAgainstTheAnnotation)
{
    // 120 BPM from 1.0 s, 64 beats, bars of `beatsPerBar`; a silence over 10 ... 14 s.
    const auto annotation = [] (int beatsPerBar)
    {
        Annotation a;
        a.beatsPerBar = beatsPerBar;
        // The second member counts 1 to beatsPerBar and starts over, so a 1 marks a downbeat. The
        // last beat falls at 32.5 s.
        for (int k = 0; k < 64; ++k)
            a.beats.push_back ({ 1.0 + 0.5 * k, k % beatsPerBar + 1, 120.0, true });
        a.silences.push_back ({ 10.0, 14.0 });
        return a;
    };
    struct Case
    {
        const char* what;
        int beatsPerBar;
        double bpm, origin;
        double beats, barLines;
    };
    // At 120 BPM a bar lasts 2 s in 4/4 and 1.5 s in 3/4, so origins 3.0 and 2.5 are each one bar
    // on. At twice the tempo recall is 1 and precision about 1/2, hence 2/3.
    const Case cases[] {
        { "the annotated grid", 4, 120.0, 1.0, 1.0, 1.0 },
        { "its first downbeat at or after 0 s from another bar", 4, 120.0, 3.0, 1.0, 1.0 },
        { "60 ms late", 4, 120.0, 1.06, 1.0, 1.0 },
        { "a beat late: every beat, no bar line", 4, 120.0, 1.5, 1.0, 0.0 },
        { "in 3/4, its origin a bar on", 3, 120.0, 2.5, 1.0, 1.0 },
        { "in 3/4, two beats late", 3, 120.0, 2.0, 1.0, 0.0 },
        { "twice the tempo: half its beats fall between", 4, 240.0, 1.0, 2.0 / 3.0, 1.0 },
        { "half a beat late", 4, 120.0, 1.25, 0.0, 0.0 },
        { "no tempo", 4, -1.0, 1.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto score = gridScore (annotation (c.beatsPerBar), c.bpm, c.origin);
        EXPECT_NEAR (score.beats, c.beats, 0.01) << c.what;
        EXPECT_NEAR (score.barLines, c.barLines, 1e-9) << c.what;
    }
}
} // namespace kelvo::tools::analysis_data
