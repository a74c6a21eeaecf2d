#include "engine/playback/AudioExporter.h"

#include "engine/core/Log.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>

using kelvo::core::ScopedLogCapture;
using kelvo::mix::AudioExporter;
using kelvo::mix::ExportThread;
namespace fx = kelvo::testing;

namespace
{
struct ExportResult
{
    float progress;
    bool finished;
};

/** A mix with one clip, an export thread and the mix's exporter; every line the engine logs
    is kept. */
class MixExporter : public ::testing::Test
{
protected:
    MixExporter()
    {
        exportThread.startThread();
        song = f.makeSong (fx::songOf (0.25f, "a"));
    }

    ~MixExporter() override
    {
        exporter.reset();
    }

    AudioExporter& prepare()
    {
        exporter = std::make_unique<AudioExporter> (*f.mix, exportThread);
        return *exporter;
    }

    /** Starts an export with the exporter, noting how many exports have ended before. */
    juce::String begin (const juce::String& name, const juce::File& folder, const juce::String& format, int bitDepth,
                        int quality)
    {
        endsAtBegin = countEnds();
        return exporter->beginExport (name, folder, format, bitDepth, quality);
    }

    /** Waits for the export begun last to stop. */
    ExportResult waitForEnd (std::chrono::seconds limit = std::chrono::seconds (60))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (countEnds() <= endsAtBegin && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        return { exporter->progress(), exporter->isFinished() };
    }

    /** The exports that have stopped so far, as their last trace lines tell. */
    int countEnds() const
    {
        const std::scoped_lock lock (linesMutex);
        int ends = 0;
        for (const auto& [kind, text] : lines)
            if (kind == ScopedLogCapture::Kind::trace
                && (text == "::MixAudioExporter: Completed" || text == "::MixAudioExporter: Aborted" || text == "::MixAudioExporter: Failed"))
                ++ends;
        return ends;
    }

    bool logged (ScopedLogCapture::Kind kind, const juce::String& line) const
    {
        const std::scoped_lock lock (linesMutex);
        for (const auto& [k, text] : lines)
            if (k == kind && text == line)
                return true;
        return false;
    }

    juce::Array<juce::File> filesInOutput() const { return output.path().findChildFiles (juce::File::findFiles, false); }

    fx::MixPlayerFixture f;
    std::shared_ptr<kelvo::musical::AnnotatedAudioFile> song;
    fx::TempFolder output;
    ExportThread exportThread;
    std::unique_ptr<AudioExporter> exporter;

    int endsAtBegin = 0;

    mutable std::mutex linesMutex;
    std::vector<std::pair<ScopedLogCapture::Kind, juce::String>> lines;
    ScopedLogCapture capture { [this] (ScopedLogCapture::Kind kind, const juce::String& line) {
        const std::scoped_lock lock (linesMutex);
        lines.emplace_back (kind, line);
    } };
};

std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}
} // namespace

TEST_F (MixExporter, RendersWholeChunksUntilOneBeatPastTheLastClip)
{
    f.addClip (*song, fx::beatRange (60.0, 64.0));
    prepare();

    const auto path = begin ("Mix", output.path(), "wav", 24, 0);
    const auto result = waitForEnd();

    EXPECT_EQ (result.progress, -1.0f);
    EXPECT_TRUE (result.finished);

    const auto reader = readerFor (juce::File (path));
    ASSERT_NE (reader, nullptr);
    // 65 beats at 120 per minute are 1,433,250 frames: 175 chunks of 8192.
    EXPECT_EQ (reader->lengthInSamples, 1'433'600);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 24u);

    // Silence before the clip, the clip's level within it (beat 62 is 31 s).
    juce::AudioBuffer<float> samples (2, 4410);
    reader->read (&samples, 0, 4410, 10 * 44100, true, true);
    EXPECT_EQ (samples.getMagnitude (0, 4410), 0.0f);
    reader->read (&samples, 0, 4410, 31 * 44100, true, true);
    EXPECT_GT (samples.getMagnitude (0, 0, 4410), 0.1f);
    EXPECT_GT (samples.getMagnitude (1, 0, 4410), 0.1f);

    EXPECT_TRUE (exporter->getSuspiciousZeroTimestamps().empty());
}

