/*
 * Tests the C functions for mix projects: creating, naming, duplicating, loading, unloading,
 * deleting and exporting them. The fixture works on real files in temporary folders, and projectOf
 * and mixOf turn the opaque handles back into engine objects, so that a test can prepare or
 * inspect what the C functions do not show. A loaded mix is written to its project's file when it
 * is unloaded, and several tests rely on this round trip. Saves after a rename come later, through
 * the message loop, and have to be waited for.
 */
#include "FakeRuntime.h"

#include "engine/capi/kelvo_mix_export.h"
#include "engine/capi/kelvo_projects.h"

#include "engine/core/Log.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/SongTestFolders.h"
#include "engine/testing/TempFolder.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace kelvo::testing
{
namespace
{
// A handle is the object's address under another type. Nothing is checked here, so neither this
// nor mixOf may be given null.
mix::Project& projectOf (ProjectHandle handle) { return *reinterpret_cast<mix::Project*> (handle); }
mix::Mix& mixOf (MixHandle handle) { return *reinterpret_cast<mix::Mix*> (handle); }
// The C functions return UTF-8, which has to be decoded explicitly or a name such as "Café" would
// be read wrongly.
juce::File fileAt (const char* utf8Path) { return juce::File (juce::String::fromUTF8 (utf8Path)); }

/** The engine over fresh data folders, with the desktop trash inside them. */
class ProjectInterfaceTest : public FakeRuntimeEngineTest
{
protected:
    // Points XDG_DATA_HOME, where the desktop trash lives, to a folder of the test and puts the
    // old value back at the end. The variable belongs to the whole process, so without the restore
    // later tests would inherit a folder that may be gone.
    struct ScopedTrash
    {
        explicit ScopedTrash (const juce::File& dataHome)
        {
            previous = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
            setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
        }
        ~ScopedTrash() { setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1); }
        juce::String previous;
    };

    ScopedSongTestFolders folders;
    // Must stay below folders: members are built in the order of declaration, and this one needs a
    // path from there. Destruction runs the other way, so the variable is restored before the
    // folders go.
    ScopedTrash trash { folders.elsewhere ("xdg") };
    TempFolder songFiles;

    // The song is put into the engine's library, where a mix that is loaded again can find it.
    // With stems it gets four of them, each with its own value.
    std::shared_ptr<musical::AnnotatedAudioFile> song (const juce::String& name, double seconds = 8.0,
                                                       bool withStems = false)
    {
        MixSongSpec spec = songOf (0.25f, name);
        spec.seconds = seconds;
        if (withStems)
            spec.stemValues = std::array<float, 4> { 0.1f, 0.2f, 0.3f, 0.4f };
        return makeLibrarySong (songFiles, engine().musicLibrary, spec);
    }

    static mix::Clip& addClip (MixHandle mix, const musical::AnnotatedAudioFile& s, double start, double end)
    {
        return addMixClip (mixOf (mix), s, beatRange (start, end), 0, std::nullopt);
    }

    // A project has no call for its folder, so it is derived from the path of its mix file.
    static juce::File folderOf (ProjectHandle project) { return fileAt (mixProject_mixFilePath (project)).getParentDirectory(); }

    /** Gives the mix player the project's mix, as loading the project into it does. */
    void playerHolds (ProjectHandle project)
    {
        // Both fields have to be set: the assigned mix is what the player renders, and
        // loadedProject is the engine's record of whose mix it is.
        engine().mixPlayer.assignMix (&mixOf (mixProject_loadMix (project)));
        engine().loadedProject = &projectOf (project);
    }
};

// Bad list numbers, bad indexes and null handles get harmless answers: null, zero, false or an
// empty string, and no change to the library.
TEST_F (ProjectInterfaceTest, ListsZeroAndOneAreTheProjectListAndOutOfRangeGivesNothing)
{
    // Counts are compared with this starting value, so the test does not depend on an empty
    // library. It is also the index of the first new project, because new ones go to the end.
    const auto before = mixProjectLibrary_numProjects (0);
    auto* first = mixProjectLibrary_createNewProject ("One");
    mixProjectLibrary_createNewProject ("Two");

    EXPECT_EQ (mixProjectLibrary_numProjects (0), before + 2);
    EXPECT_EQ (mixProjectLibrary_numProjects (1), before + 2);
    EXPECT_EQ (mixProjectLibrary_numProjects (2), 0);
    EXPECT_EQ (mixProjectLibrary_numProjects (-1), 0);
    EXPECT_EQ (mixProjectLibrary_project (0, before), first);
    EXPECT_EQ (mixProjectLibrary_project (1, before), first);

    // An unknown list, a negative index, the first index past the end, and the largest possible
    // one.
    for (const auto& [list, index] : std::vector<std::pair<int32_t, int64_t>> { { 2, 0 }, { 0, -1 }, { 0, before + 2 }, { 1, INT64_MAX } })
        EXPECT_EQ (mixProjectLibrary_project (list, index), nullptr) << list << " " << index;

    // The new project has no songs, so index 0 is out of range here too.
    for (const auto index : { int64_t { -1 }, int64_t { 0 }, INT64_MAX })
    {
        const auto record = mixProject_song (first, index);
        EXPECT_EQ (record.song, nullptr);
        EXPECT_EQ (record.title, nullptr);
        EXPECT_EQ (record.durationSecs, 0.0);
    }

    EXPECT_EQ (mixProject_song (nullptr, 0).song, nullptr);
    EXPECT_STREQ (mixProject_name (nullptr), "");
    EXPECT_STREQ (mixProject_mixFilePath (nullptr), "");
    EXPECT_FALSE (mixProject_isValid (nullptr));
    EXPECT_EQ (mixProject_numSongs (nullptr), 0);
    EXPECT_EQ (mixProject_loadMix (nullptr), nullptr);
    EXPECT_EQ (mixProjectLibrary_duplicateProject (nullptr), nullptr);
    // Deleting or unloading null does nothing, which the unchanged count below confirms.
    mixProjectLibrary_deleteProject (nullptr);
    mixProject_unloadMix (nullptr, true);
    EXPECT_EQ (mixProjectLibrary_numProjects (0), before + 2);
}

// Two projects may show the same name, but their folders may not collide, so the second folder
// gets a number. A duplicate carries the number in its displayed name as well.
TEST_F (ProjectInterfaceTest, CreatedAndDuplicatedProjectsTakeNumberedFolders)
{
    auto* summer = mixProjectLibrary_createNewProject ("Summer Mix");
    auto* again = mixProjectLibrary_createNewProject ("Summer Mix");

    EXPECT_STREQ (mixProject_name (summer), "Summer Mix");
    EXPECT_STREQ (mixProject_name (again), "Summer Mix");
    EXPECT_EQ (folderOf (summer).getFileName(), "Summer Mix");
    EXPECT_EQ (folderOf (again).getFileName(), "Summer Mix (2)");
    EXPECT_EQ (fileAt (mixProject_mixFilePath (again)).getFileName(), "Summer Mix (2).kel");
    EXPECT_TRUE (mixProject_isValid (again));
    EXPECT_EQ (mixProject_durationSecs (again), 0.0);

    auto* mix = mixProjectLibrary_createNewProject ("Mix");
    mixProjectLibrary_createNewProject ("Mix");   // takes "Mix (2)"
    // Taken before the duplicate is made, so it is the index at which the copy must appear. "Mix"
    // and "Mix (2)" are in use by now, hence "Mix (3)".
    const auto count = mixProjectLibrary_numProjects (0);
    auto* copy = mixProjectLibrary_duplicateProject (mix);

    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (mixProjectLibrary_numProjects (0), count + 1);
    EXPECT_EQ (mixProjectLibrary_project (0, count), copy);
    EXPECT_STREQ (mixProject_name (copy), "Mix (3)");
    EXPECT_EQ (folderOf (copy).getFileName(), "Mix (3)");
    EXPECT_EQ (fileAt (mixProject_mixFilePath (copy)).getFileName(), "Mix (3).kel");
}

TEST_F (ProjectInterfaceTest, NamesRoundTripAsTypedWhileFilesTakeTheirLegalForm)
{
    auto* cafe = mixProjectLibrary_createNewProject ("Café");
    EXPECT_STREQ (mixProject_name (cafe), "Café");
    EXPECT_EQ (fileAt (mixProject_mixFilePath (cafe)).getFileName(), juce::String::fromUTF8 ("Café.kel"));

    // The colon and the question mark are dropped from the folder's name but kept in the displayed
    // one.
    mixProject_renameTo (cafe, "Night: Drive?");
    EXPECT_STREQ (mixProject_name (cafe), "Night: Drive?");
    EXPECT_EQ (folderOf (cafe).getFileName(), "Night Drive");
    EXPECT_TRUE (fileAt (mixProject_mixFilePath (cafe)).existsAsFile());
    // The file is moved at once, but the typed name is written into it by a later save, so the
    // test pumps messages until the text appears.
    ASSERT_TRUE (pumpUntil ([cafe] { return fileAt (mixProject_mixFilePath (cafe)).loadFileAsString().contains ("Night: Drive?"); }));
}

// When the file cannot be renamed, the project must keep its old path and the content must stay
// byte for byte the same.
TEST_F (ProjectInterfaceTest, AFailedFileRenameLeavesTheFileAsItWas)
{
    auto* project = mixProjectLibrary_createNewProject ("Short");
    const juce::File file (mixProject_mixFilePath (project));
    const auto bytes = file.loadFileAsString();

    // 128 two-byte characters plus the extension: longer than a file name may be.
    juce::String tooLong;
    // With ".kel", the 128 characters make 256 + 4 = 260 bytes, over the 255 that Linux file
    // systems commonly allow for a name. The 200 typed here leave room for the cut to 128.
    for (int i = 0; i < 200; ++i)
        tooLong += juce::String::fromUTF8 ("é");

    std::vector<juce::String> errors;
    {
        // Collects error lines only, and just while this block lasts. The capture ends before the
        // checks below read the list.
        const core::ScopedLogCapture capture ([&errors] (auto kind, const juce::String& line) {
            if (kind == core::ScopedLogCapture::Kind::error)
                errors.push_back (line);
        });
        mixProject_renameTo (project, tooLong.toRawUTF8());
        // Leaves time for a delayed save to run, so that an unwanted one would be noticed in the
        // comparison of the content.
        pumpMessages (800);
    }

    ASSERT_EQ (errors.size(), 1u);
    EXPECT_TRUE (errors[0].startsWith ("Failed to rename mix file to: "));
    EXPECT_EQ (fileAt (mixProject_mixFilePath (project)), file);
    EXPECT_EQ (file.loadFileAsString(), bytes) << "no re-save of a rename that did not happen";
}

// The list of songs must read the same with the mix in memory, after the unload, and after it was
// loaded again from its file.
TEST_F (ProjectInterfaceTest, UnloadSavesTheMixAndListsItsSongs)
{
    auto* project = mixProjectLibrary_createNewProject ("Three");
    auto* mix = mixProject_loadMix (project);
    ASSERT_NE (mix, nullptr);
    EXPECT_EQ (mixProject_loadMix (project), mix);

    const auto s = song ("used", 8.0);
    // Places the same song on beats 0 to 4, 8 to 12 and 16 to 20. The expected count of 3 shows
    // that clips are counted, not distinct songs.
    for (int i = 0; i < 3; ++i)
        addClip (mix, *s, 8.0 * i, 8.0 * i + 4.0);
    EXPECT_EQ (mixProject_numSongs (project), 3);

    mixProject_unloadMix (project, false);
    EXPECT_EQ (mixProject_loadedMix (project), nullptr);
    EXPECT_EQ (mixProject_numSongs (project), 3);
    EXPECT_EQ (mixProject_song (project, 2).song, reinterpret_cast<SongHandle> (s.get()));
    EXPECT_GT (mixProject_durationSecs (project), 0.0);

    // This load has to read the file written by the unload, as the mix in memory is gone.
    ASSERT_NE (mixProject_loadMix (project), nullptr);
    EXPECT_EQ (mixProject_numSongs (project), 3);
}

// A mix put in place as a whole, and not built up by edits to the loaded one, must also be saved
// by the unload.
TEST_F (ProjectInterfaceTest, AnInstalledGeneratedMixSurvivesTheUnload)
{
    auto* project = mixProjectLibrary_createNewProject ("Generated");
    ASSERT_NE (mixProject_loadMix (project), nullptr);
    // Lets messages left over from creating and loading the project run before its mix is
    // replaced.
    pumpMessages (50);

    auto generated = std::make_unique<mix::Mix> (engine().musicLibrary, engine().fileCachePool);
    const auto s = song ("generated");
    addMixClip (*generated, *s, beatRange (0.0, 8.0), 0, std::nullopt);
    projectOf (project).exchangeLoadedMix (std::move (generated));

    mixProject_unloadMix (project, false);
    auto* reloaded = mixProject_loadMix (project);
    ASSERT_NE (reloaded, nullptr);
    // The mix loaded first had no clips, so a single clip proves that the generated one reached
    // the file.
    EXPECT_EQ (mixOf (reloaded).clipSequence.size(), 1u);
}

// Without force, the unload refuses to take a mix away from the player. With force, the player and
// the engine's record are cleared along with it.
TEST_F (ProjectInterfaceTest, ThePlayersProjectUnloadsOnlyWhenForcedAndThenLeavesThePlayerEmpty)
{
    auto* project = mixProjectLibrary_createNewProject ("Playing");
    playerHolds (project);
    auto* mix = mixProject_loadedMix (project);

    mixProject_unloadMix (project, false);
    EXPECT_EQ (mixProject_loadedMix (project), mix);
    EXPECT_EQ (engine().mixPlayer.getAssignedMix(), &mixOf (mix));

    mixProject_unloadMix (project, true);
    EXPECT_EQ (mixProject_loadedMix (project), nullptr);
    EXPECT_EQ (engine().mixPlayer.getAssignedMix(), nullptr);
    EXPECT_EQ (engine().loadedProject, nullptr);
}

// After a deletion the project is out of the list and its folder is gone, yet the object behind
// the handle still exists, so a late call with that handle must work.
TEST_F (ProjectInterfaceTest, DeletingThePlayersProjectLeavesThePlayerEmptyAndTheHandleUsable)
{
    auto* project = mixProjectLibrary_createNewProject ("Doomed");
    // Looked up before the deletion, while the project's path still leads to its folder.
    const auto folder = folderOf (project);
    playerHolds (project);
    const auto count = mixProjectLibrary_numProjects (0);

    mixProjectLibrary_deleteProject (project);
    EXPECT_EQ (mixProjectLibrary_numProjects (0), count - 1);
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (engine().mixPlayer.getAssignedMix(), nullptr);
    EXPECT_EQ (engine().loadedProject, nullptr);
    EXPECT_STREQ (mixProject_name (project), "Doomed");

    // An unload without force works now, because the engine no longer records this project as the
    // player's.
    mixProject_unloadMix (project, false);
    EXPECT_EQ (mixProject_loadedMix (project), nullptr) << "the deleted project is no longer the player's";
}

// Tells apart what counts as missing while the mix is loaded and what still counts once only the
// project's own list is left.
TEST_F (ProjectInterfaceTest, MissingSongsAsATable)
{
    const struct
    {
        const char* name;
        std::function<void (musical::AnnotatedAudioFile&)> damage;
        bool withStems, missingLoaded, missingUnloaded;
    } rows[] = {
        { "whole", [] (auto&) {}, true, false, false },
        { "missing file", [] (auto& s) { s.getURL().getLocalFile().deleteFile(); s.refreshExistsOnDisk(); }, false, true, true },
        { "light", [] (auto& s) { s.setLight (true); }, false, true, true },
        { "three of four stems", [] (auto& s) {
              // Takes the list of four stems, drops the last and sets the remaining three. This is
              // noticed only while the mix is loaded, so the two expected values differ.
              auto stems = s.stems();
              stems.pop_back();
              s.setStems (stems);
          }, true, true, false },
    };

    for (const auto& row : rows)
    {
        auto* project = mixProjectLibrary_createNewProject (row.name);
        auto* mix = mixProject_loadMix (project);
        // An intact song sits next to the damaged one in each project, so one bad song must be
        // enough for the answer to be true, and the intact one must not cause it.
        const auto fine = song (juce::String ("fine ") + row.name);
        const auto s = song (row.name, 8.0, row.withStems);
        addClip (mix, *fine, 0.0, 4.0);
        addClip (mix, *s, 8.0, 12.0);
        // The damage is done after both clips were added, so the mix has to notice a change in a
        // song it already uses.
        row.damage (*s);

        EXPECT_EQ (mixProject_hasMissingSongs (project), row.missingLoaded) << row.name;
        mixProject_unloadMix (project, false);
        EXPECT_EQ (mixProject_hasMissingSongs (project), row.missingUnloaded) << row.name << " (unloaded)";
    }
    EXPECT_FALSE (mixProject_hasMissingSongs (nullptr));
}

// The unload has to end a running export itself: stop its thread, delete the unfinished file and
// leave the engine ready for the next export.
TEST_F (ProjectInterfaceTest, UnloadingDuringAnExportEndsItWithoutAFile)
{
    auto* project = mixProjectLibrary_createNewProject ("Exporting");
    auto* mix = mixProject_loadMix (project);
    // Two minutes of audio make it likely that the export is still running when the unload comes.
    const auto s = song ("long", 120.0);
    addClip (mix, *s, 0.0, 240.0);

    const auto outputs = songFiles.file ("exports");
    ASSERT_TRUE (outputs.createDirectory());
    mix_prepareExporter (mix);
    const auto path = fileAt (mix_beginExport (mix, "Mix", outputs.getFullPathName().toRawUTF8(), "wav", 16, 0));
    // Waits until there is progress and a file on disk. Otherwise the missing file checked below
    // might just never have been created.
    ASSERT_TRUE (pumpUntil ([mix, &path] { return mix_exportProgress (mix) > 0.0f && path.existsAsFile(); }, 20000));

    mixProject_unloadMix (project, false);
    EXPECT_EQ (mixProject_loadedMix (project), nullptr);
    EXPECT_FALSE (path.exists()) << "the partial file is deleted";
    EXPECT_FALSE (engine().hasExportThread());

    // A mix of another project can be prepared afterwards, which shows that the ended export does
    // not block a new one.
    auto* other = mixProject_loadMix (mixProjectLibrary_createNewProject ("Next"));
    mix_prepareExporter (other);
    EXPECT_TRUE (mix_isPreparedForExport (other));
    mix_clearExporter (other);
}
} // namespace
} // namespace kelvo::testing
