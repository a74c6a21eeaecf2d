#include "engine/system/AudioEngine.h"

#include "engine/core/Log.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/Playlist.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>

namespace
{
using kelvo::core::ScopedLogCapture;

/** Writes raw bytes at a raw path (a name juce::File cannot hold), its folders made. */
void writeRaw (const std::string& folder, const std::string& name, const std::string& bytes)
{
    ::mkdir (folder.c_str(), 0755);
    std::ofstream (folder + "/" + name, std::ios::binary) << bytes;
}

std::string bytesOf (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

std::string nestedProject (int levels)
{
    std::string text = "<MixProject format_version=\"4\" name=\"Deep\" durationSecs=\"0\">";
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text + "</MixProject>";
}

/** The engine's start over the data folder, with every error line it writes. */
std::vector<juce::String> errorsOfAStart()
{
    std::vector<juce::String> errors;
    const ScopedLogCapture capture ([&errors] (auto kind, const juce::String& line) {
        if (kind == ScopedLogCapture::Kind::error)
            errors.push_back (line);
    });
    kelvo::AudioEngine engine;
    engine.loadDataFromDisk();
    return errors;
}
} // namespace

// Each of these crashed or lost data at every start: a project nested 30,000 levels deep
// (the XML reader's recursion), a preset holding an unknown entity that JUCE parses as markup,
// a folder whose name is overlong UTF-8 (decoded past its buffer), and a playlist whose
// "items" is an object (read as no songs, then saved so). The start goes on, each file gets
// one error line, and every file keeps its bytes.
TEST (DamagedDataFolder, EachDamagedFileGetsOneLineAndKeepsItsBytes)
{
    kelvo::testing::ScopedSongTestFolders folders;
    const auto root = folders.dataRoot().getFullPathName().toStdString();
    ::mkdir (root.c_str(), 0755);
    ::mkdir ((root + "/state").c_str(), 0755);
    std::ofstream (root + "/state/music_library.json") << R"({"imported": [], "removed": []})";

    const auto badName = "x\xc0\x80" + std::string (40, 'A');
    const std::string project = nestedProject (30000);
    const std::map<std::string, std::string> files {
        { root + "/mix_library/Deep/Deep.kel", project },
        { root + "/mix_library/" + badName + "/" + badName + ".kel", "<MixProject format_version=\"4\" name=\"Hidden\"/>" },
        { root + "/transition_library/Entity.mtp", "<a>&<b>&#xe;</a>" },
        { root + "/playlist_library/Wrong.kvp", R"({"name": "Wrong", "items": {"0": {"id": "file:///media/a.wav"}}})" },
    };
    ::mkdir ((root + "/mix_library").c_str(), 0755);
    for (const auto& [path, bytes] : files)
    {
        const auto slash = path.rfind ('/');
        writeRaw (path.substr (0, slash), path.substr (slash + 1), bytes);
    }

    const auto errors = errorsOfAStart();

    const std::pair<const char*, juce::String> expected[] = {
        { "the deep project", "Deep.kel" },
        { "the folder of the overlong name", juce::String::fromUTF8 ("x\xef\xbf\xbd\xef\xbf\xbd") + juce::String::repeatedString ("A", 40) },
        { "the preset", "Entity.mtp" },
        { "the playlist", "Wrong.kvp" },
    };
    for (const auto& [what, mark] : expected)
    {
        SCOPED_TRACE (what);
        const auto lines = std::count_if (errors.begin(), errors.end(), [&mark] (const auto& line) { return line.contains (mark); });
        EXPECT_EQ (lines, 1);
    }
    EXPECT_EQ (errors.size(), std::size (expected)) << juce::StringArray (errors.data(), (int) errors.size()).joinIntoString ("\n");

    for (const auto& [path, bytes] : files)
        EXPECT_EQ (bytesOf (path), bytes) << path;
    EXPECT_EQ (bytesOf (root + "/playlist_library/Wrong.kvp.unreadable"), files.at (root + "/playlist_library/Wrong.kvp"));

    // A second start finds the same and adds nothing.
    const auto again = errorsOfAStart();
    EXPECT_LE (again.size(), std::size (expected));
    for (const auto& [path, bytes] : files)
        EXPECT_EQ (bytesOf (path), bytes) << path;
}

// The library file was damaged (and kept aside) and the playlist's songs sit on a drive that
// is not mounted: nothing can resolve them now. The playlist keeps them, shown as missing, and
// its file is not written.
TEST (DamagedDataFolder, APlaylistOfSongsOnAMissingDriveKeepsItsEntriesByteForByte)
{
    kelvo::testing::ScopedSongTestFolders folders;
    const auto state = folders.dataRoot().getChildFile ("state");
    ASSERT_TRUE (state.createDirectory());
    ASSERT_TRUE (state.getChildFile ("music_library.json").replaceWithData ("{\"imported\": [ damaged", 21));

    const auto idOf = [] (const char* path) {
        return kelvo::musical::AnnotatedAudioFile::identifierFromURL (juce::URL (juce::File (path)));
    };
    const auto text = "{\n  \"name\": \"Gig\",\n  \"items\": [\n    {\n      \"id\": \"" + idOf ("/media/gig-drive/Opening.wav")
                      + "\",\n      \"light\": true,\n      \"lastBpm\": 124.0,\n      \"lastDuration\": 301.5\n    },\n    {\n      \"id\": \""
                      + idOf ("/media/gig-drive/Closing.flac") + "\",\n      \"light\": true\n    }\n  ]\n}";
    const auto gig = folders.dataRoot().getChildFile ("playlist_library/Gig.kvp");
    ASSERT_TRUE (gig.getParentDirectory().createDirectory());
    ASSERT_TRUE (gig.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));

    {
        const ScopedLogCapture quiet ([] (auto, const auto&) {});
        kelvo::AudioEngine engine;
        engine.loadDataFromDisk();

        ASSERT_EQ (engine.playlistLibrary.size(), 1);
        const auto& playlist = *engine.playlistLibrary.getPlaylist (0);
        EXPECT_EQ (playlist.getName(), "Gig");
        ASSERT_EQ (playlist.size(), 2);
        for (const auto& song : playlist.getSongs())
            EXPECT_FALSE (song->existsOnDisk());
        EXPECT_EQ (playlist.getSong (0)->getLocalFile().getFullPathName(), "/media/gig-drive/Opening.wav");
    }

    EXPECT_EQ (bytesOf (gig.getFullPathName().toStdString()), text.toStdString());
    EXPECT_FALSE (gig.getSiblingFile ("Gig.kvp.unreadable").exists());
    EXPECT_TRUE (state.getChildFile ("music_library.json.unreadable").existsAsFile());
}
