/*
 * Checks which audio formats are registered, and how the compressed format among them picks a
 * decoder and treats the streams it is given. The first tests need no files: they compare names
 * and extensions and pin down who deletes a stream. The fixture tests then encode a known signal,
 * open it through the format or the manager, and compare length, position and samples with what
 * went in. Tests that need the lame program are skipped where it is absent.
 */
#include "engine/audio/FormatManager.h"
#include "engine/audio/detail/CoreAudioCompressedFormat.h"
#include "engine/audio/detail/FFmpegAudioReader.h"
#include "engine/audio/detail/SupportedAudioFileExtensions.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;

    // Reads from frame 0 into a buffer of exactly the reader's size. The length is narrowed to
    // int, which suits the short files made here.
    juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
    {
        juce::AudioBuffer<float> buffer ((int) reader.numChannels, (int) reader.lengthInSamples);
        reader.read (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, buffer.getNumSamples());
        return buffer;
    }

    // Looks at channel 0 only, with the end excluded. Equal peaks give the earliest frame, since a
    // later one must be strictly louder, and an empty range gives its start without reading a
    // sample.
    int loudestFrame (const juce::AudioBuffer<float>& buffer, int from, int to)
    {
        int best = from;
        for (int i = from; i < to; ++i)
            if (std::abs (buffer.getSample (0, i)) > std::abs (buffer.getSample (0, best)))
                best = i;
        return best;
    }
} // namespace

TEST (FormatRegistration, RegistersTheSixFormatsInOrderWithWavAsDefault)
{
    FormatManager manager;
    const juce::StringArray expected { "WAV file", "AIFF file", "FLAC file", "Ogg-Vorbis file",
                                       "CoreAudio supported file", "MP3 file" };
    juce::StringArray names;
    for (auto* format : manager)
        names.add (format->getFormatName());

    // The comparison depends on order, so a format registered at another place fails as well as a
    // missing one.
    EXPECT_EQ (names, expected);
    ASSERT_NE (manager.getDefaultFormat(), nullptr);
    EXPECT_EQ (manager.getDefaultFormat()->getFormatName(), "WAV file");
}

TEST (FormatRegistration, ImportExtensionTextIsTheSameFromEveryManager)
{
    const FormatManager engineManager;
    const FormatManager temporaryManager;

    // Extensions come without their dots and mp3 stands once, although the compressed format
    // claims it too.
    EXPECT_EQ (detail::supportedAudioFileExtensionsAsString (engineManager),
               "wav;bwf;aiff;aif;flac;ogg;mp3;m4a;mp4");
    EXPECT_EQ (detail::supportedAudioFileExtensionsAsString (temporaryManager),
               detail::supportedAudioFileExtensionsAsString (engineManager));
}

TEST (FormatRegistration, CompressedFormatDescribesItselfAndWritesNothing)
{
    detail::CoreAudioCompressedFormat format;
    EXPECT_EQ (format.getFormatName(), "CoreAudio supported file");
    EXPECT_EQ (format.getFileExtensions(), (juce::StringArray { ".mp3", ".m4a", ".mp4" }));
    EXPECT_TRUE (format.getPossibleSampleRates().isEmpty());
    EXPECT_TRUE (format.getPossibleBitDepths().isEmpty());
    EXPECT_TRUE (format.canDoStereo());
    EXPECT_TRUE (format.canDoMono());
    EXPECT_TRUE (format.isCompressed());

    // The stream stays the caller's: deleting it here must be the only delete.
    auto* output = new juce::MemoryOutputStream();
    EXPECT_EQ (format.createWriterFor (output, 44100.0, 2, 16, {}, 0), nullptr);
    delete output;

    // A null stream has to yield a null reader, even when the format is told to delete what it was
    // given.
    EXPECT_EQ (format.createReaderFor (nullptr, true), nullptr);
}

TEST (FormatRegistration, RefusedStreamIsDeletedOnlyWhenAsked)
{
    detail::CoreAudioCompressedFormat format;
    const auto garbage = fixtures::randomBytes (4096, 7);

    // This stream reads the block in place, without a copy, so the block has to outlive it. The
    // one handed over below keeps a copy of its own.
    auto kept = std::make_unique<juce::MemoryInputStream> (garbage, false);
    EXPECT_EQ (format.createReaderFor (kept.get(), false), nullptr);
    EXPECT_EQ (kept->getTotalLength(), 4096); // still ours and usable

    // Handed over: LeakSanitizer reports it if the format forgets to delete it.
    EXPECT_EQ (format.createReaderFor (new juce::MemoryInputStream (garbage, true), true), nullptr);
}

class CompressedFiles : public ::testing::Test
{
protected:
    testing::TempFolder folder;
    static constexpr double rate = 44100.0;
    static constexpr int frames = 44100; // FFmpeg's encoder states this length exactly
    // Lies inside both M4A files and inside the 40000 frames that are searched for it.
    static constexpr int clickFrame = 30011;
};

