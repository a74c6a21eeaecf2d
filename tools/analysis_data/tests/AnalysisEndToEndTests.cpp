#include "engine/core/DataFolders.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"
#include "tools/analysis_data/FactorySongPlans.h"
#include "tools/analysis_data/MusicGenerator.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

using namespace kelvo;
using namespace kelvo::tools::analysis_data;

namespace
{
enum class Encoding
{
    wav,
    flac,
    mp3,
};

/** One generated song as a user would bring it: a file of a common format. */
struct SongFile
{
    const char* fileName;
    Encoding encoding;
    uint64_t heldOutIndex; ///< the in-distribution song whose patterns, kit and timbres it takes
    double bpm;
    int tonicPitchClass;
    bool isMinor;
    const char* key; ///< as the library shows it
};

const SongFile songFiles[] {
    { "Generated 120 C major.wav", Encoding::wav, 7100, 120.0, 0, false, "8B" },
    { "Generated 93.5 F sharp minor.flac", Encoding::flac, 7200, 93.5, 6, true, "11A" },
    { "Generated 174 B flat major.mp3", Encoding::mp3, 7300, 174.0, 10, false, "6B" },
};

constexpr double songSeconds = 45.0;

/** The plan of a song file: a held-out song made steady and straight at the row's tempo
    and key, cut to songSeconds. */
SongDescription planOf (const SongFile& row)
{
    auto plan = describeSong (musicGeneratorVersion, seedRange (SeedSet::heldOutInDistribution).seed (row.heldOutIndex));
    plan.startBpm = row.bpm;
    plan.logDriftPerMinute = 0.0;
    plan.swing = 0.5;
    plan.tonicPitchClass = row.tonicPitchClass;
    plan.isMinor = row.isMinor;
    plan.durationSeconds = songSeconds;
    return plan;
}

bool writeWithJuce (juce::AudioFormat& format, const Song& song, const juce::File& file, int bits)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), generatorSampleRate, 2, bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    const float* channels[] { song.left.data(), song.right.data() };
    return writer->writeFromFloatArrays (channels, 2, (int) song.left.size());
}

/** lame from the PATH, or the null File. */
juce::File lameProgram()
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (const auto program = juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile ("lame");
            folder.isNotEmpty() && program.existsAsFile())
            return program;
    return {};
}

/** The song encoded by lame as the shipped songs are (CBR joint stereo, 128 kbps). */
bool writeMp3 (const Song& song, const juce::File& file, const juce::File& lame)
{
    const auto wav = file.withFileExtension ("pcm.wav");
    const auto bytes = wavFile (pcm16 (song, 1.0f));
    if (! wav.replaceWithData (bytes.data(), bytes.size()))
        return false;
    juce::ChildProcess process;
    const juce::StringArray command { lame.getFullPathName(), "--quiet", "-m", "j", "--cbr", "-b", "128",
                                      wav.getFullPathName(), file.getFullPathName() };
    const bool encoded = process.start (command) && process.waitForProcessToFinish (60'000) && process.getExitCode() == 0;
    wav.deleteFile();
    return encoded && file.existsAsFile();
}

/** Where the stored grid's nearest beat lies against each audible annotated beat, in seconds
    (positive: the grid is late); the annotation is moved by `delaySeconds`, the decoder's lag
    behind the PCM. */
std::vector<double> gridOffsets (const Annotation& annotation, const musical::BeatMap& grid, double delaySeconds)
{
    std::vector<double> errors;
    for (const auto& beat : annotation.beats)
    {
        if (! beat.audible)
            continue;
        const double decoded = beat.seconds + delaySeconds;
        const auto nearest = std::round (grid.beatAt (units::Seconds { decoded }).count());
        errors.push_back (grid.secAt (units::Beats { nearest }).count() - decoded);
    }
    return errors;
}
} // namespace

