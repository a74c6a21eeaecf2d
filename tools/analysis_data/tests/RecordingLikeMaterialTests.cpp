/*
 * Checks generated audio by what the key detector hears in it, not against stored samples. After
 * showing that a seed repeats its piece exactly, the test sends ten-second pieces through
 * keyDetectorProfile, folds the profile into twelve pitch classes and measures the share that lies
 * on the key's scale.
 */
#include "tools/analysis_data/KeyProfileBuilder.h"
#include "tools/analysis_data/RecordingLikeMaterial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace kelvo::tools::analysis_data;

TEST (RecordingLikeMaterial, ASeedGivesOnePieceMasteredBelowFullScaleInItsKeysScale)
{
    EXPECT_EQ (recordingLikeMaterial (2, false, 7, 3.0), recordingLikeMaterial (2, false, 7, 3.0));
    EXPECT_NE (recordingLikeMaterial (2, false, 7, 3.0), recordingLikeMaterial (2, false, 8, 3.0));

    // Eight pieces in A minor and E♭ major: limited below full scale, and most of what the key
    // detector hears of them lies on the key's scale (the harmonic minor's raised seventh
    // counts in minor).
    struct Case
    {
        int tonic;
        bool minor;
        std::vector<int> scale;
    };
    const Case cases[] { { 9, true, { 0, 2, 3, 5, 7, 8, 10, 11 } }, { 3, false, { 0, 2, 4, 5, 7, 9, 11 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tonic);
        double inScale = 0.0;
        for (uint64_t seed = 0; seed < 4; ++seed)
        {
            const auto mono = recordingLikeMaterial (c.tonic, c.minor, seed, 10.0);
            ASSERT_EQ (mono.size(), 441'000u);
            // The comparison goes by magnitude, so a trough of -0.9 counts as a peak of 0.9. The
            // size assertion above rules out an empty range.
            const auto peak = std::abs (*std::max_element (mono.begin(), mono.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
            EXPECT_GT (peak, 0.4f);
            EXPECT_LT (peak, 0.96f);

            const auto profile = keyDetectorProfile (mono);
            std::array<double, 12> classes {};
            for (size_t j = 0; j < profile.size(); ++j)
                classes[j % 12] += profile[j];
            double on = 0.0, all = 0.0;
            for (int pc = 0; pc < 12; ++pc)
            {
                all += classes[(size_t) pc];
                // Adding 12 before the remainder keeps the offset from the tonic non-negative:
                // pitch class 0 with tonic 9 gives 3.
                if (std::find (c.scale.begin(), c.scale.end(), (pc - c.tonic + 12) % 12) != c.scale.end())
                    on += classes[(size_t) pc];
            }
            // Averages the four seeds, so one piece may fall below the limit if the others make up
            // for it.
            inScale += on / all / 4.0;
        }
        EXPECT_GT (inScale, 0.75);
    }
}
