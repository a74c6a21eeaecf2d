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

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

using namespace kelvo;
namespace audiofixtures = kelvo::testing::audiofixtures;

namespace
{
// Set once by main before the first seed is written. Each path inside the corpus comes from
// seed(), which resolves it against this folder, so no writer may run while it is still empty.
juce::File corpus;

// Gives the path of a seed and makes its harness folder on the way, so callers can write or save
// to the result at once. It does not create the seed itself, and a folder that already exists is
// left as it is.
juce::File seed (const juce::String& harness, const juce::String& name)
{
    const auto folder = corpus.getChildFile (harness);
    folder.createDirectory();
    return folder.getChildFile (name);
}

// The length comes from the string, so zero bytes inside a seed are kept. A plain literal is cut
// at its first zero byte while it is turned into a std::string, before it gets here; binary seeds
// therefore have to be built with an explicit length, as the GIF seed is.
void writeSeed (const juce::String& harness, const juce::String& name, const std::string& bytes)
{
    fuzz::writeInput (seed (harness, name), reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size());
}

// A seed of the same name from an earlier run is replaced, so the tool can be run again over an
// existing corpus.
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
    // The quotes are part of the search, so "tempo" does not match inside a longer key that merely
    // contains it.
    const auto quoted = "\"" + key.toStdString() + "\"";
    const auto at = text.find (quoted);
    if (at == std::string::npos)
        fuzz::fail ("no " + key + " in " + file.getFullPathName());
    // The value begins after the first colon that follows the key, past any spaces. With the key
    // tempo, the text "tempo": 124.0, has its start at the 1 and its end at the comma, and becomes
    // "tempo": 18446744073709551616, with the rest of the file unchanged. The key's value must be
    // a number: for a string, the scan below would end where it starts and the digits would be
    // inserted in front of it.
    auto start = text.find (':', at) + 1;
    while (text[start] == ' ')
        ++start;
    auto end = start;
    while (end < text.size() && (std::isdigit (static_cast<unsigned char> (text[end])) || text[end] == '-' || text[end] == '.' || text[end] == 'e'))
        ++end;
    // This is 2 to the power of 64, one more than the largest unsigned 64-bit integer.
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
    // The second song copies the whole spec, length and loudness included, so the two differ in
    // name alone.
    testing::MixSongSpec second = first;
    second.name = "Second";
    auto other = fixture.makeSong (second);

    // Each function that builds a project starts from a new mix, so its seed holds just the clips
    // and transitions added below.
    fixture.mix = std::make_unique<mix::Mix> (fixture.library, fixture.pool);
    // The clips cover beats 0 to 2 and 1 to 2. They share beats 1 to 2, which is the stretch the
    // transition is given.
    fixture.addClip (*song, testing::beatRange (0, 2));
    fixture.addClip (*other, testing::beatRange (1, 2), 1);
    auto* transition = fixture.addTransition (testing::beatRange (1, 2));
    // The tempo target is appended to the timeline's state tree directly; the null arguments mean
    // that no undo manager records the change.
    fixture.mix->timeline.getState().appendChild (
        juce::ValueTree ("TempoTarget").setProperty ("position", 0.0, nullptr).setProperty ("tempo", 124.0, nullptr), nullptr);

    auto project = mix::Project::createNew ("Seed", fixture.pool);
    if (! project->saveValueTreeToMixFile (fixture.mix->state, units::Seconds { 1.0 }))
        fuzz::fail ("the project did not save");
    // The copy is taken before the project is marked deleted, so the seed no longer depends on the
    // project's own file.
    copySeed (project->getMixFile(), "project", "seed-two-clips-transition.kel");
    project->markDeleted();

    const auto old = juce::File (MIXWELL_SOURCE_DIR "/engine/mix/tests/data");
    for (const auto* version : { "project_v1.kel", "project_v2.kel", "project_v3.kel" })
        copySeed (old.getChildFile (version), "project", juce::String ("seed-old-") + version);

