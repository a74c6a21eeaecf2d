// Writes the seeds of every harness's corpus with the engine's own writers:
//   make_corpus FOLDER   (normally fuzz/corpus; its per-harness folders are created)
// Seeds are small on purpose (a few KB): libFuzzer mutates small inputs fastest. The regression
// inputs of faults are written here too, so that the corpus can be made anew whole.

#include "fuzz/FuzzSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/library/Playlist.h"
#include "engine/mir/Npy.h"
#include "engine/mix/ClipTransitionPreset.h"
#include "engine/mix/ClipTransitionPresetLibrary.h"
#include "engine/mix/Project.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

using namespace kelvo;
namespace audiofixtures = kelvo::testing::audiofixtures;

namespace
{
juce::File corpus;

juce::File seed (const juce::String& harness, const juce::String& name)
{
    const auto folder = corpus.getChildFile (harness);
    folder.createDirectory();
    return folder.getChildFile (name);
}

void writeSeed (const juce::String& harness, const juce::String& name, const std::string& bytes)
{
    fuzz::writeInput (seed (harness, name), reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size());
}

void copySeed (const juce::File& from, const juce::String& harness, const juce::String& name)
{
    if (! from.copyFileTo (seed (harness, name)))
        fuzz::fail ("could not copy " + from.getFullPathName());
}

/** The file's text with the first match of `number` (a JSON number) replaced by a 20-digit
    integer that no 64-bit integer holds. */
std::string withHugeInteger (const juce::File& file, const juce::String& key)
{
    auto text = file.loadFileAsString().toStdString();
    const auto quoted = "\"" + key.toStdString() + "\"";
    const auto at = text.find (quoted);
    if (at == std::string::npos)
        fuzz::fail ("no " + key + " in " + file.getFullPathName());
    auto start = text.find (':', at) + 1;
    while (text[start] == ' ')
        ++start;
    auto end = start;
    while (end < text.size() && (std::isdigit (static_cast<unsigned char> (text[end])) || text[end] == '-' || text[end] == '.' || text[end] == 'e'))
        ++end;
    text.replace (start, end - start, "18446744073709551616");
    return text;
}

//==============================================================================
void writeDocumentSeeds (testing::MixPlayerFixture& fixture)
{
    // Songs with analysis results, clips over them, a transition with effects, a tempo target.
    testing::MixSongSpec first;
    first.name = "First";
    first.seconds = 1.0;
    first.loudness = musical::LoudnessSummary {};
    auto song = fixture.makeSong (first);
    testing::MixSongSpec second = first;
    second.name = "Second";
    auto other = fixture.makeSong (second);

    fixture.mix = std::make_unique<mix::Mix> (fixture.library, fixture.pool);
    fixture.addClip (*song, testing::beatRange (0, 2));
    fixture.addClip (*other, testing::beatRange (1, 2), 1);
    auto* transition = fixture.addTransition (testing::beatRange (1, 2));
    fixture.mix->timeline.getState().appendChild (
        juce::ValueTree ("TempoTarget").setProperty ("position", 0.0, nullptr).setProperty ("tempo", 124.0, nullptr), nullptr);

    auto project = mix::Project::createNew ("Seed", fixture.pool);
    if (! project->saveValueTreeToMixFile (fixture.mix->state, units::Seconds { 1.0 }))
        fuzz::fail ("the project did not save");
    copySeed (project->getMixFile(), "project", "seed-two-clips-transition.kel");
    project->markDeleted();

    const auto old = juce::File (MIXWELL_SOURCE_DIR "/engine/mix/tests/data");
    for (const auto* version : { "project_v1.kel", "project_v2.kel", "project_v3.kel" })
        copySeed (old.getChildFile (version), "project", juce::String ("seed-old-") + version);

    // Presets: both sides, and the intro alone.
    mix::ClipTransitionPresetLibrary presets;
    const auto side = transition != nullptr ? transition->getState().toXmlString() : juce::String();
    if (auto* both = presets.createPreset ("Both", false, side, side, 8.0))
        copySeed (both->getFile(), "preset", "seed-intro-outro.mtp");
    if (auto* intro = presets.createPreset ("Intro", false, side, {}, 4.0))
        copySeed (intro->getFile(), "preset", "seed-intro.mtp");

    // The library: one imported song, one removed.
    {
        const juce::ScopedLock hold (fixture.library.lock);
        fixture.library.removedFiles.push_back (fixture.library.userFiles.back());
        fixture.library.userFiles.pop_back();
        const auto target = seed ("music_library", "seed-imported-removed.json");
        if (! musical::writeMusicLibraryFile (target, fixture.library.toJSON()))
            fuzz::fail ("the library did not save");
        writeSeed ("music_library", "repro-huge-integer.json", withHugeInteger (target, "tempo"));
    }

    // A playlist of both songs.
    {
        mix::Playlist playlist ("Seed Playlist");
        playlist.add (song, false);
        playlist.add (other, false);
        const auto target = seed ("playlist", "seed-two-songs.kvp");
        playlist.setFile (target);
        playlist.saveToFile (false);
        playlist.cancelPendingSave();
        writeSeed ("playlist", "repro-huge-integer.kvp", withHugeInteger (target, "lastBpm"));
    }

    // The bookmark table of both songs.
    {
        const auto target = seed ("bookmarks", "seed-two-entries.json");
        target.deleteFile();
        audio::BookmarkStore store (target);
        for (const auto& s : { song, other })
            store.store (s->getURL().getLocalFile().getFullPathName(), s->getURL().getLocalFile().getFullPathName());
    }
    writeSeed ("bookmarks", "repro-huge-integer.json", "{\"/music/a.wav\": 99999999999999999999}");
    // JUCE reads a number's exponent into an int that overflows past nine digits.
    writeSeed ("bookmarks", "repro-huge-exponent.json", "{\"/music/a.wav\": 1e99999999999}");
    writeSeed ("playlist", "repro-huge-exponent.kvp", "{\"name\": 1e99999999999, \"items\": []}");
    writeSeed ("music_library", "repro-huge-exponent.json", "{\"formatVersion\": 1e99999999999, \"imported\": [], \"removed\": []}");
}

void writeFaultSeeds()
{
    // JUCE's XML parser hangs on a processing instruction inside an element, and reads past
    // its buffer on lead bytes that step over the terminator.
    const std::string instruction = "<MixProject><?x?>g";
    const std::string utf8 = "<MixProject" + std::string (18, '\xfb');
    writeSeed ("project", "repro-instruction-in-element.kel", instruction);
    writeSeed ("project", "repro-invalid-utf8.kel", utf8);
    writeSeed ("preset", "repro-instruction-in-element.mtp", "<TransitionPreset><?x?>g");
    writeSeed ("preset", "repro-invalid-utf8.mtp", "<TransitionPreset" + std::string (18, '\xfb'));
    // JUCE reads the byte after a UTF-8 byte order mark, past the end of a file of the mark alone.
    writeSeed ("project", "repro-byte-order-mark-alone.kel", "\xef\xbb\xbf");
    writeSeed ("preset", "repro-byte-order-mark-alone.mtp", "\xef\xbb\xbf");
    // A library that parses but whose songs are not in an array.
    writeSeed ("music_library", "repro-imported-not-array.json",
               "{\"formatVersion\": 1, \"imported\": {\"a\": 1}, \"removed\": []}");
}

//==============================================================================
template <typename T>
void writeArray (const juce::String& name, std::vector<uint64_t> shape, std::vector<T> values, int version = 1)
{
    const auto bytes = mir::npy::serialise (mir::npy::Array<T> { std::move (shape), std::move (values) }, version);
    fuzz::writeInput (seed ("kvd", name), static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
}

void writeParameterSeeds()
{
    writeArray<float> ("seed-f4-vector.kvd", { 4 }, { 0.5f, -1.0f, 2.0f, 0.0f });
    writeArray<float> ("seed-f4-matrix.kvd", { 2, 3 }, { 1, 2, 3, 4, 5, 6 });
    writeArray<float> ("seed-f4-matrix-v2.kvd", { 3, 1 }, { 1, 2, 3 }, 2);
    writeArray<float> ("seed-f4-not-finite.kvd", { 2 }, { 1.0f, std::numeric_limits<float>::quiet_NaN() });
    writeArray<uint32_t> ("seed-u4-vector-v3.kvd", { 3 }, { 1, 2, 3 }, 3);
    writeArray<double> ("seed-f8-vector.kvd", { 2 }, { 0.25, 1e300 });
    writeArray<int64_t> ("seed-i8-vector.kvd", { 2 }, { -1, 1LL << 40 });
    writeArray<float> ("seed-f4-empty.kvd", { 0 }, {});
}

//==============================================================================
std::string littleEndian (uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char> ((value >> (8 * i)) & 0xff);
    return out;
}

/** A 16-bit stereo RF64 file: the sizes in its "ds64" chunk, 0xFFFFFFFF in the RIFF ones. */
std::string rf64Bytes (int frames)
{
    std::string samples;
    for (int i = 0; i < frames * 2; ++i)
        samples += littleEndian (static_cast<uint16_t> ((i * 997) & 0xffff), 2);

    const std::string format = littleEndian (1, 2) + littleEndian (2, 2) + littleEndian (44100, 4)
                               + littleEndian (44100 * 4, 4) + littleEndian (4, 2) + littleEndian (16, 2);
    const auto riffSize = 4 + (8 + 28) + (8 + format.size()) + (8 + samples.size());
    const std::string ds64 = littleEndian (riffSize, 8) + littleEndian (samples.size(), 8) + littleEndian (static_cast<uint64_t> (frames), 8)
                             + littleEndian (0, 4);
    return "RF64" + littleEndian (0xffffffff, 4) + "WAVE" + "ds64" + littleEndian (28, 4) + ds64 + "fmt "
           + littleEndian (format.size(), 4) + format + "data" + littleEndian (0xffffffff, 4) + samples;
}

void writeAudioSeeds (const testing::TempFolder& folder)
{
    const auto signal = audiofixtures::noise (7);
    const int frames = 1500;
    struct Written
    {
        const char* harness;
        const char* name;
        int bits;
    };
    for (const auto& w : { Written { "wav", "seed-pcm16-stereo.wav", 16 }, Written { "wav", "seed-pcm24-mono.wav", 24 },
                           Written { "aiff", "seed-pcm16-stereo.aiff", 16 }, Written { "aiff", "seed-pcm24-mono.aiff", 24 },
                           Written { "flac", "seed-16-stereo.flac", 16 }, Written { "flac", "seed-24-mono.flac", 24 },
                           Written { "ogg", "seed-stereo.ogg", 16 } })
    {
        const auto file = folder.file (w.name);
        const auto channels = juce::String (w.name).contains ("mono") ? 1 : 2;
        if (! audiofixtures::writeWithJuce (file, signal, 44100.0, channels, frames, w.bits))
            fuzz::fail (juce::String ("could not write ") + w.name);
        copySeed (file, w.harness, w.name);
    }

    // A broadcast WAV: JUCE's writer with a "bext" chunk.
    {
        const auto file = folder.file ("bwf.wav");
        juce::WavAudioFormat wav;
        auto metadata = juce::WavAudioFormat::createBWAVMetadata ("Seed", "Mixwell", "seed", juce::Time (2026, 0, 1, 0, 0), 0, "");
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 2, 16, metadata, 0));
        if (writer == nullptr)
            fuzz::fail ("no BWF writer");
        stream.release();
        const auto buffer = audiofixtures::render (signal, 2, frames / 2);
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        writer.reset();
        copySeed (file, "wav", "seed-bwf-bext.wav");
    }
    writeSeed ("wav", "seed-rf64-ds64.wav", rf64Bytes (400));

    if (audiofixtures::lameIsAvailable())
    {
        const auto file = folder.file ("seed.mp3");
        if (audiofixtures::writeMp3WithLame (file, signal, 44100.0, 2, 4000))
            copySeed (file, "mp3", "seed-stereo.mp3");
    }
    const auto m4a = folder.file ("seed.m4a");
    if (audiofixtures::writeAacWithFFmpeg (m4a, signal, 44100.0, 2, 4000))
        copySeed (m4a, "m4a", "seed-aac-stereo.m4a");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: make_corpus FOLDER\n");
        return 2;
    }

    fuzz::initialise();
    corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    corpus.createDirectory();
    mix::Project::mixLibraryFolder().createDirectory();

    {
        testing::MixPlayerFixture fixture;
        writeDocumentSeeds (fixture);
        writeAudioSeeds (fixture.folder);
    }
    writeFaultSeeds();
    writeParameterSeeds();
    std::printf ("make_corpus: wrote %s\n", corpus.getFullPathName().toRawUTF8());
    return 0;
}
