/*
 * Runs the file loading stage of AnnotationAnalysis over files made on the spot and checks the
 * audio record it leaves behind. WAV files go through the fixture's format manager, while a
 * scripted format and reader supply headers and samples that are broken on purpose. Those values
 * travel from ScriptedFormat into a new ScriptedReader for each opened file, so the bytes on disk
 * do not matter. The tests look at the stage's result first, then at loadedAudio, and where it
 * matters at the error lines gathered by a LogLines object.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/FormatManager.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvo::musical
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using librarytests::LogLines;
    using librarytests::songAt;

    /** A reader that reports what a test asks for: the header fields of a broken file and
        float samples that need not be finite. */
    class ScriptedReader final : public juce::AudioFormatReader
    {
    public:
        // The base class takes over the stream and deletes it with the reader. The header values
        // are stored as given, without any check, so a rate of zero or NaN reaches the stage under
        // test.
        ScriptedReader (juce::InputStream* stream, double rate, unsigned int channels, juce::int64 length,
                        std::vector<float> samples)
            : juce::AudioFormatReader (stream, "Scripted"), values (std::move (samples))
        {
            sampleRate = rate;
            numChannels = channels;
            lengthInSamples = length;
            bitsPerSample = 32;
            // JUCE hands sample buffers over as int pointers. With this flag set their contents
            // count as 32-bit floats, which is what readSamples writes.
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                          juce::int64 startSampleInFile, int numSamples) override
        {
            // Every channel gets the same values, so the mean of two channels equals either one.
            for (int channel = 0; channel < numDestChannels; ++channel)
            {
                // JUCE passes a null pointer for a channel the caller does not want.
                if (destChannels[channel] == nullptr)
                    continue;
                auto* out = reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer;
                for (int i = 0; i < numSamples; ++i)
                {
                    // Frames past the end of the script read as silence instead of running off the
                    // vector.
                    const auto index = static_cast<size_t> (startSampleInFile + i);
                    out[i] = index < values.size() ? values[index] : 0.0f;
                }
            }
            return true;
        }

    private:
        const std::vector<float> values;
    };

    /** Files ending in ".scripted" read as the header and samples it holds. */
    class ScriptedFormat final : public juce::AudioFormat
    {
    public:
        ScriptedFormat (double rate, unsigned int channels, std::vector<float> samples)
            : juce::AudioFormat ("Scripted", ".scripted"), sampleRate (rate), numChannels (channels), values (std::move (samples))
        {
        }

        juce::Array<int> getPossibleSampleRates() override { return {}; }
        juce::Array<int> getPossibleBitDepths() override { return {}; }
        bool canDoStereo() override { return true; }
        bool canDoMono() override { return true; }

        // Gives each reader its own copy of the samples, so a reader does not depend on the
        // format's lifetime. The length counts frames per channel: 2000 values with two channels
        // make 2000 frames, not 1000. Opening cannot fail here, so the flag about deleting the
        // stream on failure is ignored.
        juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool) override
        {
            return new ScriptedReader (stream, sampleRate, numChannels, static_cast<juce::int64> (values.size()), values);
        }

        // Writing is not supported. The using declaration after this override keeps the base
        // class's other overloads visible, which it would otherwise hide.
        juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                  const juce::StringPairArray&, int) override
        {
            return nullptr;
        }
        using juce::AudioFormat::createWriterFor;

    private:
        const double sampleRate;
        const unsigned int numChannels;
        const std::vector<float> values;
    };

    class FileLoadingStage : public ::testing::Test
    {
    protected:
        // The file has to exist for the stage to open it, and its extension has to match
        // ScriptedFormat. EXPECT_TRUE is used because the ASSERT macros of gtest need a function
        // that returns void.
        juce::File scriptedFile()
        {
            const auto file = folders.elsewhere ("song.scripted");
            file.getParentDirectory().createDirectory();
            EXPECT_TRUE (file.replaceWithText ("scripted"));
            return file;
        }

        // Declared first and so destroyed last: the folders outlast the members below.
        testing::ScopedSongTestFolders folders;
        audio::FormatManager formats;
        LogLines lines;
    };

    TEST_F (FileLoadingStage, AnotherRateIsConvertedWhileTheDurationStaysTheFiles)
    {
        const auto file = folders.elsewhere ("48k.wav");
        file.getParentDirectory().createDirectory();
        // 480000 frames at 48 kHz last 10 s, which makes 441000 frames at 44.1 kHz.
        ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::sine (441.0, 48000.0), 48000.0, 2, 480000));

        AnnotationAnalysis analysis (songAt (file));
        ASSERT_TRUE (analysis.performFileLoading (formats));

        const auto& loaded = *analysis.loadedAudio;
        EXPECT_EQ (loaded.sampleRate, 44100.0);
        EXPECT_EQ (loaded.durationSecs, 10.0);
        EXPECT_EQ (loaded.monoSamples.size(), 441000u);
        EXPECT_EQ (loaded.buffer.getNumChannels(), 2);
        EXPECT_EQ (loaded.buffer.getNumSamples(), 441000);

        // The converted sine keeps its frequency: 100 samples a period at 44.1 kHz.
        float largestError = 0.0f;
        // The bounds leave out the first 2000 and the last 1900 samples, where the conversion
        // meets the edges of the song. The furthest index read is 439099 of 441000.
        for (size_t i = 2000; i < 439000; ++i)
            largestError = std::max (largestError, std::abs (loaded.monoSamples[i] - loaded.monoSamples[i + 100]));
        EXPECT_LT (largestError, 0.01f);
        EXPECT_TRUE (lines.errors().empty());
    }

    TEST_F (FileLoadingStage, TheMonoMixTakesTheFirstTwoChannelsOnly)
    {
        const auto file = folders.elsewhere ("surround.wav");
        file.getParentDirectory().createDirectory();
        // The levels run from 0.125 to 0.75 in steps of 0.125. The first two channels average
        // 0.1875 and all six average 0.4375, so a mix over too many channels is caught.
        const auto level = [] (int channel, juce::int64) { return 0.125f * static_cast<float> (channel + 1); };
        ASSERT_TRUE (fixtures::writeWithJuce (file, level, 44100.0, 6, 4410));

        AnnotationAnalysis analysis (songAt (file));
        ASSERT_TRUE (analysis.performFileLoading (formats));

        const auto& loaded = *analysis.loadedAudio;
        EXPECT_EQ (loaded.sampleRate, 44100.0);
        // The buffer keeps all six channels; only the mono mix is limited to two.
        EXPECT_EQ (loaded.buffer.getNumChannels(), 6);
        ASSERT_EQ (loaded.monoSamples.size(), 4410u);
        for (const float sample : loaded.monoSamples)
            ASSERT_NEAR (sample, (0.125f + 0.25f) * 0.5f, 1e-6f);
    }

    // Three endings are told apart: false without a record, false with an empty record, and an
    // exception.
    TEST_F (FileLoadingStage, NothingToDecodeFailsAndOnlyAMissingFileIsNotTheSongsFault)
    {
        // An empty URL leaves no record.
        AnnotationAnalysis withoutURL (std::make_shared<AnnotatedAudioFile> (juce::URL()));
        EXPECT_FALSE (withoutURL.performFileLoading (formats));
        EXPECT_EQ (withoutURL.loadedAudio, nullptr);

        // A file of no format, and one of no samples, fail with an empty record.
        const auto notAudio = folders.elsewhere ("notes.wav");
        notAudio.getParentDirectory().createDirectory();
        ASSERT_TRUE (notAudio.replaceWithText ("not audio"));
        const auto empty = folders.elsewhere ("empty.wav");
        // This file has a proper header but zero frames, so it is audio with nothing to analyse.
        ASSERT_TRUE (fixtures::writeWithJuce (empty, fixtures::sine (440.0, 44100.0), 44100.0, 1, 0));
        for (const auto& file : { notAudio, empty })
        {
            SCOPED_TRACE (file.getFileName());
            AnnotationAnalysis analysis (songAt (file));
            EXPECT_FALSE (analysis.performFileLoading (formats));
            ASSERT_NE (analysis.loadedAudio, nullptr);
            EXPECT_TRUE (analysis.loadedAudio->monoSamples.empty());
        }

        // A file that is not there says nothing about the song.
        AnnotationAnalysis gone (songAt (folders.elsewhere ("gone.wav")));
        EXPECT_THROW (gone.performFileLoading (formats), AnnotationAnalysis::SongFileUnavailable);
        // None of these endings is logged as an error, unlike the broken headers in the next test.
        EXPECT_TRUE (lines.errors().empty());
    }

    TEST_F (FileLoadingStage, AHeaderWithoutARateOrChannelsFailsWithAnErrorLine)
    {
        struct Case
        {
            double rate;
            unsigned int channels;
            juce::String error;
        };
        // The same path that scriptedFile() returns, since each message has to name the file.
        const auto path = folders.elsewhere ("song.scripted").getFullPathName();
        // NaN has its own case because ordered comparisons with it are false: a check for rate <=
        // 0 alone would let it pass. In the last case the rate is good, so only the channel count
        // can be refused.
        const Case cases[] = {
            { 0.0, 2, ":: Engine: ERROR: Cannot analyse audio file of sample rate 0: " + path },
            { std::numeric_limits<double>::quiet_NaN(), 2, ":: Engine: ERROR: Cannot analyse audio file of sample rate nan: " + path },
            { -44100.0, 1, ":: Engine: ERROR: Cannot analyse audio file of sample rate -44100: " + path },
            { 44100.0, 0, ":: Engine: ERROR: Cannot analyse audio file without channels: " + path },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.error);
            // Made inside the loop, so a line from an earlier case is not counted in this one.
            LogLines caseLines;
            juce::AudioFormatManager scripted;
            // The manager takes ownership of the format. The 1000 samples are ordinary ones, so
            // the header alone decides the result.
            scripted.registerFormat (new ScriptedFormat (c.rate, c.channels, std::vector<float> (1000, 0.5f)), true);

            AnnotationAnalysis analysis (songAt (scriptedFile()));
            EXPECT_FALSE (analysis.performFileLoading (scripted));
            ASSERT_NE (analysis.loadedAudio, nullptr);
            EXPECT_TRUE (analysis.loadedAudio->monoSamples.empty());
            // Comparing whole vectors also demands that the case logs exactly one error.
            EXPECT_EQ (caseLines.errors(), std::vector<juce::String> { c.error });
        }
    }

    TEST_F (FileLoadingStage, SamplesThatAreNotFiniteReadAsSilenceWithOneErrorLine)
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        std::vector<float> samples (2000, 0.5f);
        // Has to name the same indices as the assignments below. They cover NaN and both
        // infinities, and 900 and 901 are direct neighbours.
        const std::vector<size_t> broken { 100, 500, 900, 901 };
        samples[100] = std::nanf ("");
        samples[500] = -inf;
        samples[900] = inf;
        samples[901] = std::nanf ("");

        for (const double rate : { 44100.0, 22050.0 }) // read directly, and converted
        {
            SCOPED_TRACE (rate);
            LogLines caseLines;
            juce::AudioFormatManager scripted;
            scripted.registerFormat (new ScriptedFormat (rate, 2, samples), true);

            AnnotationAnalysis analysis (songAt (scriptedFile()));
            ASSERT_TRUE (analysis.performFileLoading (scripted));
            const auto& loaded = *analysis.loadedAudio;

            // The silencing has to reach the buffer itself, not just the mono mix.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < loaded.buffer.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (loaded.buffer.getSample (channel, i))) << i;

            if (rate == 44100.0)
            {
                // Exact comparison works here: without a conversion the mean of two channels at
                // 0.5 is exactly 0.5, and the four broken places are exactly 0.
                auto expected = std::vector<float> (2000, 0.5f);
                for (const auto i : broken)
                    expected[i] = 0.0f;
                EXPECT_EQ (loaded.monoSamples, expected);
            }
            else
            {
                // The conversion's filter forgets a silenced sample: the rest of the song stays.
                ASSERT_EQ (loaded.monoSamples.size(), 4000u);
                // Doubling the rate puts the last broken sample, 901, near output index 1802.
                // Starting at 2200 gives the filter about 200 input samples to settle, and
                // stopping at 3900 keeps clear of the end. A NaN let into a filter that reuses its
                // own output would spoil this whole range.
                for (size_t i = 2200; i < 3900; ++i)
                    ASSERT_NEAR (loaded.monoSamples[i], 0.5f, 0.02f) << i;
            }

            // Four broken places in each of two channels still give one line: the report is made
            // per file, not per sample.
            EXPECT_EQ (caseLines.errors(),
                       std::vector<juce::String> { ":: Engine: ERROR: Audio file holds samples that are not numbers, analysed as silence: "
                                                   + folders.elsewhere ("song.scripted").getFullPathName() });
        }
    }
} // namespace
} // namespace kelvo::musical