    // Presets: both sides, and the intro alone.
    mix::ClipTransitionPresetLibrary presets;
    // The same transition state serves as both sides of the first preset. Without a transition the
    // text is empty, and the presets are asked for with empty sides.
    const auto side = transition != nullptr ? transition->getState().toXmlString() : juce::String();
    // A null result writes no seed and does not stop the tool, unlike a project or library that
    // fails to save.
    if (auto* both = presets.createPreset ("Both", false, side, side, 8.0))
        copySeed (both->getFile(), "preset", "seed-intro-outro.mtp");
    if (auto* intro = presets.createPreset ("Intro", false, side, {}, 4.0))
        copySeed (intro->getFile(), "preset", "seed-intro.mtp");

    // The library: one imported song, one removed.
    {
        // Held from the move between the two lists until the JSON is written, so that no other
        // thread that takes this lock can find the song in both lists or in neither.
        const juce::ScopedLock hold (fixture.library.lock);
        // The last song is added to the removed list before it is popped, because back() refers to
        // the element that pop_back() destroys.
        fixture.library.removedFiles.push_back (fixture.library.userFiles.back());
        fixture.library.userFiles.pop_back();
        const auto target = seed ("music_library", "seed-imported-removed.json");
        if (! musical::writeMusicLibraryFile (target, fixture.library.toJSON()))
            fuzz::fail ("the library did not save");
        // Made from the seed just written, so it has to follow the save. One number differs
        // between the two files, and the reader gets past the rest of the document to reach it.
        writeSeed ("music_library", "repro-huge-integer.json", withHugeInteger (target, "tempo"));
    }

    // A playlist of both songs.
    {
        mix::Playlist playlist ("Seed Playlist");
        playlist.add (song, false);
        playlist.add (other, false);
        // The playlist is pointed at the corpus before it is saved and so writes its seed in
        // place, with no copy. The damaged variant below reads that file back and therefore comes
        // after the save.
        const auto target = seed ("playlist", "seed-two-songs.kvp");
        playlist.setFile (target);
        playlist.saveToFile (false);
        playlist.cancelPendingSave();
        writeSeed ("playlist", "repro-huge-integer.kvp", withHugeInteger (target, "lastBpm"));
    }

    // The bookmark table of both songs.
    {
        const auto target = seed ("bookmarks", "seed-two-entries.json");
        // A second run would otherwise hand the store the table that the first run left, instead
        // of starting with no file.
        target.deleteFile();
        audio::BookmarkStore store (target);
        for (const auto& s : { song, other })
            store.store (s->getURL().getLocalFile().getFullPathName(), s->getURL().getLocalFile().getFullPathName());
    }
    // The number is past the largest signed 64-bit integer, about 9.22e18, though it is valid
    // JSON.
    writeSeed ("bookmarks", "repro-huge-integer.json", "{\"/music/a.wav\": 99999999999999999999}");
    // JUCE reads a number's exponent into an int that overflows past nine digits.
    writeSeed ("bookmarks", "repro-huge-exponent.json", "{\"/music/a.wav\": 1e99999999999}");
    writeSeed ("playlist", "repro-huge-exponent.kvp", "{\"name\": 1e99999999999, \"items\": []}");
    writeSeed ("music_library", "repro-huge-exponent.json", "{\"formatVersion\": 1e99999999999, \"imported\": [], \"removed\": []}");
}

/** A project envelope around a "Mix" of the given children, with one clip of a song at `id`. */
std::string projectWith (const std::string& clipAttributes, const std::string& timeline)
{
    // Both arguments are pasted in unescaped, the first inside the MixClip tag and the second
    // between the Timeline tags, so they must be well-formed XML for those places. All else is
    // fixed, so that two seeds made here differ just in the values under test.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MixProject format_version=\"4\" name=\"Repro\" durationSecs=\"1.0\">"
           "<Mix><MixClips><MixClip " + clipAttributes + " lane=\"0\" masterTempoOn=\"0\" groupId=\"0\">"
           "<AudioClip bounds=\"0.0,1.0\"><SourceFile id=\"file:///tmp/mixwell-corpus/Song.wav\" light=\"1\"/>"
           "<LocalBeatMap tempo=\"120.0\" originSecs=\"0.0\" totalDurationSecs=\"600.0\"/></AudioClip></MixClip></MixClips>"
           "<Timeline>" + timeline + "</Timeline><Structure name=\"Structure\"/><EffectBlocks/></Mix></MixProject>\n";
}

