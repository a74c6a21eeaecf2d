/*
 * Checks the stems stage from the queued job to its results: the files on disk, the stems set on
 * the song, the library's entries and the logged errors. Most cases separate a song once to have
 * good stems, change one condition, separate again and compare. expectStemsOf holds the full
 * description of a correct result, and the cases for failed runs use it too, since a failure must
 * leave the earlier stems as they were. The inference is a fake whose beforeRun hook lets a case
 * look at, hold up or break a run midway.
 */
#include "StemStageFixture.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/core/DataFolders.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>

namespace kelvo::musical
{
namespace
{
    using librarytests::LogLines;
    using testing::FakeStemBackend;

    // The order counts: expectStemsOf compares by index, and other cases take the vocals as stem
    // 2. The text is the ending of the file name, as in "Song_drums.wav".
    const std::vector<std::pair<juce::String, StemType>> expectedStems { { "drums", StemType::drums },
                                                                         { "bass", StemType::bass },
                                                                         { "vocals", StemType::vocals },
                                                                         { "other", StemType::other } };

    // Lets two lists of songs be compared by the files they stand for, in order, and not by
    // object.
    std::vector<juce::File> filesOf (const std::vector<std::shared_ptr<AnnotatedAudioFile>>& songs)
    {
        std::vector<juce::File> files;
        for (const auto& song : songs)
            files.push_back (song->getLocalFile());
        return files;
    }

    /** Every entry of a folder, hidden ones (the work area) too, sorted. */
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        // The search does not go into subfolders. Its result has no promised order, hence the sort
        // before names are compared.
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (entry.getFileName());
        names.sort (false);
        return names;
    }

    /** Refuses the security scope of every file it has a bookmark for while `refuse` is set. */
    class RefusingBookmarkStore final : public audio::BookmarkStore
    {
    public:
        bool startAccessing (const juce::File& resolved) const override
        {
            return ! refuse.load() && audio::BookmarkStore::startAccessing (resolved);
        }

        // Atomic, because the test sets it on its own thread while a pool job may be asking for
        // access.
        std::atomic<bool> refuse { false };
    };

    class StemStage : public librarytests::StemStageFixture
    {
    protected:
        /** The song's stems are the four files of its stems folder, in stem order, each a song
            of its own with the parent's analysis, never a sample, listed once in the library. */
        void expectStemsOf (const std::shared_ptr<AnnotatedAudioFile>& parent, const juce::String& folderName, const juce::String& baseName)
        {
            // Without a folder name and exactly four stems the checks below would index past the
            // end, so these are assertions. They end only this helper; the calling test goes on.
            ASSERT_EQ (parent->stemsDirName(), std::optional<juce::String> (folderName));
            const auto stems = parent->stems();
            ASSERT_EQ (stems.size(), 4u);
            EXPECT_TRUE (parent->stemsAvailable());

            const auto folder = stemsRoot().getChildFile (folderName);
            // One snapshot serves all four stems, so each is compared with the same state of the
            // parent.
            const auto parentState = parent->snapshot();
            for (size_t i = 0; i < 4; ++i)
            {
                SCOPED_TRACE (expectedStems[i].first);
                const auto& stem = *stems[i];
                EXPECT_EQ (stem.getLocalFile(), folder.getChildFile (baseName + "_" + expectedStems[i].first + ".wav"));
                EXPECT_TRUE (stem.existsOnDisk());
                EXPECT_EQ (stem.stemType(), std::optional<StemType> (expectedStems[i].second));
                EXPECT_TRUE (stem.isStemOf (*parent));
                EXPECT_FALSE (stem.isSample());
                EXPECT_EQ (stem.analysedKey(), parentState.analysedKey);
                EXPECT_EQ (stem.phrases(), parentState.phrases);
                EXPECT_EQ (stem.beatMap(), parentState.beatMap);
                EXPECT_EQ (stem.loudness(), parentState.loudness);
                EXPECT_TRUE (stem.hasBeenAnalysed());
            }

            EXPECT_EQ (filesOf (library->findStemsOf (*parent)), filesOf (stems));
            // Counts only entries that are this song's stems, as other songs may have theirs
            // listed too. A stem entered twice would give 5, a missing one 3.
            int listed = 0;
            for (const auto& entry : stemEntries())
                listed += std::find (stems.begin(), stems.end(), entry) != stems.end() ? 1 : 0;
            EXPECT_EQ (listed, 4);
        }