// A new user's first import: an empty data folder, the tree's shipped analysis files, three
// generated songs of known tempo and key in WAV, FLAC and MP3, imported into the library and
// analysed by its pool; the results are checked on the songs and in the saved library file.
TEST (AnalysisEndToEnd, ImportedSongsGetTheirTempoKeyGridAndPhrases)
{
    const auto treeAssets = factoryAssetsRootDirectory();
    ASSERT_TRUE (treeAssets.getChildFile ("analysis_data").getChildFile ("dld.kvd").existsAsFile());
    kelvo::testing::ScopedSongTestFolders folders; // restores the assets folder when it goes
    ::setenv ("MIXWELL_ASSETS_DIR", treeAssets.getFullPathName().toRawUTF8(), 1);
    ASSERT_EQ (factoryAssetsRootDirectory(), treeAssets);
    ASSERT_FALSE (musical::userMusicLibraryJSONFile().exists());

    const auto lame = lameProgram();
    if (lame == juce::File())
        std::cout << "  lame is not installed (scripts/setup installs it): the MP3 song is left out\n";

    std::vector<const SongFile*> rows;
    std::vector<Annotation> annotations;
    juce::WavAudioFormat wavFormat;
    juce::FlacAudioFormat flacFormat;
    for (const auto& row : songFiles)
    {
        if (row.encoding == Encoding::mp3 && lame == juce::File())
            continue;
        const auto song = render (planOf (row));
        const auto file = folders.elsewhere (row.fileName);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        const bool written = row.encoding == Encoding::wav    ? writeWithJuce (wavFormat, song, file, 16)
                             : row.encoding == Encoding::flac ? writeWithJuce (flacFormat, song, file, 24)
                                                              : writeMp3 (song, file, lame);
        ASSERT_TRUE (written) << row.fileName;
        rows.push_back (&row);
        annotations.push_back (song.annotation);
    }

    musical::AudioFileLibrary library;
    for (const auto* row : rows)
        library.queueToImport (folders.elsewhere (row->fileName));
    ASSERT_EQ (library.beginImportingQueuedFiles (false, false), 0);
    ASSERT_EQ (library.userFiles.size(), rows.size());
    ASSERT_TRUE (kelvo::testing::pumpUntil (
        [&]
        {
            for (const auto& song : library.userFiles)
                if (! song->analysisFailed() && ! song->hasBeenAnalysed())
                    return false;
            return true;
        },
        240'000));

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = *rows[i];
        const auto& song = *library.userFiles[i];
        SCOPED_TRACE (row.fileName);
        ASSERT_EQ (song.getLocalFile().getFileName(), row.fileName);
        ASSERT_FALSE (song.analysisFailed());
        EXPECT_FALSE (song.isSample());

        const auto grid = song.beatMap();
        ASSERT_TRUE (grid.has_value());
        const double bpm = grid->tempoIfConstant().beatsPerMinute();
        EXPECT_NEAR (bpm, row.bpm, 0.01 * row.bpm);

        ASSERT_TRUE (song.analysedKey().has_value());
        EXPECT_EQ (song.analysedKey()->toAlphaNumericFormatString(), row.key);

        const auto offsets = gridOffsets (annotations[i], *grid, row.encoding == Encoding::mp3 ? decodedDelaySeconds : 0.0);
        ASSERT_FALSE (offsets.empty());
        double worst = 0.0, mean = 0.0;
        for (const double offset : offsets)
        {
            worst = std::max (worst, std::abs (offset));
            mean += offset / (double) offsets.size();
        }
        std::cout << "  " << row.fileName << ": " << bpm << " BPM, key " << song.analysedKey()->toAlphaNumericFormatString()
                  << ", grid at most " << worst * 1000.0 << " ms (mean " << mean * 1000.0 << " ms) from "
                  << offsets.size() << " beats\n";
        EXPECT_LE (worst, 0.025);
        // On average within one analysis frame (10 ms) of the decoded beats. The MP3's grid
        // belongs to its decoded audio, 1105 samples (25 ms) behind the PCM: a grid on the PCM's
        // times would still pass the bound above, but not this one.
        EXPECT_LE (std::abs (mean), 0.010);

        const auto phrases = song.phrases();
        ASSERT_TRUE (phrases.has_value());
        EXPECT_FALSE (phrases->empty());
    }

    // What a restart would read back: every song's record holds its phrases.
    library.saveToDisk();
    const auto saved = juce::JSON::parse (musical::userMusicLibraryJSONFile());
    const auto* imported = saved.getProperty ("imported", {}).getArray();
    ASSERT_NE (imported, nullptr);
    ASSERT_EQ ((size_t) imported->size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE (rows[i]->fileName);
        const auto* phrases = (*imported)[(int) i].getProperty ("phrases", {}).getProperty ("phrases", {}).getArray();
        ASSERT_NE (phrases, nullptr);
        EXPECT_EQ ((size_t) phrases->size(), library.userFiles[i]->phrases()->size());
        EXPECT_TRUE ((*imported)[(int) i].hasProperty ("beatMap"));
        EXPECT_TRUE ((*imported)[(int) i].getProperty ("analysedKey", {}).toString().isNotEmpty());
    }

    if (lame == juce::File())
        GTEST_SKIP() << "lame is not installed (scripts/setup installs it): the MP3 song was not tried";
}