// Puts a chain of empty elements, each inside the one before, into an envelope. For two levels
// inside <x> the result is <x><a><a></a></a></x>. The depth of the document is the envelope's own
// depth plus the levels. The text holds no newline unless the envelope does, which matters where
// it becomes one entry of a data folder seed.
std::string nested (const std::string& open, int levels, const std::string& close)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return open + text + close;
}

/** Seeds far larger than the others, so that mutations reach sizes, counts and depths that
    small seeds never do: many clips, and documents nested to just within the readers' bound. */
void writeLargeSeeds (testing::MixPlayerFixture& fixture)
{
    testing::MixSongSpec spec;
    spec.name = "Many";
    spec.seconds = 1.0;
    auto song = fixture.makeSong (spec);
    // Replaces the mix of the small project, so none of its clips or its tempo target reach this
    // one.
    fixture.mix = std::make_unique<mix::Mix> (fixture.library, fixture.pool);
    // Clip i covers beats 2i to 2i + 2, so each clip begins where the one before ends: clip 5
    // covers 10 to 12, and the last ends at beat 400.
    for (int i = 0; i < 200; ++i)
        fixture.addClip (*song, testing::beatRange (i * 2.0, i * 2.0 + 2.0), i % 4);
    // Transition i covers beats 10i + 1 to 10i + 2. The last one, 391 to 392, still lies within
    // the range of the clips.
    for (int i = 0; i < 40; ++i)
        fixture.addTransition (testing::beatRange (i * 10.0 + 1.0, i * 10.0 + 2.0), i % 4);
    auto project = mix::Project::createNew ("Many", fixture.pool);
    if (! project->saveValueTreeToMixFile (fixture.mix->state, units::Seconds { 400.0 }))
        fuzz::fail ("the project did not save");
    copySeed (project->getMixFile(), "project", "seed-200-clips-40-transitions.kel");
    project->markDeleted();

    mix::Playlist playlist ("Many Songs");
    for (int i = 0; i < 300; ++i)
    {
        // The entries are made from paths alone; the tool creates no files there, so this seed is
        // a long list of songs without audio.
        auto entry = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (juce::File ("/media/music/" + juce::String (i) + ".wav")));
        playlist.add (entry, false);
    }
    playlist.setFile (seed ("playlist", "seed-300-songs.kvp"));
    playlist.saveToFile (false);
    playlist.cancelPendingSave();

    // The envelope is two elements deep, MixProject and Mix, so 98 more make the 100 levels of the
    // name. If the envelope changes, the count has to change with it.
    writeSeed ("project", "seed-nested-100-levels.kel", nested ("<MixProject format_version=\"4\" name=\"Deep\"><Mix>", 98, "</Mix></MixProject>"));
    writeSeed ("preset", "seed-nested-100-levels.mtp", nested ("<TransitionPreset format_version=\"4\"><Intro>", 98, "</Intro></TransitionPreset>"));
}

