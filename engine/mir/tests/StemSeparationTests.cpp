/*
 * Runs stem separation end to end on synthetic songs, with a fake inference backend in place of a
 * network. song() makes the input, a run writes WAV files into a temporary folder, and readStem()
 * loads them back for comparison with that input. The fixture installs the backend, pins the shift
 * offset and records log lines, so output and log can be checked exactly. The later cases drive
 * the failure paths: aborts, files that cannot be opened or finished, leftovers, and sessions that
 * fail to load.
 */
#include "engine/core/Log.h"
#include "engine/mir/StemSeparation.h"
#include "engine/mir/detail/demucs_model.h"
#include "engine/mir/tests/FakeStemInference.h"
#include "engine/testing/FullDiskStream.h"
#include "engine/testing/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>

using namespace kelvo;
using namespace kelvo::mir;
using Type = StemSeparation::Type;

namespace
{
/** `channels` distinct tones of `length` samples at 44.1 kHz, within ±0.6. */
LoadedAudioFileBuffer song (int channels, int length)
{
    LoadedAudioFileBuffer audio;
    audio.sampleRate = 44100.0;
    audio.buffer.setSize (channels, length);
    // The phase and the offset both depend on the channel, so a swapped or mixed channel shows at
    // once: sample 0 is 0 in channel 0, about 0.22 in channel 1 and about 0.28 in channel 2.
    for (int c = 0; c < channels; ++c)
        for (int t = 0; t < length; ++t)
            audio.buffer.setSample (c, t, static_cast<float> (0.3 * std::sin (0.01 * (c + 1) * t) + 0.2 * std::sin (0.173 * t + c) + 0.05 * c));
    return audio;
}

// Format and samples of one written stem. The zeros remain when the file has no readable WAV
// header, so the callers' checks of format or length fail.
struct ReadStem
{
    int bits = 0;
    int channels = 0;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> samples;
};

ReadStem readStem (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes over the stream, hence release(); the final `true` makes the format delete
    // the stream when it cannot build a reader.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ReadStem stem;
    if (reader == nullptr)
        return stem;
    stem.bits = (int) reader->bitsPerSample;
    stem.channels = (int) reader->numChannels;
    stem.sampleRate = reader->sampleRate;
    stem.samples.setSize (stem.channels, (int) reader->lengthInSamples);
    reader->read (&stem.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return stem;
}

// Gives each test its own folder, fake backend and log capture. The order of the members matters:
// the paths are built from `folder`, and destruction runs backwards, so the capture goes before
// the lines and mutex it writes to, and the backend is uninstalled before it is destroyed.
class StemSeparationRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file only has to exist: the fake never needs a real network, but a missing model
        // file ends a run before any session is created.
        ASSERT_TRUE (modelFile.replaceWithText ("stands in for a network"));
        // A fixed offset makes runs repeatable, and the log test expects it as "shift offset is:
        // 0".
        detail::setShiftOffsetForTesting (0);
    }
    // The override outlives the fixture object, so it has to be lifted here or it would reach
    // later tests.
    void TearDown() override { detail::setShiftOffsetForTesting (std::nullopt); }

    juce::Array<juce::File> folderContents() const { return output.findChildFiles (juce::File::findFilesAndDirectories, false); }

    // Returns a copy taken under the mutex that the capture callback also locks, so the caller can
    // read it without the lock.
    std::vector<std::pair<core::ScopedLogCapture::Kind, juce::String>> loggedLines()
    {
        std::scoped_lock lock (linesMutex);
        return lines;
    }

    kelvo::testing::TempFolder folder;
    juce::File modelFile = folder.file ("htdemucs.ort");
    // A folder despite its extension: the stems are written inside it.
    juce::File output = folder.file ("stems/Track 01.mp3");
    kelvo::testing::FakeStemBackend backend;
    ScopedStemInferenceBackend installed { &backend };
    std::mutex linesMutex;
    std::vector<std::pair<core::ScopedLogCapture::Kind, juce::String>> lines;
    core::ScopedLogCapture capture { [this] (core::ScopedLogCapture::Kind kind, const juce::String& line) {
        std::scoped_lock lock (linesMutex);
        lines.emplace_back (kind, line);
    } };
};

