#include "engine/mir/KeyDetection.h"
#include "tools/analysis_data/KeyProfileBuilder.h"
#include "tools/analysis_data/MusicGenerator.h"

#include <gtest/gtest.h>

#include <iostream>
#include <thread>

using namespace kelvo;
using namespace kelvo::tools::analysis_data;

TEST (HeldOutKeyEvaluation, ShippedProfilesFindTheKeysOfHeldOutSongs)
{
    // 48 held-out songs, every key twice, their first 30 s: what the key stage sees of a song.
    constexpr int songs = 48;
    std::vector<std::string> annotated (songs), detected (songs);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back ([&, t]
        {
            mir::KeyDetection detector;
            for (int i = t; i < songs; i += 4)
            {
                auto plan = describeSong (musicGeneratorVersion, seedRange (SeedSet::heldOutInDistribution).seed (4000 + (uint64_t) i));
                plan.tonicPitchClass = i % 12;
                plan.isMinor = (i / 12) % 2 == 1;
                plan.durationSeconds = std::min (plan.durationSeconds, 30.0);
                const auto song = render (plan);
                annotated[(size_t) i] = song.annotation.keyName;
                detected[(size_t) i] = detector.detectKey (song.monoMix());
            }
        });
    for (auto& worker : workers)
        worker.join();

    double exact = 0.0, weighted = 0.0;
    for (int i = 0; i < songs; ++i)
    {
        exact += annotated[(size_t) i] == detected[(size_t) i] ? 1.0 : 0.0;
        weighted += keyCredit (annotated[(size_t) i], detected[(size_t) i]);
        if (annotated[(size_t) i] != detected[(size_t) i])
            std::cout << "  " << annotated[(size_t) i] << " found as " << detected[(size_t) i] << "\n";
    }
    std::cout << "  key exact " << exact / songs << ", weighted " << weighted / songs << " over " << songs << " songs\n";
    EXPECT_GE (exact / songs, 0.85);
    EXPECT_GE (weighted / songs, 0.90);

    // Silence is no key, and neither are the silences of a song alone.
    mir::KeyDetection detector;
    EXPECT_EQ (detector.detectKey (std::vector<float> (44100 * 10, 0.0f)), "SILENCE");
    EXPECT_EQ (detector.detectKey ({}), "SILENCE");
}

TEST (HeldOutKeyEvaluation, CreditFollowsTheKeyRelations)
{
    const struct
    {
        const char *annotated, *detected;
        double credit;
    } cases[] {
        { "C", "C", 1.0 },  { "C", "G", 0.5 },   { "C", "F", 0.5 },  { "Am", "Em", 0.5 }, { "Am", "Dm", 0.5 },
        { "C", "Am", 0.3 }, { "Am", "C", 0.3 },  { "Gb", "Ebm", 0.3 }, { "C", "Cm", 0.2 }, { "Bbm", "Bb", 0.2 },
        { "C", "D", 0.0 },  { "C", "Em", 0.0 },  { "Am", "G", 0.0 }, { "C", "SILENCE", 0.0 }, { "C", "Gm", 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (keyCredit (c.annotated, c.detected), c.credit) << c.annotated << " / " << c.detected;
}