std::string encodedPicture (const char* format, int width, int height)
{
    // Format_RGB32 leaves the pixels uninitialised until they are set. The loops set every one, so
    // the encoded bytes do not depend on old memory.
    QImage image (width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel (x, y, qRgb (x * 16, y * 16, 128));
    // The buffer writes into this array and does not own it, so the array is declared first and
    // outlives the buffer.
    QByteArray bytes;
    QBuffer buffer (&bytes);
    buffer.open (QIODevice::WriteOnly);
    if (! image.save (&buffer, format))
        fuzz::fail (juce::String ("could not encode a ") + format);
    return bytes.toStdString();
}

/** Cover pictures: alone (the harness puts them into a tag), and inside an MP3's ID3v2 tag and
    a FLAC's picture block as TagLib writes them (after the first byte that names the format). */
void writeCoverSeeds (const testing::TempFolder& folder)
{
    // QGuiApplication keeps references to argc and argv for as long as it lives, hence the static
    // storage. Qt allows one application object at a time, so this function must not be called
    // while another exists.
    static int argc = 1;
    static char name[] = "make_corpus";
    static char* argv[] = { name, nullptr };
    const QGuiApplication app (argc, argv);

    const auto png = encodedPicture ("PNG", 8, 8);
    const auto jpeg = encodedPicture ("JPEG", 16, 12);
    // The harness takes a first byte of 1, 2 or 3 as the mark of a whole file. PNG data starts
    // with 0x89, JPEG with 0xff and GIF with the letter G, so these three are taken as bare
    // pictures with no mark of their own.
    writeSeed ("cover_picture", "seed-png-8x8", png);
    writeSeed ("cover_picture", "seed-jpeg-16x12", jpeg);
    // The literal is split before the D because a hex escape takes in every hex digit that
    // follows: \x02D would be one escape, not the byte 2 and a letter.
    static constexpr char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;";
    // The size is passed because the picture holds zero bytes, at which a string made from the
    // pointer alone would end. The subtraction drops the terminator that the compiler adds to the
    // literal.
    writeSeed ("cover_picture", "seed-gif-1x1", std::string (gif, sizeof (gif) - 1));

    const auto picture = TagLib::ByteVector (jpeg.data(), static_cast<unsigned int> (jpeg.size()));
    // This file is there only if writeAudioSeeds ran first and found a working LAME. Without it
    // the MP3 cover seed is skipped and the FLAC one is still written.
    if (const auto mp3 = folder.file ("seed.mp3"); mp3.existsAsFile())
    {
        const auto tagged = folder.file ("cover.mp3");
        mp3.copyFileTo (tagged);
        TagLib::MPEG::File file (tagged.getFullPathName().toRawUTF8());
        // The tag owns the frame once addFrame has taken it, so it is not deleted here.
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
        frame->setMimeType ("image/jpeg");
        frame->setType (TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setPicture (picture);
        // The argument true makes TagLib create an ID3v2 tag if the MP3 has none, so there is a
        // tag to add the frame to.
        file.ID3v2Tag (true)->addFrame (frame);
        // Has to come before the load below, which reads the bytes from the disk and not from the
        // TagLib object.
        file.save();
        juce::MemoryBlock bytes;
        tagged.loadFileAsData (bytes);
        // The leading byte 1 selects the .mp3 extension in the harness, which strips it before it
        // writes the file.
        writeSeed ("cover_picture", "seed-mp3-with-jpeg-cover", std::string ("\x01") + std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()));
    }
    {
        const auto tagged = folder.file ("cover.flac");
        // Relies on the name under which writeAudioSeeds left its 16-bit stereo FLAC in the same
        // folder. No existence check is needed as for the MP3, since JUCE writes this file itself
        // and a failure there is reported.
        folder.file ("seed-16-stereo.flac").copyFileTo (tagged);
        TagLib::FLAC::File file (tagged.getFullPathName().toRawUTF8());
        auto* block = new TagLib::FLAC::Picture();
        block->setMimeType ("image/png");
        block->setType (TagLib::FLAC::Picture::FrontCover);
        block->setData (TagLib::ByteVector (png.data(), static_cast<unsigned int> (png.size())));
        // As with the MP3 frame, the file takes ownership of the picture block.
        file.addPicture (block);
        file.save();
        juce::MemoryBlock bytes;
        tagged.loadFileAsData (bytes);
        writeSeed ("cover_picture", "seed-flac-with-png-cover", std::string ("\x02") + std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()));
    }
}

/** The inputs of the faults of the second round of outside checks, each named after what it
    holds. */