        LogLines log;
    };

    TEST_F (StemStage, SeparatedSongGetsFourListedStemsWithItsAnalysisInAFolderNamedAfterItsFile)
    {
        // Without the encoder the case is skipped and not failed, since nothing can be said about
        // the stage.
        if (! testing::audiofixtures::lameIsAvailable())
            GTEST_SKIP() << "lame is needed to write the MP3 song";
        decodeFilesForReal();

        const auto file = folders.elsewhere ("Song.mp3");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // Written before the song is listed, because listedSongAt puts plain text at a path that
        // has no file yet.
        ASSERT_TRUE (testing::audiofixtures::writeMp3WithLame (file, testing::audiofixtures::noise (5), 44100.0, 2, 30000));
        auto song = listedSongAt ("Song.mp3");

        // What a run that never ended left behind goes.
        ASSERT_TRUE (workArea().getChildFile ("new").getChildFile ("Song_drums.wav").create());

        separate (song);

        expectStemsOf (song, "Song.mp3", "Song");
        EXPECT_EQ (stemEntries().size(), 4u);
        EXPECT_EQ (namesIn (stemsRoot()), juce::StringArray ("Song.mp3"));
        EXPECT_EQ (log.errors(), std::vector<juce::String>());
        EXPECT_EQ (song->annotationStatus(), AnnotationStatus::notQueued);
        EXPECT_FALSE (song->annotationStage().has_value());
        EXPECT_FALSE (song->analysisFailed());

        // Every stem is as long as the decoded song, in 24-bit stereo.
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // The expected length comes from reading the MP3 back and not from the 30000 passed to the
        // writer, because MP3 encoding pads the audio.
        const std::unique_ptr<juce::AudioFormatReader> original (formats.createReaderFor (file));
        ASSERT_NE (original, nullptr);
        for (const auto& stem : song->stems())
        {
            const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (stem->getLocalFile()));
            ASSERT_NE (reader, nullptr);
            EXPECT_EQ (reader->lengthInSamples, original->lengthInSamples);
            EXPECT_EQ (reader->numChannels, 2u);
            EXPECT_EQ (reader->bitsPerSample, 24u);
        }
    }

    TEST_F (StemStage, StemFilesHoldWhatTheNetworkSeparatedFromTheDecodedSong)
    {
        // The fake network hands the whole input to drums: drums is the song, the rest silent.
        auto song = listedSongAt ("Song.mp3");
        separate (song);
        ASSERT_EQ (song->stems().size(), 4u);

        // The same noise, channels and length as the fixture's decoding stage produces, so it can
        // stand for the song the network was given.
        const auto decoded = testing::audiofixtures::render (testing::audiofixtures::noise (3), 2, decodedFrames);
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        for (const auto& stem : song->stems())
        {
            SCOPED_TRACE (stem->getLocalFile().getFileName());
            const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (stem->getLocalFile()));
            ASSERT_NE (reader, nullptr);
            ASSERT_EQ (reader->lengthInSamples, decodedFrames);
            juce::AudioBuffer<float> samples (2, decodedFrames);
            ASSERT_TRUE (reader->read (&samples, 0, decodedFrames, 0, true, true));

            float largestError = 0.0f;
            const bool isDrums = stem->stemType() == StemType::drums;
            for (int channel = 0; channel < 2; ++channel)
                for (int frame = 0; frame < decodedFrames; ++frame)
                    largestError = std::max (largestError, std::abs (samples.getSample (channel, frame)
                                                                     - (isDrums ? decoded.getSample (channel, frame) : 0.0f)));
            // One step of a 24-bit sample is about 0.00000012, so the limit allows for rounding in
            // the file and in the float processing before it, yet still catches a wrong or shifted
            // signal.
            EXPECT_LT (largestError, 2.0e-4f);
        }
    }

    TEST_F (StemStage, ProgressIsShownOnTheSongAtMostOneAndReachesTheLibrary)
    {
        struct Counter final : AudioFileLibrary::Listener
        {
            void audioFileLibraryUpdated (AudioFileLibrary&) override { ++updates; }
            int updates = 0;
        } counter;
        library->addListener (&counter);

        auto song = listedSongAt ("Song.mp3");
        // Pairs of reported and shown progress. 1.2 is cut to 1.0, and the closing 0.5 shows that
        // the value may fall again after reaching 1.
        const std::vector<std::pair<float, float>> cases { { 0.25f, 0.25f }, { 1.0f, 1.0f }, { 1.2f, 1.0f }, { 0.5f, 0.5f } };
        for (const auto& [reported, shown] : cases)
        {
            SCOPED_TRACE (reported);
            const int before = counter.updates;
            pool().showProgress (*song, reported);
            EXPECT_EQ (song->annotationProgress(), shown);
            // The library's update may arrive as a message, so messages are pumped until the count
            // passes the one taken before this report.
            EXPECT_TRUE (testing::pumpUntil ([&] { return counter.updates > before; }));
        }

        // The counter is a local object while the library belongs to the fixture and outlives it,
        // so it has to be detached here.
        library->removeListener (&counter);
    }

    TEST_F (StemStage, SecondSeparationReplacesTheStemsAndKeepsFourEntriesAcrossARestart)
    {
        auto song = listedSongAt ("Song.mp3");
        separate (song);
        const auto firstStems = song->stems();
        ASSERT_EQ (firstStems.size(), 4u);

        // The old stems stay whole while the new ones are being made.
        std::atomic<bool> oldStemsWhole { false };
        // Runs as an inference is about to start, when the new stems cannot be complete. A missing
        // or emptied file has size 0 and fails the comparison.
        backend.beforeRun = [&] (int) {
            oldStemsWhole = std::all_of (firstStems.begin(), firstStems.end(), [] (const auto& stem) {
                return stem->getLocalFile().getSize() > 44;
            });
        };
        separate (song);
        EXPECT_TRUE (oldStemsWhole.load());

        expectStemsOf (song, "Song.mp3", "Song");
        EXPECT_EQ (stemEntries().size(), 4u);
        const auto secondStems = song->stems();
        // Compares objects, not files: the second run writes to the same paths but must bring new
        // songs.
        for (const auto& old : firstStems)
            EXPECT_EQ (std::find (secondStems.begin(), secondStems.end(), old), secondStems.end());
        EXPECT_EQ (namesIn (stemsRoot()), juce::StringArray ("Song.mp3"));

        library->saveToDisk();
        // The first library is destroyed before the second is made, so what the second knows can
        // only come from disk. The song itself lives on through the test's own pointer and still
        // supplies the URL.
        library.reset();
        library = std::make_unique<AudioFileLibrary>();
        library->loadFromDisk();

        bool foundInRemoved = false;
        const auto reloaded = library->findAudioFileByUrl (song->getURL(), foundInRemoved);
        ASSERT_NE (reloaded, nullptr);
        EXPECT_EQ (reloaded->stems().size(), 4u);
        EXPECT_TRUE (reloaded->stemsAvailable());
        EXPECT_FALSE (reloaded->hasMissingStems());
    }

    TEST_F (StemStage, RemovedEntryAtAStemsFileIsDroppedSoThatNoPurgeDeletesTheNewFile)
    {
        auto song = listedSongAt ("Song.mp3");
        separate (song);
        {
            // The song lets its stems go, and the library keeps the vocals among its removed
            // songs: only the entry's file ties it to the next run's vocals.
            const auto vocals = song->stems().at (2).get();
            // The library's list still holds the vocals after this, which keeps the plain pointer
            // valid for the removal below.
            song->setStems ({});
            const juce::ScopedLock hold (library->lock);
            library->removeUserFiles ({ vocals });
        }

        // The new vocals are written to the path the removed entry points at. Were that entry
        // kept, the purge that follows would delete the new file along with it.
        separate (song);
        library->purgeRemovedAndUnusedFiles();

        EXPECT_TRUE (song->stems().at (2)->getLocalFile().existsAsFile());
        // Removed entries are counted too, so four means that the old vocals entry and the three
        // other old stems are gone.
        EXPECT_EQ (stemEntries().size(), 4u);
        EXPECT_TRUE (song->stemsAvailable());
    }

    // The ways a run can end early: access to the song's file is denied, the job is aborted during
    // inference, or the inference throws.
    enum class Fault
    {
        scopeRefused,
        aborted,
        inferenceThrows
    };

    // GoogleTest finds this function by the type of its argument and prints the words in failure
    // messages in place of raw bytes.
    void PrintTo (Fault fault, std::ostream* out)
    {
        *out << (fault == Fault::scopeRefused ? "scope refused" : fault == Fault::aborted ? "aborted" : "inference throws");
    }

    // Adds the parameter to StemStage, so that the plain cases need not be run once per fault.
    class StemStageFault : public StemStage, public ::testing::WithParamInterface<Fault>
    {
    };

    TEST_P (StemStageFault, FailedRunKeepsTheOldStemsLeavesNoWorkFolderAndALaterRunWorks)
    {
        // Declared before its installer and so destroyed after it; the installed store stays alive
        // for as long as it is in use.
        RefusingBookmarkStore bookmarks;
        const audio::BookmarkStore::ScopedInstall install { bookmarks };

        auto song = listedSongAt ("Song.mp3");
        // The store refuses only files it has a bookmark for, so without this the refusal would
        // not reach the song.
        ASSERT_TRUE (bookmarks.store (song->getLocalFile().getFullPathName(), audio::BookmarkStore::createData (song->getLocalFile()).value_or ("")));
        separate (song);
        const auto oldStems = song->stems();
        ASSERT_EQ (oldStems.size(), 4u);
        const auto entriesBefore = stemEntries();

        // Holds the aborted case's inference in place. The wait is limited to 20 seconds, so a
        // test that stops early does not leave the job blocked for good.
        juce::WaitableEvent release;
        switch (GetParam())
        {
            case Fault::scopeRefused: bookmarks.refuse = true; break;
            case Fault::aborted: backend.beforeRun = [&] (int) { release.wait (20000); }; break;
            case Fault::inferenceThrows: backend.beforeRun = [] (int) { throw mir::StemInferenceError ("the network refused the input"); }; break;
        }

        // The first separation has already raised this count, so the start of the next run shows
        // only as an increase over it.
        const auto runsBefore = backend.runsStarted.load();
        const LogLines lines;
        pool().add (song, plans::stemSeparation());
        if (GetParam() == Fault::aborted)
        {
            // The order makes the abort meet a running job: wait until an inference has begun,
            // plan the abort while the hook holds it, then let it go. Aborting right after the add
            // could hit a job that is still queued.
            ASSERT_TRUE (testing::pumpUntil ([&] { return backend.runsStarted.load() > runsBefore; }));
            pool().planToAbort (song);
            release.signal();
        }
        waitForJobs();

        // Compares pointers, so even equal stems made anew would fail: the song must still hold
        // the very same objects.
        EXPECT_EQ (song->stems(), oldStems);
        EXPECT_EQ (stemEntries(), entriesBefore);
        expectStemsOf (song, "Song.mp3", "Song");
        EXPECT_EQ (namesIn (stemsRoot()), juce::StringArray ("Song.mp3"));
        EXPECT_FALSE (song->analysisFailed());
        const auto loopLine = core::errorLine ("Stem separation failed for file: " + song->getLocalFile().getFullPathName());
        // An abort is no error and logs nothing. A refused scope gives only the general line,
        // while a throwing inference first logs its own message and then the general line, in that
        // order.
        const std::map<Fault, std::vector<juce::String>> expectedLines {
            { Fault::scopeRefused, { loopLine } },
            { Fault::aborted, {} },
            { Fault::inferenceThrows, { core::errorLine ("Stem separation: the network refused the input"), loopLine } }
        };
        EXPECT_EQ (lines.errors(), expectedLines.at (GetParam()));

        bookmarks.refuse = false;
        // Clears the hook, which in the aborted case refers to a local event, so that the next run
        // goes through undisturbed.
        backend.beforeRun = {};
        separate (song);
        expectStemsOf (song, "Song.mp3", "Song");
        // Shows that the last run really replaced the stems; expectStemsOf alone would also accept
        // the old ones.
        EXPECT_NE (song->stems(), oldStems);
        EXPECT_EQ (stemEntries().size(), 4u);
    }

    INSTANTIATE_TEST_SUITE_P (Faults, StemStageFault, ::testing::Values (Fault::scopeRefused, Fault::aborted, Fault::inferenceThrows),
                              [] (const auto& info) -> std::string {
                                  switch (info.param)
                                  {
                                      case Fault::scopeRefused: return "ScopeRefused";
                                      case Fault::aborted: return "Aborted";
                                      case Fault::inferenceThrows: return "InferenceThrows";
                                  }
                                  // Reached only for a value outside the enumeration, but needed
                                  // so that each path returns a name. GoogleTest accepts just
                                  // letters, digits and underscores in these names.
                                  return "Unknown";
                              });

    TEST_F (StemStage, SongsOfTheSameFileNameKeepTheirOwnStemsFolders)
    {
        auto first = listedSongAt ("a/01 Intro.mp3");
        auto second = listedSongAt ("b/01 Intro.mp3");

        separate (first);
        separate (second);
        // The first song is separated again once the second has its folder: it must go back to its
        // own one and not take a further number.
        separate (first);

        expectStemsOf (first, "01 Intro.mp3", "01 Intro");
        // Only the folder gets the number. The files in it are still named after the song, as in
        // "01 Intro_drums.wav".
        expectStemsOf (second, "01 Intro.mp3 (2)", "01 Intro");
        EXPECT_EQ (stemEntries().size(), 8u);

        // A third one takes the next free name, whichever songs hold the others.
        auto third = listedSongAt ("c/01 Intro.mp3");
        separate (third);
        expectStemsOf (third, "01 Intro.mp3 (3)", "01 Intro");
        expectStemsOf (first, "01 Intro.mp3", "01 Intro");
        EXPECT_EQ (namesIn (stemsRoot()), juce::StringArray ({ "01 Intro.mp3", "01 Intro.mp3 (2)", "01 Intro.mp3 (3)" }));
    }

    TEST_F (StemStage, StoredFolderNameThatIsNoPlainFolderIsReplacedByTheFileName)
    {
        // Lies directly above the stems root, where a stored ".." would lead. A stage that
        // replaced that folder would take this file with it.
        const auto outside = userAssetsRootDirectory().getChildFile ("keep.txt");
        ASSERT_TRUE (outside.replaceWithText ("not a stem"));

        // Names that lead out of the stems root, contain a separator or name the work area. None
        // may be used as a stems folder.
        for (const juce::String stored : { "..", ".", "", "../..", "state/x", ".separating" })
        {
            SCOPED_TRACE (stored);
            // The hash gives each round a song and a folder of its own, and keeps the dots and
            // slashes of the stored name out of the file name.
            auto song = listedSongAt ("Song " + juce::String (stored.hashCode()) + ".mp3");
            song->setStemsDirName (stored);
            separate (song);
            const auto name = song->getLocalFile().getFileName();
            expectStemsOf (song, name, song->getLocalFile().getFileNameWithoutExtension());
        }
        EXPECT_TRUE (outside.existsAsFile());
    }

    TEST_F (StemStage, WithoutAModelTheReasonIsLoggedAndTheSongIsUnchanged)
    {
        auto song = listedSongAt ("Song.mp3");
        separate (song);
        const auto oldStems = song->stems();
        // Removed only after a good run, so that there are earlier stems the failing run has to
        // leave alone.
        ASSERT_TRUE (modelFile().deleteFile());

        const LogLines lines;
        separate (song);

        // Both lines are expected in this order: first the reason from the stage, then the general
        // line naming the song.
        EXPECT_EQ (lines.errors(), (std::vector<juce::String> { core::errorLine ("Stem separation: Failed to open model file: " + modelFile().getFullPathName()),
                                                                core::errorLine ("Stem separation failed for file: " + song->getLocalFile().getFullPathName()) }));
        EXPECT_EQ (song->stems(), oldStems);
        expectStemsOf (song, "Song.mp3", "Song");
        EXPECT_EQ (namesIn (stemsRoot()), juce::StringArray ("Song.mp3"));
        // A failed separation does not mark the song's analysis as failed, and the song leaves the
        // queue as after a good run.
        EXPECT_FALSE (song->analysisFailed());
        EXPECT_EQ (song->annotationStatus(), AnnotationStatus::notQueued);
    }
} // namespace
} // namespace kelvo::musical
