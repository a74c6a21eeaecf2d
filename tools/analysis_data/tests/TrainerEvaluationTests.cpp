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
} // namespace kelvo::tools::analysis_data