void writeSecondRoundFaultSeeds()
{
    // JUCE's XML reading recursed once per level: 30,000 levels crashed every start.
    writeSeed ("project", "repro-nested-30000-elements.kel", nested ("<MixProject format_version=\"4\" name=\"Deep\">", 30000, "</MixProject>"));
    writeSeed ("preset", "repro-nested-30000-elements.mtp", nested ("<TransitionPreset format_version=\"4\">", 30000, "</TransitionPreset>"));
    // An unknown entity whose text starts with "<" is parsed as markup, and its unfinished
    // reference read past its end.
    writeSeed ("preset", "repro-unknown-entity-holding-markup.mtp", "<a>&<b>&#xe;</a>");
    writeSeed ("project", "repro-unknown-entity-holding-markup.kel", "<MixProject name=\"x\"><Mix>&<b>&#xe;</Mix></MixProject>");
    // Values that made an export that never ended, or a silent one.
    writeSeed ("project", "repro-tempo-target-0.001-bpm.kel", projectWith ("rangeOnMix=\"0.0,57.0\"", "<TempoTarget position=\"0.0\" tempo=\"0.001\"/>"));
    // The timeline is empty, so the clip's range alone is extreme. At 120 BPM its end would be
    // 5e11 seconds away, over 15,000 years.
    writeSeed ("project", "repro-clip-ending-at-beat-1e12.kel", projectWith ("rangeOnMix=\"0.0,1000000000000.0\"", ""));
    writeSeed ("project", "repro-clip-gain-inf.kel", projectWith ("rangeOnMix=\"0.0,4.0\" gain=\"inf\"", ""));
    // A playlist whose items are an object was read as no songs, and saved so.
    writeSeed ("playlist", "repro-items-an-object.kvp", "{\"name\": \"Gig\", \"items\": {\"0\": {\"id\": \"file:///media/gig/a.wav\", \"light\": true}}}");
    writeSeed ("playlist", "repro-songs-on-a-missing-drive.kvp",
               "{\"name\": \"Gig\", \"items\": [{\"id\": \"file:///media/gig-drive/Opening.wav\", \"light\": true}, "
               "{\"id\": \"file:///media/gig-drive/Closing.flac\", \"light\": true}]}");

    // Text the C interface decoded past its end.
    writeSeed ("caller_text", "seed-ascii-path", "/home/user/Music/Song.wav");
    // The three characters beyond ASCII take two, three and four bytes, so the seed covers each
    // length of a multi-byte UTF-8 sequence.
    writeSeed ("caller_text", "seed-non-ascii-name", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5");
    writeSeed ("caller_text", "seed-state-xml", "<TempoTarget position=\"4.0\" tempo=\"124.0\" ramp=\"0\"/>");
    // The bytes FF and FE occur nowhere in valid UTF-8, and C0 80 is a two-byte form of the zero
    // character, which the standard forbids as overlong.
    writeSeed ("caller_text", "repro-path-with-ff-fe-c0-80", "/tmp/abcdefgh\xff\xfe\xc0\x80name.wav");
    // A decoder that accepts the overlong form gets a zero character after the x, with forty more
    // characters behind it.
    writeSeed ("caller_text", "repro-overlong-nul-in-a-name", "x\xc0\x80" + std::string (40, 'A'));
    // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 may not encode.
    writeSeed ("caller_text", "repro-surrogate-in-a-path", "/tmp/\xed\xa0\x80.wav");

    // Data folders, one entry a line: the path, a tab, the bytes.
    const auto line = [] (const std::string& path, const std::string& bytes) { return path + "\t" + bytes + "\n"; };
    // The last entry, stems/, has a trailing slash and no tab, which the harness takes for a
    // folder to create. With a tab it would become a file, whatever its path ends in.
    writeSeed ("data_folder", "seed-one-of-each-file",
               line ("state/music_library.json", "{\"formatVersion\": 1, \"imported\": [], \"removed\": []}")
                   + line ("mix_library/Mix/Mix.kel", projectWith ("rangeOnMix=\"0.0,4.0\"", "<TempoTarget position=\"0.0\" tempo=\"124.0\"/>"))
                   + line ("playlist_library/Gig.kvp", "{\"name\": \"Gig\", \"items\": [{\"id\": \"file:///media/a.wav\", \"light\": true}]}")
                   + line ("transition_library/Fade.mtp", "<TransitionPreset format_version=\"4\" tags=\"intro\" length=\"8\"/>")
                   + line ("mix_library/.Mix.kel.0123456789abcdef.tmp", "<MixProject") + "stems/\n");
    // The folder name is 1 + 2 + 40 = 43 bytes long, under the harness's limit of 200, so it
    // reaches the disk uncut.
    writeSeed ("data_folder", "repro-overlong-utf8-folder-in-mix-library",
               line ("mix_library/x\xc0\x80" + std::string (40, 'A') + "/Mix.kel", "<MixProject format_version=\"4\" name=\"x\"/>"));
    // Each folder gets a different kind of invalid name: bytes that UTF-8 never uses, an overlong
    // form, a surrogate, and a lone continuation byte. The last entry has no content and becomes
    // an empty file.
    writeSeed ("data_folder", "repro-invalid-utf8-names-in-every-folder",
               line ("playlist_library/\xff\xfe.kvp", "{}") + line ("transition_library/\xc0\x80.mtp", "<a/>")
                   + line ("mix_library/\xed\xa0\x80/\xed\xa0\x80.kel", "<MixProject/>") + line ("state/\x80", ""));
    // One load meets all four damaged documents, so a failure in one reader must not keep the
    // others from running. The deep document fits into one entry because it holds no newline,
    // which would end the entry.
    writeSeed ("data_folder", "repro-every-damaged-file-at-once",
               line ("mix_library/Deep/Deep.kel", nested ("<MixProject format_version=\"4\" name=\"Deep\">", 30000, "</MixProject>"))
                   + line ("transition_library/Entity.mtp", "<a>&<b>&#xe;</a>")
                   + line ("playlist_library/Wrong.kvp", "{\"name\": \"Wrong\", \"items\": {}}")
                   + line ("state/music_library.json", "{\"imported\": [ damaged"));

    // The second Double, 300, is written without a decimal point, so the reader meets a JSON
    // integer where the kind says Double.
    writeSeed ("ui_preferences", "seed-every-kind",
               "{\n    \"importedAnyMusic\": {\"kind\": \"Bool\", \"value\": true},\n"
               "    \"timelineBeatsDivision\": {\"kind\": \"Int\", \"value\": 16},\n"
               "    \"mixClipLaneMaxHeight\": {\"kind\": \"Double\", \"value\": 180.5},\n"
               "    \"mixEditorBottomPanelHeight\": {\"kind\": \"Double\", \"value\": 300},\n"
               "    \"export_path\": {\"kind\": \"String\", \"value\": \"/home/user/Music\"}\n}\n");
    // The first two entries swap the kinds that the seed above gives the same names, each with a
    // value that fits the wrong kind. The third keeps the kind Bool but holds a string.
    writeSeed ("ui_preferences", "seed-wrong-kinds",
               "{\"timelineBeatsDivision\": {\"kind\": \"Double\", \"value\": 16.5}, \"mixClipLaneMaxHeight\": {\"kind\": \"Int\", \"value\": -3},"
               " \"showAudioCPUMeter\": {\"kind\": \"Bool\", \"value\": \"yes\"}}");
}

void writeFaultSeeds()
{
    // JUCE's XML parser hangs on a processing instruction inside an element, and reads past
    // its buffer on lead bytes that step over the terminator.
    const std::string instruction = "<MixProject><?x?>g";
    // 0xFB has the bit pattern of a lead byte that announces four more bytes. Eighteen of them at
    // the end of the text leave a decoder that trusts the announcement pointing past it.
    const std::string utf8 = "<MixProject" + std::string (18, '\xfb');
    writeSeed ("project", "repro-instruction-in-element.kel", instruction);
    writeSeed ("project", "repro-invalid-utf8.kel", utf8);
    // The preset seeds repeat the damage under their own root element, so that the preset harness
    // meets it as well as the project one.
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
    // The type has to be named at each call, because it cannot be deduced from a braced list. The
    // values must number the product of the shape: { 2, 3 } goes with six. The version is that of
    // the file format, not of the data.
    const auto bytes = mir::npy::serialise (mir::npy::Array<T> { std::move (shape), std::move (values) }, version);
    fuzz::writeInput (seed ("kvd", name), static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
}

void writeParameterSeeds()
{
    writeArray<float> ("seed-f4-vector.kvd", { 4 }, { 0.5f, -1.0f, 2.0f, 0.0f });
    writeArray<float> ("seed-f4-matrix.kvd", { 2, 3 }, { 1, 2, 3, 4, 5, 6 });
    writeArray<float> ("seed-f4-matrix-v2.kvd", { 3, 1 }, { 1, 2, 3 }, 2);
    // Reads as an array, but the parameter readers must refuse it: their harness requires every
    // value they return to be finite.
    writeArray<float> ("seed-f4-not-finite.kvd", { 2 }, { 1.0f, std::numeric_limits<float>::quiet_NaN() });
    writeArray<uint32_t> ("seed-u4-vector-v3.kvd", { 3 }, { 1, 2, 3 }, 3);
    // 1e300 is far above the largest float, about 3.4e38, so the value survives only if it is kept
    // as a double throughout.
    writeArray<double> ("seed-f8-vector.kvd", { 2 }, { 0.25, 1e300 });
    // -1 has all 64 bits set, and 2 to the power of 40 does not fit into 32 bits, so a reader that
    // narrows or drops the sign changes the values.
    writeArray<int64_t> ("seed-i8-vector.kvd", { 2 }, { -1, 1LL << 40 });
    // A shape of { 0 } has the product 0, which matches the empty list of values.
    writeArray<float> ("seed-f4-empty.kvd", { 0 }, {});
}

//==============================================================================
std::string littleEndian (uint64_t value, int bytes)
{
    // Emits the lowest byte first: 44100 is 0xAC44, so four bytes of it are 44 AC 00 00.
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char> ((value >> (8 * i)) & 0xff);
    return out;
}

/** A 16-bit stereo RF64 file: the sizes in its "ds64" chunk, 0xFFFFFFFF in the RIFF ones. */
std::string rf64Bytes (int frames)
{
    // Left and right samples alternate, two bytes each. The values climb by 997 and wrap at 65536,
    // so sample 66 is 65802 - 65536 = 266.
    std::string samples;
    for (int i = 0; i < frames * 2; ++i)
        samples += littleEndian (static_cast<uint16_t> ((i * 997) & 0xffff), 2);

    // The 16 bytes of a PCM format chunk: format 1, two channels, the sample rate, 44100 * 4 bytes
    // a second, 4 bytes a frame, 16 bits a sample.
    const std::string format = littleEndian (1, 2) + littleEndian (2, 2) + littleEndian (44100, 4)
                               + littleEndian (44100 * 4, 4) + littleEndian (4, 2) + littleEndian (16, 2);
    // Counts everything after the first eight bytes of the file: the WAVE mark and three chunks,
    // each with its 8-byte header. For 400 frames the samples take 1600 bytes, and the sum is 4 +
    // 36 + 24 + 1608 = 1672. The 28 is the length of the ds64 chunk, so it must change with the
    // fields below.
    const auto riffSize = 4 + (8 + 28) + (8 + format.size()) + (8 + samples.size());
    // Three 8-byte sizes and a 4-byte table length of zero, 28 bytes in all.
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
    // The names are more than labels: "mono" in a name selects one channel, and writeCoverSeeds
    // opens the stereo FLAC by its name. A renamed seed can change its content or break that step.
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
        // A fixed time, not the current one, keeps the chunk from changing with each run. Months
        // count from 0 in juce::Time, so 0 is January.
        auto metadata = juce::WavAudioFormat::createBWAVMetadata ("Seed", "Mixwell", "seed", juce::Time (2026, 0, 1, 0, 0), 0, "");
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        // The writer gets the bare pointer, and the unique_ptr keeps the stream until the writer
        // is known to exist: when JUCE returns no writer, the caller still owns the stream.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 2, 16, metadata, 0));
        if (writer == nullptr)
            fuzz::fail ("no BWF writer");
        // From here the writer deletes the stream. Without the release it would be deleted twice.
        stream.release();
        const auto buffer = audiofixtures::render (signal, 2, frames / 2);
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        // Destroying the writer completes the WAV header and closes the file, so it has to happen
        // before the copy.
        writer.reset();
        copySeed (file, "wav", "seed-bwf-bext.wav");
    }
    writeSeed ("wav", "seed-rf64-ds64.wav", rf64Bytes (400));

    // LAME and FFmpeg are optional: without them the MP3 and M4A seeds are left out and the tool
    // goes on.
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
    // A relative argument is resolved against the working directory; an absolute one is taken as
    // it stands.
    corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    corpus.createDirectory();
    mix::Project::mixLibraryFolder().createDirectory();

    {
        // The fixture's temporary folder is shared by the audio and cover functions, so they run
        // within its lifetime and in this order: the covers are put into copies of the audio
        // files.
        testing::MixPlayerFixture fixture;
        writeDocumentSeeds (fixture);
        writeAudioSeeds (fixture.folder);
        writeLargeSeeds (fixture);
        writeCoverSeeds (fixture.folder);
    }
    // The remaining functions build their seeds from literals and computed bytes, and need neither
    // the fixture nor its songs.
    writeFaultSeeds();
    writeSecondRoundFaultSeeds();
    writeParameterSeeds();
    std::printf ("make_corpus: wrote %s\n", corpus.getFullPathName().toRawUTF8());
    return 0;
}