TEST (StemSeparationType, TextsAreExactAndCaseSensitive)
{
    // Matching is exact: a capital letter or a trailing space is enough to fall back to `other`.
    const std::pair<std::string, Type> texts[] = { { "bass", Type::bass },   { "drums", Type::drums }, { "vocals", Type::vocals },
                                                   { "other", Type::other }, { "", Type::other },      { "Bass", Type::other },
                                                   { "vocals ", Type::other } };
    for (const auto& [text, type] : texts)
        EXPECT_EQ (StemSeparation::typeFromString (text), type) << '"' << text << '"';

    for (const auto type : { Type::bass, Type::drums, Type::vocals, Type::other })
        EXPECT_EQ (StemSeparation::typeFromString (StemSeparation::typeToString (type)), type);
    // The round trip above would pass with any numbering, so the values are pinned separately.
    EXPECT_EQ ((int) Type::bass, 0);
    EXPECT_EQ ((int) Type::drums, 1);
    EXPECT_EQ ((int) Type::vocals, 2);
    EXPECT_EQ ((int) Type::other, 3);
}

// Checks names, order, format and content of a complete run. At 44.1 kHz the 60001 samples last
// about 1.4 s, which gives a single progress report of 1.0.
TEST_F (StemSeparationRun, WritesFourStemsThatSumToTheSong)
{
    const int length = 60001;
    const auto audio = song (2, length);
    std::vector<float> progress;
    StemSeparation separation (modelFile);
    ASSERT_TRUE (separation.runSeparation (audio, output, "Track 01", [&] (float value) { progress.push_back (value); }, [] { return false; }));

    const auto& stems = separation.getStemFiles();
    // Fatal, because the code below indexes `expected` and `stems` by position.
    ASSERT_EQ (stems.size(), 4u);
    // The order of writing, drums first, differs from the enum's numbering, where bass is 0.
    const std::pair<const char*, Type> expected[] = { { "Track 01_drums.wav", Type::drums },
                                                      { "Track 01_bass.wav", Type::bass },
                                                      { "Track 01_vocals.wav", Type::vocals },
                                                      { "Track 01_other.wav", Type::other } };
    juce::AudioBuffer<float> sum (2, length);
    // A new AudioBuffer has undefined contents, and addFrom adds to what is there.
    sum.clear();
    for (size_t i = 0; i < stems.size(); ++i)
    {
        EXPECT_EQ (stems[i].file, output.getChildFile (expected[i].first));
        EXPECT_EQ (stems[i].type, expected[i].second);
        const auto stem = readStem (stems[i].file);
        EXPECT_EQ (stem.bits, 24);
        EXPECT_EQ (stem.channels, 2);
        EXPECT_EQ (stem.sampleRate, 44100.0);
        // Fatal, because addFrom below reads `length` samples from each stem.
        ASSERT_EQ (stem.samples.getNumSamples(), length);
        for (int c = 0; c < 2; ++c)
            sum.addFrom (c, 0, stem.samples, c, 0, length);
    }
    // Counts folders as well as files, so a temporary item left beside the stems would fail.
    EXPECT_EQ (folderContents().size(), 4);

    // The drums are the song (the fake's time branch); "other" is the residual of the rest.
    const auto drums = readStem (stems[0].file);
    float worstSum = 0.0f, worstDrums = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < length; ++t)
        {
            worstSum = std::max (worstSum, std::abs (sum.getSample (c, t) - audio.buffer.getSample (c, t)));
            worstDrums = std::max (worstDrums, std::abs (drums.samples.getSample (c, t) - audio.buffer.getSample (c, t)));
        }
    // One 24-bit step, 2^-23, for each of the four stems, about 4.8e-7 in all. The residual stem
    // absorbs the model's error, so only rounding is left; the drums alone also carry the
    // transform's error and get the wider 1e-4.
    EXPECT_LE (worstSum, 4.0f * std::ldexp (1.0f, -23));
    EXPECT_LT (worstDrums, 1e-4f);
    EXPECT_EQ (progress, std::vector<float> { 1.0f });
}