TEST_F (MixExporter, NamesItsFileInsideTheFolderWithoutReplacingOne)
{
    f.addClip (*song, fx::beatRange (0.0, 4.0));
    prepare();
    const auto existing = output.file ("Mix.wav");
    ASSERT_TRUE (existing.replaceWithText ("the user's file"));

    const auto path = begin ("Mix", output.path(), "wav", 16, 0);
    EXPECT_EQ (path, output.file ("Mix(2).wav").getFullPathName());
    EXPECT_TRUE (logged (ScopedLogCapture::Kind::debug, "Export mix to file: " + path));
    EXPECT_TRUE (logged (ScopedLogCapture::Kind::debug, "Format: wav, bit depth: 16 , qualityIndex: 0"));
    EXPECT_TRUE (waitForEnd().finished);
    EXPECT_TRUE (juce::File (path).existsAsFile());
    EXPECT_EQ (existing.loadFileAsString(), "the user's file");

    // A name that reaches out of the folder stays in it.
    const auto outside = juce::File (begin ("../x", output.path(), "wav", 16, 0));
    EXPECT_EQ (outside.getParentDirectory(), output.path());
    EXPECT_TRUE (waitForEnd().finished);
    EXPECT_FALSE (output.path().getParentDirectory().getChildFile ("x.wav").exists());
}

TEST_F (MixExporter, EachFormatWritesItsChosenDepth)
{
    f.addClip (*song, fx::beatRange (0.0, 4.0));
    prepare();

    struct Case { const char* format; int bitDepth; int quality; };
    // The quality index means nothing to WAV and AIFF, so any is accepted.
    for (const auto& c : { Case { "wav", 32, 7 }, Case { "aiff", 24, 0 }, Case { "flac", 16, 8 }, Case { "wav", 8, 0 } })
    {
        SCOPED_TRACE (juce::String (c.format) + " " + juce::String (c.bitDepth));
        const auto path = begin ("Mix", output.path(), c.format, c.bitDepth, c.quality);
        EXPECT_TRUE (waitForEnd().finished);
        const auto reader = readerFor (juce::File (path));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 14 * 8192);   // 5 beats at 120 per minute are 13.5 chunks
        EXPECT_EQ (reader->bitsPerSample, static_cast<unsigned> (c.bitDepth));
    }
}

TEST_F (MixExporter, SettingsNoWriterTakesEndTheExportWithNoFile)
{
    f.addClip (*song, fx::beatRange (0.0, 4.0));
    prepare();
    const auto plainFile = output.file ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));

    struct Case
    {
        const char* format;
        int bitDepth;
        int quality;
        bool inPlainFile;
        ScopedLogCapture::Kind kind;
        juce::String line;   // "<path>" stands for the file's path
    };
    const Case cases[] = {
        { "WAV", 16, 0, false, ScopedLogCapture::Kind::error, "Audio Recorder: Unsupported format: WAV" },
        { "wav", 12, 0, false, ScopedLogCapture::Kind::debug, "Unsupported bit depth for format wav : 12" },
        { "flac", 16, -1, false, ScopedLogCapture::Kind::debug, "Unsupported quality option for format flac : -1" },
        { "flac", 16, 9, false, ScopedLogCapture::Kind::debug, "Unsupported quality option for format flac : 9" },
        { "aiff", 32, 0, false, ScopedLogCapture::Kind::debug, "Unsupported bit depth for format aiff : 32" },
        { "wav", 16, 0, true, ScopedLogCapture::Kind::error, "Audio Recorder:  Can't create file output stream at: <path>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.format) + " " + juce::String (c.bitDepth) + " " + juce::String (c.quality));
        const auto folder = c.inPlainFile ? plainFile : output.path();
        const auto path = begin ("Mix", folder, c.format, c.bitDepth, c.quality);
        const auto result = waitForEnd (std::chrono::seconds (10));

        EXPECT_EQ (result.progress, -1.0f);
        EXPECT_FALSE (result.finished);
        EXPECT_TRUE (logged (c.kind, c.line.replace ("<path>", path)));
        EXPECT_EQ (filesInOutput().size(), 1) << "only the plain file";
    }
}

