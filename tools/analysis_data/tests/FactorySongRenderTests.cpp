/*
 * Checks the shipped songs against the plans they are rendered from. Digests tie the MP3 files and
 * one rendered PCM to the table in PROVENANCE.md; further renders show what a hit changes and how
 * loudness follows section energy. Two clocks are in play: rendered samples count from the PCM's
 * start, while plan hit times and library phrases are on the decoded MP3's clock, which runs later
 * by decodedDelaySamples. Comparisons between the two must add or subtract that delay.
 */
#include "tools/analysis_data/FactorySongPlans.h"

#include "engine/audio/FormatManager.h"
#include "engine/core/DataFolders.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mir/Ebu128LoudnessMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace kelvo::tools::analysis_data
{
namespace
{
    juce::File shippedMusic() { return factoryClearedMusicDirectory(); }

    /** file name → (PCM SHA-256, MP3 SHA-256) from the table in PROVENANCE.md. */
    std::map<std::string, std::pair<std::string, std::string>> provenanceDigests()
    {
        std::map<std::string, std::pair<std::string, std::string>> digests;
        juce::StringArray lines;
        lines.addLines (shippedMusic().getChildFile ("PROVENANCE.md").loadFileAsString());
        for (const auto& line : lines)
        {
            // A table row starts with the separator, so cell 0 is empty, the name is cell 1 and
            // the two digests are cells 3 and 4.
            juce::StringArray cells;
            cells.addTokens (line, "|", "");
            cells.trim();
            // Headings, rules and prose have no .mp3 name in cell 1 and fall through. If a name
            // came twice, the later row would win.
            if (cells.size() >= 5 && cells[1].endsWith (".mp3"))
                digests[cells[1].toStdString()] = { cells[3].toStdString(), cells[4].toStdString() };
        }
        return digests;
    }

    // An unreadable file gives an empty string, which equals no digest, so the caller's comparison
    // fails for it.
    std::string digestOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return {};
        return sha256Hex (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    /** The shortest song, which holds low, medium and high sections. */
    const FactorySongPlan& shortestPlan()
    {
        // The result refers into this list, so the list must outlive its users, and it must not be
        // empty.
        const auto& plans = factorySongPlans();
        return *std::min_element (plans.begin(), plans.end(), [] (const auto& a, const auto& b) { return a.pcmDurationSeconds < b.pcmDurationSeconds; });
    }

    // A 64-byte block has to hold the message, one marker byte and an 8-byte length: 55 + 1 + 8 =
    // 64. From 56 bytes on, the padding runs into a second block.
    TEST (FactorySongRender, Sha256GivesTheStandardDigestsAcrossBlockEdges)
    {
        const std::pair<std::string, std::string> cases[] = {
            { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
            { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
            // 56 bytes: the length no longer fits the first block's padding.
            { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        };
        for (const auto& [text, digest] : cases)
            EXPECT_EQ (sha256Hex (reinterpret_cast<const uint8_t*> (text.data()), text.size()), digest) << text;
    }

    TEST (FactorySongRender, TheCommittedFilesAndARenderedPcmAreThoseOfProvenance)
    {
        const auto digests = provenanceDigests();
        // Equal counts here and the lookup of each plan below together mean that the table has no
        // rows for songs without a plan.
        ASSERT_EQ (digests.size(), factorySongPlans().size());
        for (const auto& plan : factorySongPlans())
        {
            SCOPED_TRACE (plan.fileName);
            // Stops the test before at() would throw for a name that is not in the table.
            ASSERT_EQ (digests.count (plan.fileName), 1u);
            EXPECT_EQ (digestOf (shippedMusic().getChildFile (plan.fileName)), digests.at (plan.fileName).second);
        }

        const auto& plan = shortestPlan();
        // The digest covers the exact 16-bit bytes at the plan's gain, so a generator change that
        // moves even one rounded sample of this song shows up here.
        const auto pcm = pcm16 (render (describeFactorySong (plan)), plan.outputGain);
        EXPECT_EQ (sha256Hex (pcm.data(), pcm.size()), digests.at (plan.fileName).first);
    }

    /** The highest short-term and momentary loudness of a rendered song, read 100 times a second. */
    std::pair<float, float> maxLoudnessOf (const Song& song)
    {
        juce::AudioBuffer<float> buffer (2, (int) song.left.size());
        std::copy (song.left.begin(), song.left.end(), buffer.getWritePointer (0));
        std::copy (song.right.begin(), song.right.end(), buffer.getWritePointer (1));
        mir::Ebu128LoudnessMeter meter;
        meter.prepareToPlay (generatorSampleRate, 2, 2048, 100);
        meter.processBlock (buffer);
        return { meter.maxShortTermLoudness(), meter.maxMomentaryLoudness() };
    }

    TEST (FactorySongRender, TheFirstSongsHitChangesOnlyItsOwnSpanAndLiftsOnlyTheMomentaryLoudness)
    {
        const auto& plan = factorySongPlans().front();
        // The span below is worked out from hits[0] alone; a second hit would count as a change
        // outside it.
        ASSERT_EQ (plan.hits.size(), 1u);
        // The copy differs from the plan in its hits only, so any difference between the two
        // renders comes from the hit.
        auto withoutHit = plan;
        withoutHit.hits.clear();
        const auto hit = render (describeFactorySong (plan));
        const auto plain = render (describeFactorySong (withoutHit));
        ASSERT_EQ (hit.left.size(), plain.left.size());

        // Struck after the level is set, the hit leaves every other sample as it was.
        const auto first = (size_t) std::llround ((plan.hits[0].seconds - decodedDelaySeconds) * generatorSampleRate);
        // The hit's time is on the decoded clock, hence the delay taken off above to reach the PCM
        // sample. The span is half-open: first belongs to it, end does not.
        const auto end = first + (size_t) std::llround (plan.hits[0].lengthSeconds * generatorSampleRate);
        size_t changedOutside = 0, changedInside = 0;
        // Exact comparison on purpose: a difference in either channel counts, however small, and
        // the conditional picks which counter goes up.
        for (size_t i = 0; i < hit.left.size(); ++i)
            if (hit.left[i] != plain.left[i] || hit.right[i] != plain.right[i])
                ++(i >= first && i < end ? changedInside : changedOutside);
        EXPECT_EQ (changedOutside, 0u);
        // Not every sample has to differ, since a hit may add nothing where its wave crosses zero.
        // For a hit of 44100 samples more than 39690 must have changed.
        EXPECT_GT (changedInside, (end - first) * 9 / 10);

        const auto [plainShortTerm, plainMomentary] = maxLoudnessOf (plain);
        const auto [hitShortTerm, hitMomentary] = maxLoudnessOf (hit);
        // Short-term loudness averages over 3 s and momentary loudness over 0.4 s. A brief hit is
        // thinned out in the long window, so the song's maximum stays exactly the one set
        // elsewhere, while the short window rises by more than 1 LU.
        EXPECT_EQ (hitShortTerm, plainShortTerm);
        EXPECT_GT (hitMomentary - plainMomentary, 1.0f) << plainMomentary << " " << hitMomentary;
    }

    // GoogleTest builds a new fixture object for each test, so each one renders the song again.
    // plan must stay declared before song, because members are initialised in that order and song
    // is made from plan.
    class RenderedFactorySong : public ::testing::Test
    {
    protected:
        const FactorySongPlan& plan = shortestPlan();
        const Song song = render (describeFactorySong (plan));
    };

    TEST_F (RenderedFactorySong, ItsRowsPhraseEndsAreTheDecodedSectionChanges)
    {
        audio::FormatManager formats;
        const auto file = shippedMusic().getChildFile (plan.fileName);
        musical::AnnotationAnalysis analysis (std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file)));
        ASSERT_TRUE (analysis.performFileLoading (formats));
        const auto& decoded = analysis.loadedAudio->monoSamples;

        // How far the decoded file lags the PCM, by correlation over the second section.
        const auto pcm = song.monoMix();
        // Starts 22050 samples into the section, half a second at 44.1 kHz, to be past the change
        // itself.
        const auto from = (size_t) (song.annotation.sections[1].span.start * generatorSampleRate) + 22050;
        int64_t lag = 0;
        double best = -1.0;
        // Each candidate lag pairs PCM sample i with decoded sample i + lag over 88200 samples;
        // the products add up highest where the two line up. The decoded audio must reach at least
        // 4095 samples beyond the PCM window.
        for (int64_t candidate = 0; candidate < 4096; ++candidate)
        {
            double sum = 0.0;
            for (size_t i = from; i < from + 88200; ++i)
                sum += (double) pcm[i] * decoded[i + (size_t) candidate];
            // Strictly greater, so of equal sums the smallest lag is kept.
            if (sum > best)
                best = sum, lag = candidate;
        }
        EXPECT_EQ (lag, decodedDelaySamples);

        std::shared_ptr<musical::AnnotatedAudioFile> row;
        for (const auto& candidate : musical::AudioFileLibrary::factoryAudioFiles())
            if (candidate->getLocalFile().getFileName() == juce::String (plan.fileName))
                row = candidate;
        ASSERT_NE (row, nullptr);
        const auto phrases = *row->phrases();
        const auto& sections = song.annotation.sections;
        ASSERT_EQ (phrases.size(), sections.size());
        // The last section is left out because its end is not a change to another section. Phrase
        // times are in milliseconds: a change at 30 s with a lag of 1105 samples is expected at
        // about 30025 ms, so a row that ignored the lag would be some 25 ms off and miss the 5 ms
        // tolerance.
        for (size_t i = 0; i + 1 < sections.size(); ++i)
            EXPECT_NEAR ((double) phrases[i].time_end, (sections[i].span.end + (double) lag / generatorSampleRate) * 1000.0, 5.0) << i;
    }

    TEST_F (RenderedFactorySong, MeanShortTermLoudnessRisesByThreeLuPerEnergyStep)
    {
        juce::AudioBuffer<float> buffer (2, (int) song.left.size());
        std::copy (song.left.begin(), song.left.end(), buffer.getWritePointer (0));
        std::copy (song.right.begin(), song.right.end(), buffer.getWritePointer (1));
        mir::Ebu128LoudnessMeter meter;
        // 4410 samples are 0.1 s at 44.1 kHz, which matches the ten readings a second asked for
        // below: one fresh reading per block.
        const int block = 4410;
        meter.prepareToPlay (generatorSampleRate, 2, block, 10);

        // Readings whose whole 3 s window lies inside one section, summed per energy.
        std::map<float, std::pair<double, int>> byEnergy;
        // A remainder shorter than one block at the song's end is not measured.
        for (int start = 0; start + block <= buffer.getNumSamples(); start += block)
        {
            meter.processBlock (buffer, start, block);
            const double end = (start + block) / generatorSampleRate;
            // For a section from 10 s to 20 s, readings ending between 13 s and 20 s count;
            // earlier ones still contain sound from the section before.
            for (const auto& section : song.annotation.sections)
                if (end - 3.0 >= section.span.start && end <= section.span.end)
                {
                    byEnergy[section.energy].first += meter.getShortTermLoudness();
                    ++byEnergy[section.energy].second;
                }
        }
        // The map is sorted by energy, so the means come out from the quietest level to the
        // loudest. Exactly three are needed for the indices below, and each has at least one
        // reading, so no division is by zero.
        ASSERT_EQ (byEnergy.size(), 3u);
        std::vector<double> means;
        for (const auto& [energy, sum] : byEnergy)
            means.push_back (sum.first / sum.second);
        EXPECT_GE (means[1] - means[0], 3.0) << means[0] << " " << means[1] << " " << means[2];
        EXPECT_GE (means[2] - means[1], 3.0) << means[0] << " " << means[1] << " " << means[2];
    }
} // namespace
} // namespace kelvo::tools::analysis_data