// A mono song and one with three channels both give two-channel stems with equal sides. The second
// pass writes over the first one's files, as folder and title are the same.
TEST_F (StemSeparationRun, StemsComeFromChannelZeroUnlessTheSongIsStereo)
{
    for (const int channels : { 1, 3 })
    {
        SCOPED_TRACE (channels);
        const auto audio = song (channels, 20000);
        StemSeparation separation (modelFile);
        // Both callbacks are optional: an empty progress or abort function must not stop the run.
        ASSERT_TRUE (separation.runSeparation (audio, output, "Track 01", {}, {}));
        for (const auto& stem : separation.getStemFiles())
        {
            const auto read = readStem (stem.file);
            ASSERT_EQ (read.samples.getNumSamples(), 20000);
            // A step of 97 compares 207 of the 20000 samples.
            for (int t = 0; t < 20000; t += 97)
                ASSERT_EQ (read.samples.getSample (0, t), read.samples.getSample (1, t)) << stem.file.getFileName() << " at " << t;
        }
        const auto drums = readStem (separation.getStemFiles()[0].file);
        // The stem's right side must match the song's channel 0. At sample 1234 that is about
        // -0.10 while channel 1 holds about 0.07, so taking the wrong channel cannot pass.
        EXPECT_NEAR (drums.samples.getSample (1, 1234), audio.buffer.getSample (0, 1234), 1e-4f);
    }
}

// An abort must leave no trace, not even the output folder. The first run aborts before any
// inference has started.
TEST_F (StemSeparationRun, AbortWritesNothing)
{
    StemSeparation separation (modelFile);
    EXPECT_FALSE (separation.runSeparation (song (2, 300000), output, "Track 01", {}, [] { return true; }));
    EXPECT_TRUE (separation.getStemFiles().empty());
    EXPECT_FALSE (output.exists());
    EXPECT_EQ (backend.runsStarted, 0);

    // Aborted once inference is over: still nothing on disk.
    std::atomic<int> polls { 0 };
    StemSeparation late (modelFile);
    // The first two polls answer false and the third true. Together with the two inference runs
    // expected below, this places the abort between the last inference and the first write.
    EXPECT_FALSE (late.runSeparation (song (2, 300000), output, "Track 01", {}, [&] { return ++polls > 2; }));
    EXPECT_EQ (backend.runsStarted, 2);
    EXPECT_FALSE (output.exists());
}

TEST_F (StemSeparationRun, AStemThatCannotBeOpenedEndsTheRun)
{
    // A folder that occupies the stem's file name makes opening it for writing fail, third in the
    // order drums, bass, vocals, other.
    ASSERT_TRUE (output.getChildFile ("Track 01_vocals.wav").createDirectory());
    StemSeparation separation (modelFile);
    EXPECT_FALSE (separation.runSeparation (song (2, 5000), output, "Track 01", {}, {}));

    const auto& stems = separation.getStemFiles();
    // Stems finished before the failure stay on disk and in the list; the one after it is never
    // begun.
    ASSERT_EQ (stems.size(), 2u);
    EXPECT_EQ (stems[0].type, Type::drums);
    EXPECT_EQ (stems[1].type, Type::bass);
    // Counts files only, since the blocking folder is still there.
    EXPECT_EQ (output.findChildFiles (juce::File::findFiles, false).size(), 2);
    EXPECT_FALSE (output.getChildFile ("Track 01_other.wav").exists());
}

// A longer earlier run leaves files under the same names. The new stem must replace the old one,
// not overwrite its beginning.
TEST_F (StemSeparationRun, ALeftoverStemIsReplacedWhole)
{
    const auto leftover = output.getChildFile ("Track 01_drums.wav");
    {
        StemSeparation earlier (modelFile);
        ASSERT_TRUE (earlier.runSeparation (song (1, 90000), output, "Track 01", {}, {}));
    }
    const auto before = leftover.getSize();

    const auto audio = song (2, 30000);
    StemSeparation separation (modelFile);
    ASSERT_TRUE (separation.runSeparation (audio, output, "Track 01", {}, {}));
    const auto read = readStem (leftover);
    ASSERT_EQ (read.samples.getNumSamples(), 30000);
    EXPECT_NEAR (read.samples.getSample (1, 100), audio.buffer.getSample (1, 100), 1e-4f);
    // Stereo at 24 bits takes 6 bytes a frame: about 540000 bytes before and 180000 now. Writing
    // over the old file without truncating it would keep the old size.
    EXPECT_LT (leftover.getSize(), before / 2);
}

