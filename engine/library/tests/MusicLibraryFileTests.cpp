/*
 * Checks how the library is written to its JSON file and read back, with all user data redirected
 * to a temporary folder. A fixture fills a library with three songs, and the tests save it
 * normally, into a blocked folder or through a stream that fails. They then compare the errors
 * logged, the bytes of the target and the contents of the state folder. The last test feeds the
 * reader hand-written texts to separate a missing file from a damaged one.
 */
#include "engine/core/Log.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/FullDiskStream.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

namespace kelvo::musical
{
namespace
{
    const juce::String saveError = ":: Engine: ERROR: Could not overwrite music_library.json file when saving the library!";

    // Holds two imported songs and a removed one. The imported ones are added as b, then a, so a
    // writer that sorted them by name would be noticed.
    class MusicLibraryFile : public ::testing::Test
    {
    protected:
        MusicLibraryFile()
        {
            for (const char* name : { "b.mp3", "a.mp3" })
                library.userFiles.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere (name))));
            library.removedFiles.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("gone.mp3"))));
            library.userFiles.front()->setBeatMap (BeatMap (units::Tempo { 120.0 }, units::Seconds { 0.5 }, units::Seconds { 180.0 }));
        }

        // Returns the error lines logged while `save` runs, in the form the error sink gives them.
        // The list has no lock, so this suits saves that log on the calling thread.
        std::vector<juce::String> savedWithErrors (const std::function<void()>& save)
        {
            std::vector<juce::String> lines;
            const core::ScopedLogCapture capture ([&] (core::ScopedLogCapture::Kind kind, const juce::String& text) {
                if (kind == core::ScopedLogCapture::Kind::error)
                    lines.push_back (core::errorLine (text));
            });
            save();
            return lines;
        }

        // Lists folders as well as files, so a temporary left behind by a save shows up whatever
        // it is.
        juce::Array<juce::File> filesInState() const
        {
            return folders.dataRoot().getChildFile ("state").findChildFiles (juce::File::findFilesAndDirectories, false);
        }

        // Must stay the first member: `target` is worked out while the redirected folders are in
        // place, and the library is destroyed before they are.
        kelvo::testing::ScopedSongTestFolders folders;
        AudioFileLibrary library;
        juce::File target = userMusicLibraryJSONFile();
    };

    TEST_F (MusicLibraryFile, LivesInTheStateFolderOfTheUserData)
    {
        EXPECT_EQ (target, folders.dataRoot().getChildFile ("state/music_library.json"));
    }

    TEST_F (MusicLibraryFile, HoldsTheVersionAndBothListsInOrder)
    {
        EXPECT_TRUE (savedWithErrors ([&] { library.saveToDisk(); }).empty());

        const auto contents = readMusicLibraryFile (target);
        ASSERT_EQ (contents.status, MusicLibraryFileContents::Status::read);

        juce::StringArray keys;
        // A DynamicObject keeps its properties in the order they were read, so this compares the
        // order of the keys in the file too.
        for (const auto& property : contents.root.getDynamicObject()->getProperties())
            keys.add (property.name.toString());
        EXPECT_EQ (keys, juce::StringArray ({ "formatVersion", "imported", "removed" }));
        EXPECT_TRUE (contents.root["formatVersion"].isInt());
        EXPECT_EQ (static_cast<int> (contents.root["formatVersion"]), 1);

        const auto* imported = contents.root["imported"].getArray();
        ASSERT_NE (imported, nullptr);
        ASSERT_EQ (imported->size(), 2);
        EXPECT_TRUE ((*imported)[0]["id"].toString().endsWith ("b.mp3"));
        EXPECT_TRUE ((*imported)[1]["id"].toString().endsWith ("a.mp3"));
        // 0.5 is the origin the fixture gave to the beat map of b.mp3.
        EXPECT_EQ (static_cast<double> ((*imported)[0]["beatMap"]["originSecs"]), 0.5);
        ASSERT_EQ (contents.root["removed"].size(), 1);
        EXPECT_TRUE (contents.root["removed"][0]["id"].toString().endsWith ("gone.mp3"));

        // Each song reads back from its record.
        EXPECT_EQ (AnnotatedAudioFile::fromHeavyJSON ((*imported)[0])->beatMap(), library.userFiles.front()->beatMap());
    }

    TEST_F (MusicLibraryFile, SavesLeaveOneFileAndNoTemporary)
    {
        library.saveToDisk();
        // The second save has one imported song less, so the size of 1 below shows that it
        // replaced the first.
        library.userFiles.pop_back();
        library.saveToDisk();

        EXPECT_EQ (filesInState(), juce::Array<juce::File> { target });
        EXPECT_EQ (readMusicLibraryFile (target).root["imported"].size(), 1);
    }

    TEST_F (MusicLibraryFile, StateFolderThatIsAFileStopsTheSave)
    {
        const auto state = folders.dataRoot().getChildFile ("state");
        // A plain file now takes the path of the state folder, so the folder cannot be created.
        ASSERT_TRUE (state.replaceWithText ("not a folder"));

        EXPECT_EQ (savedWithErrors ([&] { library.saveToDisk(); }), std::vector<juce::String> { saveError });
        EXPECT_EQ (state.loadFileAsString(), "not a folder");
        // The search is recursive, and the one entry it may find is the `state` file itself.
        EXPECT_EQ (folders.dataRoot().findChildFiles (juce::File::findFilesAndDirectories, true).size(), 1);
    }

    TEST_F (MusicLibraryFile, FailedWriteKeepsThePreviousFile)
    {
        library.saveToDisk();
        juce::MemoryBlock before;
        ASSERT_TRUE (target.loadFileAsData (before));

        // Makes the new contents differ from the saved ones; otherwise equal bytes would not prove
        // that the old file was kept.
        library.userFiles.clear();
        // The write has to fail at each capacity, with one error line, the old bytes intact and no
        // temporary left.
        for (const juce::int64 capacity : { 0, 10, 100 })
        {
            const auto errors = savedWithErrors ([&] {
                EXPECT_FALSE (writeMusicLibraryFile (target, library.toJSON(), [capacity] (const juce::File& temporary) {
                    return std::make_unique<testing::FullDiskStream> (temporary, capacity);
                }));
            });

            EXPECT_EQ (errors, std::vector<juce::String> { saveError }) << capacity;
            juce::MemoryBlock after;
            ASSERT_TRUE (target.loadFileAsData (after));
            EXPECT_EQ (after, before) << capacity;
            EXPECT_EQ (filesInState(), juce::Array<juce::File> { target }) << capacity;
        }

        // A factory that returns no stream counts as a failed write and logs the same error.
        const auto unopened = savedWithErrors ([&] {
            EXPECT_FALSE (writeMusicLibraryFile (target, library.toJSON(), [] (const juce::File&) { return nullptr; }));
        });
        EXPECT_EQ (unopened, std::vector<juce::String> { saveError });
    }

    TEST_F (MusicLibraryFile, ReaderTellsMissingFromDamaged)
    {
        EXPECT_EQ (readMusicLibraryFile (target).status, MusicLibraryFileContents::Status::missing);

        target.getParentDirectory().createDirectory();
        // A cut-off object, plain words and an empty file are damaged, and so are `[1, 2]` and
        // `42`: they are valid JSON, but the root has to be an object.
        for (const char* text : { "{ \"imported\": [ ", "not json at all", "[1, 2]", "", "42" })
        {
            ASSERT_TRUE (target.replaceWithText (text));
            const auto contents = readMusicLibraryFile (target);
            EXPECT_EQ (contents.status, MusicLibraryFileContents::Status::damaged) << text;
            EXPECT_TRUE (contents.problem.isNotEmpty()) << text;
        }

        // The reader checks neither the version number nor the presence of the lists; an object is
        // enough for `read`.
        ASSERT_TRUE (target.replaceWithText ("{ \"formatVersion\": 7 }"));
        EXPECT_EQ (readMusicLibraryFile (target).status, MusicLibraryFileContents::Status::read);

        // A folder at the path of the file counts as missing, not as damaged.
        ASSERT_TRUE (target.deleteFile());
        ASSERT_TRUE (target.createDirectory());
        EXPECT_EQ (readMusicLibraryFile (target).status, MusicLibraryFileContents::Status::missing);
    }
} // namespace
} // namespace kelvo::musical
