/*
 * Passes malformed UTF-8 to the C functions that take text and checks that a refusal logs one
 * error line naming the function and leaves the engine's state as it was. A table of texts is
 * crossed with a table of functions. A log capture fills errors, and refusalsSince looks at the
 * lines added by the latest call. Names, paths and counts are read before the loop and compared
 * after it, once the runtime is drained. A second test covers NULL, which has to act like empty
 * text.
 */
#include "FakeRuntime.h"

#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_change_forwarders.h"
#include "engine/capi/kelvo_music_library.h"
#include "engine/capi/kelvo_playlist.h"
#include "engine/capi/kelvo_projects.h"
#include "engine/capi/kelvo_song_info.h"
#include "engine/capi/kelvo_transition_preset.h"

#include "engine/core/Log.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/SongTestFolders.h"
#include "engine/testing/TempFolder.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvo::testing
{
namespace
{
/** Texts JUCE would decode past their end, or into characters no string may hold. */
const struct
{
    const char* name;
    // Handed over through c_str(), so a zero byte would end the text early; no row holds one. When
    // adding a row, split the literal after a hex escape if a hex digit follows, since the escape
    // would swallow it.
    std::string bytes;
} invalidTexts[] = {
    { "overlong NUL in a folder name", std::string ("/tmp/x\xc0\x80") + std::string (40, 'A') },
    { "the bytes FF FE C0 80 inside a path", "/tmp/abcdefgh\xff\xfe\xc0\x80name.wav" },
    { "lone continuation bytes", "\x80\x80\xbf" },
    { "a sequence cut short by the end", "Caf\xc3" },
    { "a four-byte sequence cut short", "\xf0\x9f\x8e" },
    { "a surrogate", "/tmp/\xed\xa0\x80.wav" },
    { "beyond U+10FFFF", "\xf4\x90\x80\x80" },
    { "a lead byte no sequence has", "\xf8\x88\x80\x80\x80" },
};

/** The engine with a song in its library, a playlist and a preset, and the error lines of
    each call. */
class CallerTextTest : public FakeRuntimeEngineTest
{
protected:
    ScopedSongTestFolders folders;
    TempFolder songFiles;
    // Grows over the whole test and is not cleared between calls, which is why a call's own lines
    // are found by the size before it.
    std::vector<juce::String> errors;

    // Counts from index first on: with 5 lines before a call and 6 after it, first is 5 and only
    // errors[5] is looked at.
    int refusalsSince (size_t first) const
    {
        int count = 0;
        for (auto i = first; i < errors.size(); ++i)
            count += errors[i].contains ("not valid UTF-8") ? 1 : 0;
        return count;
    }
};

// Gives playlist_assignChangeCallback a real function, so that the text is the only bad argument.
void noChange() {}

TEST_F (CallerTextTest, EveryTextTakingFunctionRefusesInvalidUtf8WithOneLineAndChangesNothing)
{
    const auto song = makeLibrarySong (songFiles, engine().musicLibrary, songOf (0.25f, "song"));
    const auto record = capi::songInfoRecordOf (song);
    playlistLibrary_createNewPlaylist();
    // Takes the last index, relying on a new playlist being added at the end.
    auto* playlist = playlistLibrary_playlist (playlistLibrary_nrOfPlaylists() - 1);
    auto* presets = clipTransitionPresetLibrary_instance();
    auto* preset = clipTransitionPresetLibrary_createPreset (presets, "Preset", 8.0f, false, "", "");
    auto* project = mixProjectLibrary_createNewProject ("Project");
    // These stop the test at once, since the rows below pass the pointers on and a null one would
    // test something other than the text.
    ASSERT_NE (playlist, nullptr);
    ASSERT_NE (preset, nullptr);
    ASSERT_NE (project, nullptr);

    // Copied into a string of its own, so that the later comparison has the name from before the
    // calls and not whatever the returned pointer shows by then.
    const auto playlistName = std::string (playlist_name (playlist));
    const auto presetName = takeText (mixClipTransitionPreset_name (preset));
    const auto songPath = song->getLocalFile();
    // The counts are taken after the song, playlist, preset and project were added, so they
    // already include them.
    const auto numSongs = musicLibrary_numberOfSongs();
    const auto numProjects = mixProjectLibrary_numProjects (0);
    const auto numPresets = clipTransitionPresetLibrary_numPresets (presets);
    const auto numPlaylists = playlistLibrary_nrOfPlaylists();

    // Installed after the setup, so lines logged while the objects were made are not counted.
    // Lines of other kinds are dropped and do not disturb the count of one error per refusal.
    const core::ScopedLogCapture capture ([this] (auto kind, const juce::String& line) {
        if (kind == core::ScopedLogCapture::Kind::error)
            errors.push_back (line);
    });

    // Each row passes the text to one function, with its other arguments valid. Where the function
    // returns a result, the row also checks the one that stands for refusal: false, a null pointer
    // or a record with a null song.
    const struct
    {
        const char* function;
        std::function<void (const char*)> call;
    } functions[] = {
        { "songInfo_relocateFile", [&] (const char* t) { EXPECT_FALSE (songInfo_relocateFile (record.song, t)); } },
        { "songInfo_relocateStemsFolder", [&] (const char* t) { EXPECT_FALSE (songInfo_relocateStemsFolder (record.song, t)); } },
        { "musicLibrary_findSongInfoByPath", [&] (const char* t) { EXPECT_EQ (musicLibrary_findSongInfoByPath (t).song, nullptr); } },
        { "musicLibrary_queueToImportUserAudioFile", [&] (const char* t) {
              musicLibrary_queueToImportUserAudioFile (t);
              // Starts the import as well, so that a text wrongly put in the queue would be acted
              // on and not just lie there unnoticed.
              musicLibrary_beginImportingQueuedFiles();
          } },
        { "playlist_changeName", [&] (const char* t) { playlist_changeName (playlist, t); } },
        { "playlist_assignChangeCallback", [&] (const char* t) { playlist_assignChangeCallback (playlist, &noChange, t); } },
        { "playlist_clearChangeCallback", [&] (const char* t) { playlist_clearChangeCallback (playlist, t); } },
        { "mixProjectLibrary_createNewProject", [&] (const char* t) { EXPECT_EQ (mixProjectLibrary_createNewProject (t), nullptr); } },
        { "mixProject_renameTo", [&] (const char* t) { mixProject_renameTo (project, t); } },
        { "clipTransitionPresetLibrary_createPreset", [&] (const char* t) {
              // Three texts are taken, so each is bad in turn while the other two are valid; this
              // row therefore logs three lines.
              EXPECT_EQ (clipTransitionPresetLibrary_createPreset (presets, t, 8.0f, false, "", ""), nullptr);
              EXPECT_EQ (clipTransitionPresetLibrary_createPreset (presets, "Intro", 8.0f, false, t, ""), nullptr);
              EXPECT_EQ (clipTransitionPresetLibrary_createPreset (presets, "Outro", 8.0f, false, "", t), nullptr);
          } },
        { "mixClipTransitionPreset_renameTo", [&] (const char* t) { mixClipTransitionPreset_renameTo (preset, t); } },
    };

    // 8 texts by 11 functions make 88 rounds on the same objects. Ten functions log one line per
    // text and createPreset three, so 8 * 13 = 104 lines are expected in all.
    for (const auto& text : invalidTexts)
    {
        for (const auto& function : functions)
        {
            SCOPED_TRACE (std::string (function.function) + ", " + text.name);
            const auto first = errors.size();
            function.call (text.bytes.c_str());
            const auto calls = std::string (function.function) == "clipTransitionPresetLibrary_createPreset" ? 3 : 1;
            EXPECT_EQ (refusalsSince (first), calls);
            // The check above counts only UTF-8 refusals; this one counts every error line, so an
            // additional error of another kind fails too.
            EXPECT_EQ (errors.size() - first, static_cast<size_t> (calls)) << (errors.empty() ? juce::String() : errors.back());
            // Without a new line, back() would be the line of an earlier call, or undefined on an
            // empty vector.
            if (errors.size() > first)
            {
                EXPECT_TRUE (errors.back().contains (function.function)) << errors.back();
            }
        }
    }

    // Runs what the calls may have posted, so that a delayed change would show in the comparisons
    // below.
    runtime.drain();
    EXPECT_EQ (std::string (playlist_name (playlist)), playlistName);
    EXPECT_EQ (takeText (mixClipTransitionPreset_name (preset)), presetName);
    EXPECT_STREQ (mixProject_name (project), "Project");
    EXPECT_EQ (song->getLocalFile(), songPath);
    EXPECT_EQ (musicLibrary_numberOfSongs(), numSongs);
    // A refused text does not even count as a file that failed to import.
    EXPECT_EQ (musicLibrary_numberOfFilesThatCouldNotBeImported(), 0);
    EXPECT_EQ (mixProjectLibrary_numProjects (0), numProjects);
    EXPECT_EQ (clipTransitionPresetLibrary_numPresets (presets), numPresets);
    EXPECT_EQ (playlistLibrary_nrOfPlaylists(), numPlaylists);

    // Valid text beyond ASCII still passes, byte for byte.
    const char* cafe = "Caf\xc3\xa9 \xf0\x9f\x8e\xb5";
    // Holds a two-byte and a four-byte character, the complete forms of the sequences that two of
    // the invalid texts cut short.
    playlist_changeName (playlist, cafe);
    mixProject_renameTo (project, cafe);
    EXPECT_STREQ (playlist_name (playlist), cafe);
    EXPECT_STREQ (mixProject_name (project), cafe);
    playlist_clearChangeCallback (playlist, "");
}

// A NULL text argument is read as empty text: a project created with a NULL name is the one
// an empty name makes (its folder "Untitled Mix"), and a rename to NULL is one to "".
TEST_F (CallerTextTest, NullNamesActAsEmptyText)
{
    // The order decides the folder names checked below: the NULL project comes first and gets the
    // plain name, and the second finds it taken and gets " (2)".
    auto* fromNull = mixProjectLibrary_createNewProject (nullptr);
    auto* fromEmpty = mixProjectLibrary_createNewProject ("");
    ASSERT_NE (fromNull, nullptr);
    ASSERT_NE (fromEmpty, nullptr);
    // Only the folders are told apart by a number; the project names stay equal.
    EXPECT_STREQ (mixProject_name (fromNull), mixProject_name (fromEmpty));
    const juce::File nullFile (juce::String::fromUTF8 (mixProject_mixFilePath (fromNull)));
    const juce::File emptyFile (juce::String::fromUTF8 (mixProject_mixFilePath (fromEmpty)));
    EXPECT_EQ (nullFile.getParentDirectory().getFileName(), "Untitled Mix");
    EXPECT_EQ (emptyFile.getParentDirectory().getFileName(), "Untitled Mix (2)");
    EXPECT_TRUE (mixProject_isValid (fromNull));

    // Both start with a name that is not empty, so the renames have something to change.
    auto* named = mixProjectLibrary_createNewProject ("Named");
    auto* other = mixProjectLibrary_createNewProject ("Other");
    mixProject_renameTo (named, nullptr);
    mixProject_renameTo (other, "");
    EXPECT_STREQ (mixProject_name (named), "");
    EXPECT_STREQ (mixProject_name (other), "");
    // A name that makes no file name keeps the file where it is.
    EXPECT_EQ (juce::File (juce::String::fromUTF8 (mixProject_mixFilePath (named))).getFileName(), "Named.kel");
}
} // namespace
} // namespace kelvo::testing