// The first run uses the ordinary stream to learn the size of a complete stem; the next runs use a
// stream with limited capacity.
TEST_F (StemSeparationRun, AFailedFinalWriteIsAFailure)
{
    const auto audio = song (2, 8000);
    juce::int64 completeSize = 0;
    {
        StemSeparation separation (modelFile);
        ASSERT_TRUE (separation.runSeparation (audio, output, "Track 01", {}, {}));
        completeSize = separation.getStemFiles()[0].file.getSize();
    }
    ASSERT_TRUE (output.deleteRecursively());

    // The writer rewrites the header last: a disk that holds just the file's size fills up
    // only then, when nothing reports it but the stream.
    for (const auto& [capacity, written] : { std::pair<juce::int64, bool> { completeSize, false }, { 2 * completeSize, true } })
    {
        SCOPED_TRACE (capacity);
        ASSERT_TRUE (output.createDirectory());
        // The second constructor argument replaces how output files are opened; each file gets its
        // own stream with the full capacity.
        StemSeparation separation (modelFile, [capacity] (const juce::File& file) {
            return std::make_unique<kelvo::testing::FullDiskStream> (file, capacity);
        });
        EXPECT_EQ (separation.runSeparation (audio, output, "Track 01", {}, {}), written);
        // The stem whose last write fails is the first one and must not be listed. The run with
        // twice the room is the control: the same stream type succeeds when space suffices.
        EXPECT_EQ (separation.getStemFiles().size(), written ? 4u : 0u);
        ASSERT_TRUE (output.deleteRecursively());
    }
}

// Compares the whole list, so an extra, missing or reordered line fails.
TEST_F (StemSeparationRun, LogsItsProgressLines)
{
    using Kind = core::ScopedLogCapture::Kind;
    StemSeparation separation (modelFile);
    ASSERT_TRUE (separation.runSeparation (song (2, 1000), output, "Track 01", {}, {}));
    const std::vector<std::pair<Kind, juce::String>> expected { { Kind::output, "Running Demucs.onnx inference for: " },
                                                                { Kind::output, "shift offset is: 0" },
                                                                { Kind::output, "ONNX inference completed." },
                                                                { Kind::output, "(100.000%) Segment inference complete" } };
    EXPECT_EQ (loggedLines(), expected);
}

// Covers three cases: the first load fails and the second works, both fail, and the model file is
// missing.
TEST_F (StemSeparationRun, ARuntimeErrorOnLoadIsRetriedOnce)
{
    using Kind = core::ScopedLogCapture::Kind;
    const juce::String retryLine = "DirectML model load failed, falling back to CPU: cannot parse";

    int attempts = 0;
    backend.onCreateSession = [&] {
        if (++attempts == 1)
            throw StemInferenceError ("cannot parse");
    };
    StemSeparation recovered (modelFile);
    EXPECT_TRUE (recovered.runSeparation (song (2, 1000), output, "Track 01", {}, {}));
    EXPECT_EQ (attempts, 2);
    // Index 1 is the second line of the run: the retry is reported right after the opening line.
    EXPECT_EQ (loggedLines()[1], std::make_pair (Kind::debug, retryLine));

    // Clears the first case's files, lines and count, or the checks below would see them.
    ASSERT_TRUE (output.deleteRecursively());
    lines.clear();
    attempts = 0;
    backend.onCreateSession = [&] {
        ++attempts;
        throw StemInferenceError ("cannot parse");
    };
    StemSeparation failing (modelFile);
    // The second failure reaches the caller with its type unchanged.
    EXPECT_THROW (failing.runSeparation (song (2, 1000), output, "Track 01", {}, {}), StemInferenceError);
    EXPECT_EQ (attempts, 2);
    // Only the first failure announces a fallback, so the line appears once for two attempts.
    EXPECT_EQ (std::count (lines.begin(), lines.end(), std::make_pair (Kind::debug, retryLine)), 1);
    EXPECT_FALSE (output.exists());

    // The loader's own errors are not the runtime's: no second attempt.
    attempts = 0;
    // The hook that counts and throws is still installed, so a count of 0 proves that no session
    // was requested.
    StemSeparation missing (folder.file ("nowhere.ort"));
    EXPECT_THROW (missing.runSeparation (song (2, 1000), output, "Track 01", {}, {}), std::runtime_error);
    EXPECT_EQ (attempts, 0);
}
} // namespace