TEST_F (CompressedFiles, M4AIsReadAfterTheMp3AttemptRefusedItExactToTheSample)
{
    // JUCE's MP3 reader alone takes the 48 kHz file for MP3 and plays it as noise.
    struct Case
    {
        const char* name;
        double rate;
        int channels;
        int frames;
        int lengthTolerance; // FFmpeg's encoder states some lengths a few frames off
    };
    for (const auto c : { Case { "clicks.m4a", 44100.0, 2, frames, 0 }, Case { "clicks48.m4a", 48000.0, 1, 50 * 1024, 64 } })
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        // The sine stays within 0.05 and the click adds 0.9, so the click peaks at 0.85 or more
        // and lossy coding cannot move the loudest frame elsewhere.
        const auto signal = [] (int channel, juce::int64 frame) {
            return fixtures::sine (1000.0, 48000.0, 0.05f) (channel, frame) + (frame == clickFrame ? 0.9f : 0.0f);
        };
        ASSERT_TRUE (fixtures::writeAacWithFFmpeg (file, signal, c.rate, c.channels, c.frames))
            << "FFmpeg has no AAC encoder or MPEG-4 muxer";

        detail::CoreAudioCompressedFormat format;
        // release() gives up the stream and the second argument hands it to the format, so nothing
        // here may delete it.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), "CoreAudio supported file");
        EXPECT_EQ (reader->sampleRate, c.rate);
        EXPECT_EQ (reader->numChannels, (unsigned int) c.channels);
        EXPECT_NEAR ((double) reader->lengthInSamples, c.frames, c.lengthTolerance); // delay and padding removed
        EXPECT_TRUE (reader->usesFloatingPointData);

        const auto samples = readAll (*reader);
        // Shows that the signal sits in place, which a right length alone would not. With 1024
        // frames of encoder delay left in, the click would turn up near 31035.
        EXPECT_NEAR (loudestFrame (samples, 0, 40000), clickFrame, 1);
    }
}

TEST_F (CompressedFiles, MpegFourFileReadsTheSameWithAnyReadOrder)
{
    const auto file = folder.file ("noise.mp4");
    ASSERT_TRUE (fixtures::writeAacWithFFmpeg (file, fixtures::noise (3), rate, 1, frames));

    FormatManager manager;
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    const auto whole = readAll (*reader);

    struct Case
    {
        juce::int64 start;
        int length;
    };
    // The starts jump forwards and backwards, so each read must seek and not just carry on. The
    // read at 44090 ends on the last frame, 44100 being the length. Samples must match the full
    // read exactly, with no tolerance.
    for (const auto c : { Case { 40000, 2000 }, Case { 100, 300 }, Case { 0, 64 }, Case { 44090, 10 }, Case { 20000, 5000 } })
    {
        juce::AudioBuffer<float> part (1, c.length);
        reader->read (part.getArrayOfWritePointers(), 1, c.start, c.length);
        for (int i = 0; i < c.length; ++i)
            ASSERT_EQ (part.getSample (0, i), whole.getSample (0, (int) c.start + i)) << "read at " << c.start;
    }

    // Past the end: silence, and the reader still answers.
    juce::AudioBuffer<float> past (1, 100);
    past.clear();
    // A value that only the read can clear. The request starts at frame 44050, so index 99 is
    // frame 44149, past the end, while index 10 is frame 44060 and still holds signal.
    past.setSample (0, 99, 5.0f);
    reader->read (past.getArrayOfWritePointers(), 1, frames - 50, 100);
    EXPECT_EQ (past.getSample (0, 99), 0.0f);
    EXPECT_EQ (past.getSample (0, 10), whole.getSample (0, frames - 40));
}

TEST_F (CompressedFiles, AStreamOfNoStatedLengthIsReadByTheUntypedAttemptAndCounted)
{
    // A raw ADTS stream states no length: the reader counts the frames it delivers.
    const auto file = folder.file ("raw.aac");
    ASSERT_TRUE (fixtures::writeAacWithFFmpeg (file, fixtures::noise (8), rate, 2, frames));

    detail::CoreAudioCompressedFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "CoreAudio supported file");
    // Nothing in the stream tells the reader what to trim, so the count may exceed the 44100
    // frames written, up to 47172, but must not fall short.
    EXPECT_GE (reader->lengthInSamples, frames);
    EXPECT_LE (reader->lengthInSamples, frames + 3 * 1024); // the encoder's delay and padding stay in

    const auto samples = readAll (*reader);
    // If the count ran beyond what the decoder delivers, this last block would be silent.
    EXPECT_GT (samples.getMagnitude (0, (int) reader->lengthInSamples - 1024, 1024), 0.0f)
        << "the last frames it counts are delivered";
}

TEST_F (CompressedFiles, Mp3IsReadByTheMp3AttemptOfTheCompressedFormat)
{
    if (! fixtures::lameIsAvailable())
        GTEST_SKIP() << "the lame program is not installed";

    const auto file = folder.file ("tone.mp3");
    ASSERT_TRUE (fixtures::writeMp3WithLame (file, fixtures::sine (440.0, rate), rate, 2, frames));

    detail::CoreAudioCompressedFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    // The name tells which attempt succeeded: the same format object gives its own name to the AAC
    // files above, and the MP3 reader's name here.
    EXPECT_EQ (reader->getFormatName(), "MP3 file");
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_EQ (reader->numChannels, 2u);
    // Lossy framing may add or drop some frames, so lengths from 40100 to 48100 pass.
    EXPECT_NEAR ((double) reader->lengthInSamples, frames, 4000.0);
}
} // namespace kelvo::audio