TEST_F (MixExporter, Mp3NeedsTheEncoder)
{
    f.addClip (*song, fx::beatRange (0.0, 4.0));
    prepare();

    if (AudioExporter::findLameEncoder() == juce::File())
        GTEST_SKIP() << "no MP3 encoder on this machine";

    const auto path = begin ("Mix", output.path(), "mp3", 16, 0);
    EXPECT_TRUE (waitForEnd().finished);
    juce::MP3AudioFormat mp3;
    auto stream = std::make_unique<juce::FileInputStream> (juce::File (path));
    std::unique_ptr<juce::AudioFormatReader> reader (mp3.createReaderFor (stream.release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_GT (reader->lengthInSamples, 5 * 22050 - 4096);

    // Without the encoder the export stops at once instead of writing an empty file.
    const juce::String searchPath = std::getenv ("PATH");
    setenv ("PATH", "/nonexistent", 1);
    const auto without = begin ("Silent", output.path(), "mp3", 16, 0);
    const auto result = waitForEnd (std::chrono::seconds (10));
    setenv ("PATH", searchPath.toRawUTF8(), 1);

    EXPECT_EQ (result.progress, -1.0f);
    EXPECT_FALSE (result.finished);
    EXPECT_FALSE (juce::File (without).exists());
    EXPECT_TRUE (logged (ScopedLogCapture::Kind::error, "Audio Recorder: MP3 encoder not found: "));

    // An encoder that leaves nothing behind makes a failure, not an empty file.
    const fx::TempFolder assets;
    const auto encoder = assets.file ("lame/lame");
    ASSERT_TRUE (encoder.create() && encoder.replaceWithText ("#!/bin/sh\nexit 0\n") && encoder.setExecutePermission (true));
    const auto shippedAssets = juce::SystemStats::getEnvironmentVariable ("MIXWELL_ASSETS_DIR", {});
    setenv ("MIXWELL_ASSETS_DIR", assets.path().getFullPathName().toRawUTF8(), 1);
    const auto empty = begin ("Empty", output.path(), "mp3", 16, 0);
    const auto failed = waitForEnd();
    setenv ("MIXWELL_ASSETS_DIR", shippedAssets.toRawUTF8(), 1);

    EXPECT_EQ (failed.progress, -1.0f);
    EXPECT_FALSE (failed.finished);
    EXPECT_FALSE (juce::File (empty).exists());
    EXPECT_TRUE (logged (ScopedLogCapture::Kind::error, "Audio Recorder: The exported file is empty: " + empty));
}

TEST_F (MixExporter, AbortDeletesOnlyTheFileItWasWriting)
{
    // 2005 beats: long enough to abort mid-way.
    f.addClip (*song, fx::beatRange (2000.0, 2004.0));
    prepare();

    const auto first = begin ("Long", output.path(), "wav", 16, 0);
    while (exporter->progress() < 0.02f)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_TRUE (juce::File (first).existsAsFile());
    exporter->abortExport();
    const auto aborted = waitForEnd();

    EXPECT_EQ (aborted.progress, -1.0f);
    EXPECT_FALSE (aborted.finished);
    EXPECT_FALSE (juce::File (first).exists());

    // A complete export, then an abort that comes after it and one that comes before the
    // next export's first step: neither touches the complete file.
    f.mix->clipSequence.getClip (0).moveRangeOnMix (kelvo::units::Beats { 0.0 });
    const auto complete = begin ("Short", output.path(), "wav", 16, 0);
    ASSERT_TRUE (waitForEnd().finished);
    exporter->abortExport();
    const auto second = begin ("Short", output.path(), "wav", 16, 0);
    exporter->abortExport();
    const auto early = waitForEnd();

    EXPECT_FALSE (early.finished);
    EXPECT_TRUE (juce::File (complete).existsAsFile());
    EXPECT_FALSE (juce::File (second).exists());

    // An abort left over from a stopped export does not stop the next one.
    exporter->abortExport();
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    const auto third = begin ("Short", output.path(), "wav", 16, 0);
    EXPECT_TRUE (waitForEnd().finished);
    EXPECT_TRUE (juce::File (third).existsAsFile());
}

TEST_F (MixExporter, AMixWithoutClipsStopsAtOnce)
{
    prepare();
    EXPECT_EQ (exporter->progress(), 0.0f);
    EXPECT_FALSE (exporter->isFinished());

    begin ("Empty", output.path(), "wav", 16, 0);
    const auto result = waitForEnd (std::chrono::seconds (10));

    EXPECT_EQ (result.progress, -1.0f);
    EXPECT_FALSE (result.finished);
    EXPECT_TRUE (filesInOutput().isEmpty());
}

TEST_F (MixExporter, EndsSafelyWhateverGoesFirst)
{
    f.addClip (*song, fx::beatRange (2000.0, 2004.0));

    // The exporter goes right after the begin, before or after its first step has opened the
    // file: no part of it is left.
    prepare();
    begin ("Gone", output.path(), "wav", 16, 0);
    exporter.reset();
    std::this_thread::sleep_for (std::chrono::milliseconds (250));
    EXPECT_TRUE (filesInOutput().isEmpty());

    // The exporter goes mid-export: the part written so far goes with it.
    prepare();
    begin ("Midway", output.path(), "wav", 16, 0);
    while (exporter->progress() < 0.01f)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    exporter.reset();
    EXPECT_TRUE (filesInOutput().isEmpty());

    // The export thread goes mid-export: the export ends as an abort, and the exporter that
    // outlives the thread stays idle.
    {
        ExportThread shortLived;
        shortLived.startThread();
        exporter = std::make_unique<AudioExporter> (*f.mix, shortLived);
        const auto path = begin ("Quit", output.path(), "wav", 16, 0);
        while (exporter->progress() < 0.01f)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    EXPECT_EQ (exporter->progress(), -1.0f);
    EXPECT_FALSE (exporter->isFinished());
    EXPECT_TRUE (filesInOutput().isEmpty());
    exporter->abortExport();
    EXPECT_TRUE (logged (ScopedLogCapture::Kind::trace, "::MixAudioExporter: Tried to abort but already stopped"));
    exporter.reset();
}

namespace
{
/** A project file holding one clip of `song` over `range` and the timeline's targets. */
juce::String projectText (const kelvo::musical::AnnotatedAudioFile& song, const juce::String& range, const juce::String& targets,
                          const juce::String& clipAttributes)
{
    const auto id = kelvo::musical::AnnotatedAudioFile::identifierFromURL (song.getURL());
    return "<MixProject format_version=\"4\" name=\"Endless\" durationSecs=\"1.0\"><Mix><MixClips>"
           "<MixClip rangeOnMix=\"" + range + "\" lane=\"0\" masterTempoOn=\"0\" groupId=\"0\"" + clipAttributes + ">"
           "<AudioClip bounds=\"0.0,2.0\"><SourceFile id=\"" + id + "\"/></AudioClip></MixClip></MixClips>"
           "<Timeline>" + targets + "</Timeline><Structure name=\"Structure\"/><EffectBlocks/></Mix></MixProject>";
}
} // namespace

// A value of a damaged project file made an export that never ended, writing tens of
// megabytes a second until the disk was full: a tempo of 0.001 BPM (3.4 million seconds) or a
// clip ending at beat 1e12. The tempo is refused where the file is read, and the mix plays at
// the tempo it has without it; a mix longer than any export is refused when the export loads.
// A clip gain of "inf" made the whole export silent: it reads as the default gain.
TEST_F (MixExporter, ValuesOfADamagedProjectNeverMakeAnEndlessExport)
{
    const struct
    {
        const char* name;
        juce::String range, targets;
        juce::String loadLine;   // an error line of the load, or empty
        bool exports;
        juce::String clipAttributes = {};
    } cases[] = {
        { "a tempo of 0.001 BPM", "0.0,4.0", "<TempoTarget position=\"0.0\" tempo=\"0.001\"/>",
          "Refused tempo target with invalid tempo: 0.001", true },
        { "a tempo of 1e300 BPM", "0.0,4.0", "<TempoTarget position=\"0.0\" tempo=\"1e300\"/>",
          "Refused tempo target with invalid tempo: 1", true },
        { "a clip ending at beat 1e12", "0.0,1000000000000.0", "", "", false },
        { "a clip ending at beat 1e300", "0.0,1e300", "<TempoTarget position=\"0.0\" tempo=\"124.0\"/>", "", false },
        { "a mix of 100,000 beats", "99996.0,100000.0", "", "", false },
        { "a clip gain of inf", "0.0,4.0", "", "", true, " gain=\"inf\"" },
        { "a clip gain of nan", "0.0,4.0", "", "", true, " gain=\"nan\"" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = output.file ("project/Endless.kel");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (projectText (*song, c.range, c.targets, c.clipAttributes)));
        {
            const std::scoped_lock lock (linesMutex);
            lines.clear();
        }

        kelvo::mix::Project project (file, f.pool);
        auto* mix = project.loadMix (f.library);
        ASSERT_NE (mix, nullptr);
        if (c.loadLine.isNotEmpty())
        {
            const std::scoped_lock lock (linesMutex);
            EXPECT_TRUE (std::any_of (lines.begin(), lines.end(), [&c] (const auto& line) {
                return line.first == ScopedLogCapture::Kind::error && line.second.startsWith (c.loadLine);
            }));
        }
        EXPECT_TRUE (std::isfinite (mix->totalDurationInSecs().count()));

        exporter = std::make_unique<AudioExporter> (*mix, exportThread);
        const auto path = begin ("Endless", output.path(), "wav", 16, 0);
        const auto result = waitForEnd (std::chrono::seconds (30));

        EXPECT_EQ (result.progress, -1.0f);
        EXPECT_EQ (result.finished, c.exports);
        if (c.exports)
        {
            // Five beats at 120 BPM, in whole chunks; the clip at its level over its first second.
            const auto reader = readerFor (juce::File (path));
            ASSERT_NE (reader, nullptr);
            EXPECT_EQ (reader->lengthInSamples, 14 * 8192);
            juce::AudioBuffer<float> samples (2, 4410);
            reader->read (&samples, 0, 4410, 22050, true, true);
            EXPECT_GT (samples.getMagnitude (0, 0, 4410), 0.1f);
            EXPECT_TRUE (std::isfinite (samples.getMagnitude (0, 0, 4410)));
            juce::File (path).deleteFile();
        }
        else
        {
            EXPECT_FALSE (juce::File (path).exists());
            const std::scoped_lock lock (linesMutex);
            EXPECT_TRUE (std::any_of (lines.begin(), lines.end(), [] (const auto& line) {
                return line.first == ScopedLogCapture::Kind::error && line.second.startsWith ("Export refused: the mix lasts ")
                       && line.second.contains ("longer than the longest export (43200 s)");
            }));
        }
        exporter.reset();
        project.markDeleted();
    }
}

// A full disk (here a file size limit, which fails the writes as a full disk does) stopped
// nothing: the export rendered to the end and reported the truncated file as finished.
TEST_F (MixExporter, AFullDiskEndsTheExportWithItsErrorAndRemovesThePartialFile)
{
    // 64 beats of 24-bit stereo: 8.5 MB, far beyond the limit.
    f.addClip (*song, fx::beatRange (0.0, 64.0));
    prepare();

    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit previousLimit {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    limit.rlim_cur = 256 * 1024;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limit), 0);

    const auto path = begin ("Full", output.path(), "wav", 24, 0);
    const auto result = waitForEnd (std::chrono::seconds (30));

    ::setrlimit (RLIMIT_FSIZE, &previousLimit);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_EQ (result.progress, -1.0f);
    EXPECT_FALSE (result.finished);
    EXPECT_FALSE (juce::File (path).exists());
    EXPECT_TRUE (logged (ScopedLogCapture::Kind::error,
                         "Export stopped: could not write " + path + " (the disk may be full); the partial file was removed"));
    EXPECT_TRUE (filesInOutput().isEmpty());

    // The next export, with room again, is whole.
    const auto again = begin ("Full", output.path(), "wav", 24, 0);
    EXPECT_TRUE (waitForEnd().finished);
    EXPECT_TRUE (juce::File (again).existsAsFile());
}
