/*
 * Drives the C functions the UI uses on songs: info records, stems, relocation, artwork,
 * thumbnails, phrases and beat grids. The fixture writes real audio files into temporary folders,
 * wraps them as songs of the engine's library and installs a bookmark store of its own. Handles
 * are plain addresses, so a test holds the shared pointer for as long as it uses the handle. Work
 * that finishes in the background is awaited by pumping messages, and several tests call in from a
 * second thread.
 */
#include "engine/audio/BookmarkStore.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_song_info.h"
#include "engine/capi/kelvo_value_records.h"
#include "engine/capi/tests/FakeRuntime.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <taglib/flacfile.h>

#include <atomic>
#include <mutex>
#include <memory>
#include <string>
#include <thread>

using namespace kelvo;
using musical::AnnotatedAudioFile;
using musical::BeatMap;
using units::Seconds;
using units::Tempo;

namespace fixtures = kelvo::testing::audiofixtures;

namespace
{
// Used both to write the files and to turn seconds into frames, so the lengths requested by the
// tests match the files.
constexpr double sampleRate = 48000.0;

// Borrows the pointer without extending the song's life, so the caller's shared pointer has to
// stay around.
SongHandle handleOf (const std::shared_ptr<AnnotatedAudioFile>& song)
{
    return capi::handleOf (song.get());
}

// For text the caller must free. It is copied before it is freed, and null becomes a visible
// marker, since building a std::string from null is undefined.
std::string ownedText (const char* text)
{
    std::string copy = text == nullptr ? "<null>" : text;
    freeUtf8Pointer (text);
    return copy;
}

class SongInterface : public kelvo::testing::FakeRuntimeEngineTest
{
protected:
    kelvo::testing::ScopedSongTestFolders folders;
    audio::BookmarkStore bookmarks;
    // Declared after the store it installs, so it is destroyed first and the installation never
    // refers to a dead store.
    audio::BookmarkStore::ScopedInstall installedBookmarks { bookmarks };

    // The name may contain folders, which are created on the way. Frames are rounded rather than
    // cut off, so a product just below a whole number does not lose a frame; 10.005 s gives 480240
    // frames.
    juce::File writeWav (const juce::String& name, double seconds)
    {
        const auto file = folders.elsewhere (name);
        file.getParentDirectory().createDirectory();
        const auto frames = static_cast<int> (std::llround (seconds * sampleRate));
        EXPECT_TRUE (fixtures::writeWithJuce (file, fixtures::sine (440.0, sampleRate), sampleRate, 1, frames, 16));
        return file;
    }

    juce::File writeFlacWithCover (const juce::String& name, double seconds, const char* cover)
    {
        const auto file = folders.elsewhere (name);
        file.getParentDirectory().createDirectory();
        const auto frames = static_cast<int> (std::llround (seconds * sampleRate));
        EXPECT_TRUE (fixtures::writeWithJuce (file, fixtures::sine (440.0, sampleRate), sampleRate, 1, frames, 16));
        // The audio has to be on disk first, because TagLib opens the finished file and adds the
        // picture to it.
        TagLib::FLAC::File flac (file.getFullPathName().toRawUTF8());
        // Not leaked: addPicture hands ownership to the FLAC file object.
        auto* picture = new TagLib::FLAC::Picture();
        picture->setType (TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType ("image/jpeg");
        // The bytes are the characters of the text without its terminator, so bytesOf can compare
        // them directly. They need not be a real image.
        picture->setData (TagLib::ByteVector (cover));
        flac.addPicture (picture);
        EXPECT_TRUE (flac.save());
        return file;
    }

    /** A song of the library over a file, its tags read, with a one-region grid as long as the
        given duration when there is one. */
    std::shared_ptr<AnnotatedAudioFile> addSong (const juce::File& file, std::optional<double> gridSecs = std::nullopt)
    {
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (file));
        song->parseTags();
        // Without gridSecs the song has no beat map, a state that the relocation and tempo tests
        // depend on.
        if (gridSecs)
            song->setBeatMap (BeatMap (Tempo { 120.0 }, Seconds { 0.0 }, Seconds { *gridSecs }));
        auto& library = engine().musicLibrary;
        // The library's list is changed under its lock, as other threads may be reading it.
        const juce::ScopedLock lock (library.lock);
        library.userFiles.push_back (song);
        return song;
    }
};

// Copies by the stated size, so the result stays usable after the artwork is unloaded; null data
// gives an empty string.
std::string bytesOf (ArtworkData artwork)
{
    return artwork.data == nullptr ? std::string() : std::string (reinterpret_cast<const char*> (artwork.data), artwork.size);
}

//==============================================================================
TEST_F (SongInterface, RecordCarriesTagsDurationAndHandle)
{
    // The file lasts 3.4 s but the record reports 3.0, because the length read from the tags is in
    // whole seconds.
    auto song = addSong (writeWav ("a.wav", 3.4));
    song->setArtistAndTitle (juce::String::fromUTF8 ("Ärtist"), "Title");

    const auto record = songInfo_fromSongHandle (handleOf (song));
    EXPECT_EQ (record.reserved, 0);
    EXPECT_STREQ (record.title, "Title");
    EXPECT_STREQ (record.artist, "\xc3\x84rtist");
    EXPECT_EQ (record.durationSecs, 3.0) << "the tagged length in whole seconds";
    EXPECT_EQ (record.song, handleOf (song));

    // Without a tagged length the remembered one counts, else 0.
    auto missing = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("missing.wav")));
    // This song was never added to the library, so the record is built from the handle alone.
    EXPECT_EQ (songInfo_fromSongHandle (handleOf (missing)).durationSecs, 0.0);
    EXPECT_STREQ (songInfo_fromSongHandle (handleOf (missing)).title, "");
    missing->setLastDuration (Seconds { 12.0 });
    EXPECT_EQ (songInfo_fromSongHandle (handleOf (missing)).durationSecs, 12.0);

    // A null handle gives null text, while a song without tags gives an empty title; callers have
    // to cope with both.
    const auto none = songInfo_fromSongHandle (nullptr);
    EXPECT_EQ (none.title, nullptr);
    EXPECT_EQ (none.artist, nullptr);
    EXPECT_EQ (none.song, nullptr);
    EXPECT_EQ (none.durationSecs, 0.0);
}

TEST_F (SongInterface, PathNameAndDiskState)
{
    const auto file = writeWav ("folder/b.wav", 0.5);
    auto song = addSong (file);
    EXPECT_EQ (ownedText (songInfo_path (handleOf (song))), file.getFullPathName().toStdString());
    EXPECT_EQ (ownedText (songInfo_fileName (handleOf (song))), "b.wav");
    EXPECT_TRUE (songInfo_existsOnDisk (handleOf (song)));

    // The on-disk state is cached, so deleting the file changes the answer only after a refresh.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_TRUE (songInfo_existsOnDisk (handleOf (song))) << "as last computed";
    song->refreshExistsOnDisk();
    EXPECT_FALSE (songInfo_existsOnDisk (handleOf (song)));

    EXPECT_EQ (songInfo_path (nullptr), nullptr);
    EXPECT_FALSE (songInfo_existsOnDisk (nullptr));
}

TEST_F (SongInterface, KeyPrefersTheTaggedOneAndIsKept)
{
    auto song = addSong (writeWav ("k.wav", 0.5));
    // This early empty answer must not be the one that is kept, since the keys set next still have
    // to show up.
    EXPECT_STREQ (songInfo_key (handleOf (song)), "");
    song->setAnalysedKey (musical::Key ("C"));
    song->setTaggedKey (musical::Key ("Am"));
    // Am is 8A and C is 8B in this notation, so the answer tells which of the two keys was used.
    EXPECT_STREQ (songInfo_key (handleOf (song)), "8A");
    // With the tagged key gone the analysed C would read 8B; the unchanged 8A shows that the first
    // answer is kept.
    song->setTaggedKey (std::nullopt);
    EXPECT_STREQ (songInfo_key (handleOf (song)), "8A") << "kept for the life of the song";
    EXPECT_STREQ (songInfo_key (nullptr), "");
}

TEST_F (SongInterface, TempoIsRememberedWithoutAGridElseTheGrids)
{
    auto song = addSong (writeWav ("t.wav", 0.5));
    song->setLastBpm (Tempo { 97.0 });
    EXPECT_EQ (songInfo_bpm (handleOf (song)), 97.0);
    // The grid has regions at 124 and 90 BPM; the first region's tempo is reported, in place of
    // the remembered 97.
    song->setBeatMap (BeatMap ({ { Tempo { 124.0 }, Seconds { 0.1 } }, { Tempo { 90.0 }, Seconds { 20.0 } } }, Seconds { 60.0 }));
    EXPECT_EQ (songInfo_bpm (handleOf (song)), 124.0);
}

TEST_F (SongInterface, StatesAndStemQueries)
{
    auto song = addSong (writeWav ("s.wav", 0.5));
    song->setAnnotationStatus (musical::AnnotationStatus::aborted);
    song->setAnalysisFailed (true);
    EXPECT_EQ (songInfo_annotationStatus (handleOf (song)), SONG_ANNOTATION_ABORTED);
    EXPECT_TRUE (songInfo_analysisFailed (handleOf (song)));

    songInfo_setIsSampleState (handleOf (song), true);
    EXPECT_TRUE (songInfo_isSample (handleOf (song)));
    EXPECT_TRUE (musical::userMusicLibraryJSONFile().existsAsFile()) << "saved at once";

    std::vector<std::shared_ptr<AnnotatedAudioFile>> stems;
    // One stem short on purpose: the set has no "other". The order matters below, where index 1 is
    // the drums and index 2 the vocals.
    for (const auto* name : { "bass", "drums", "vocals" })
    {
        auto stem = std::make_shared<AnnotatedAudioFile> (juce::URL (writeWav (juce::String ("stems/") + name + ".wav", 0.1)));
        stem->setStemType (musical::stemTypeFromString (name));
        stems.push_back (stem);
    }
    song->setStems (stems);
    song->setStemsDirName ("stems");

    EXPECT_TRUE (songInfo_isStem (handleOf (stems[1])));
    EXPECT_EQ (songInfo_stemType (handleOf (stems[1])), SONG_STEM_DRUMS);
    EXPECT_FALSE (songInfo_isStem (handleOf (song)));
    EXPECT_EQ (songInfo_stem (handleOf (song), SONG_STEM_VOCALS).song, handleOf (stems[2]));
    // A stem type the song lacks gives an empty record rather than a failure.
    EXPECT_EQ (songInfo_stem (handleOf (song), SONG_STEM_OTHER).song, nullptr);

    // An incomplete set gives three different answers: the song counts as analysed, its stems are
    // not available, and some are missing.
    EXPECT_TRUE (songInfo_hasAnalysedStems (handleOf (song)));
    EXPECT_FALSE (songInfo_areStemsAvailable (handleOf (song)));
    EXPECT_TRUE (songInfo_hasMissingStems (handleOf (song))) << "3 of 4 stems";

    // While separation runs, the same three stems count neither as analysed nor as missing, so the
    // UI sees progress alone.
    song->setAnnotationStage (musical::AnnotationStage::stemSeparation);
    song->setAnnotationProgress (0.25f);
    EXPECT_TRUE (songInfo_isAnalysingStems (handleOf (song)));
    EXPECT_EQ (songInfo_stemsAnalysisProgress (handleOf (song)), 0.25f);
    EXPECT_FALSE (songInfo_hasMissingStems (handleOf (song))) << "not while stems are analysed";
    EXPECT_FALSE (songInfo_hasAnalysedStems (handleOf (song)));
    // Ends the running stage first; otherwise hasAnalysedStems would be false below for that
    // reason and not because of the clearing.
    song->setAnnotationStage (std::nullopt);

    songInfo_clearStemsAvailable (handleOf (song));
    EXPECT_FALSE (songInfo_hasAnalysedStems (handleOf (song)));
    EXPECT_EQ (song->stems().size(), 3u) << "the list stays";
}

TEST_F (SongInterface, AnalyseStemsQueuesTheStemPlanForALibrarySong)
{
    std::mutex stagesMutex;
    std::vector<musical::AnalysisStage> stages;
    // Stands in for the real analysis: it notes the stage and reports success, so the test sees
    // the plan without running a separation. The mutex is there because the stages may run on
    // another thread.
    musical::AnnotationAnalysis::ScopedStageRunner runner ([&] (musical::AnalysisStage stage, auto&&...) {
        const std::scoped_lock lock (stagesMutex);
        stages.push_back (stage);
        return true;
    });
    struct Counter : musical::AudioFileLibrary::Listener
    {
        int changes = 0;
        void audioFileLibraryUpdated (musical::AudioFileLibrary&) override { ++changes; }
    } counter;
    engine().musicLibrary.addListener (&counter);

    auto stranger = std::make_shared<AnnotatedAudioFile> (juce::URL (writeWav ("stranger.wav", 0.5)));
    // A song outside the library is ignored without a notification, so the later count comes from
    // the library song alone.
    songInfo_analyseStems (handleOf (stranger));
    EXPECT_EQ (songInfo_annotationStatus (handleOf (stranger)), SONG_ANNOTATION_IDLE) << "not the library's song";
    EXPECT_EQ (counter.changes, 0);

    auto song = addSong (writeWav ("stems-of-me.wav", 0.5));
    songInfo_analyseStems (handleOf (song));
    EXPECT_GE (counter.changes, 1);
    // Both conditions are needed: a stage is noted when it starts, so two entries can exist before
    // the job has finished and the status is idle again.
    EXPECT_TRUE (kelvo::testing::pumpUntil ([&] {
        const std::scoped_lock lock (stagesMutex);
        return stages.size() == 2 && songInfo_annotationStatus (handleOf (song)) == SONG_ANNOTATION_IDLE;
    }));
    // The counter lives on this function's stack while the library outlives it, so it has to be
    // removed before returning.
    engine().musicLibrary.removeListener (&counter);
    const std::scoped_lock lock (stagesMutex);
    // The order counts as well: the file is loaded before its stems are made, and no other stage
    // belongs to this plan.
    EXPECT_EQ (stages, (std::vector { musical::AnalysisStage::fileLoading, musical::AnalysisStage::stems }));
}

//==============================================================================
TEST_F (SongInterface, StemsFolderRelocatesOnlyWithAllFourStems)
{
    auto song = addSong (writeWav ("song.wav", 0.5));
    std::vector<std::shared_ptr<AnnotatedAudioFile>> stems;
    // Builds the two candidate folders in one pass: "three" lacks the "other" stem and "four" is
    // complete. The stems point into "gone", which is never created.
    for (const auto type : musical::allStemTypes())
    {
        const auto name = musical::stemTypeName (type) + ".wav";
        auto stem = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("gone/" + name)));
        stem->setStemType (type);
        stems.push_back (stem);
        if (type != musical::StemType::other)
            writeWav ("three/" + name, 0.1);
        writeWav ("four/" + name, 0.1);
    }
    song->setStems (stems);
    song->setStemsDirName ("gone");

    const auto pathOf = [this] (const char* folder) { return folders.elsewhere (folder).getFullPathName(); };
    EXPECT_FALSE (songInfo_relocateStemsFolder (handleOf (song), pathOf ("three").toRawUTF8()));
    EXPECT_FALSE (songInfo_relocateStemsFolder (handleOf (song), "four")) << "a relative path names no folder";
    EXPECT_FALSE (songInfo_relocateStemsFolder (handleOf (song), ""));
    EXPECT_FALSE (songInfo_relocateStemsFolder (nullptr, pathOf ("four").toRawUTF8()));
    // A refusal is all or nothing: the three files that did exist in "three" must not have been
    // taken over.
    for (const auto& stem : stems)
        EXPECT_EQ (stem->getLocalFile().getParentDirectory().getFileName(), "gone") << "no stem changed";
    EXPECT_EQ (song->stemsDirName(), juce::String ("gone"));

    ASSERT_TRUE (songInfo_relocateStemsFolder (handleOf (song), pathOf ("four").toRawUTF8()));
    for (const auto& stem : stems)
    {
        // Each stem keeps its file name and changes folder, and its on-disk state must already be
        // up to date without a separate refresh.
        EXPECT_EQ (stem->getLocalFile().getParentDirectory(), folders.elsewhere ("four"));
        EXPECT_TRUE (stem->existsOnDisk());
        // The relocation has to flag the changed on-disk state, so that whoever takes the flag
        // knows to update.
        EXPECT_TRUE (stem->takeExistsOnDiskDirty());
    }
    EXPECT_EQ (song->stemsDirName(), juce::String ("four")) << "the folder's name, not its path";
    EXPECT_TRUE (songInfo_areStemsAvailable (handleOf (song)));
}

TEST_F (SongInterface, FileRelocationAcceptsOnlyAMatchingLength)
{
    const auto original = writeWav ("original.wav", 10.0);
    auto song = addSong (original, 10.0);
    // Taken before the move, because the library looks up relocations by the old URL's text.
    const auto oldUrlText = song->getURL().toString (true);
    // Stored so that the successful relocation below has an old bookmark to remove.
    bookmarks.store (original.getFullPathName(), *audio::BookmarkStore::createData (original));

    // One second longer than the 10 s grid, so it is refused. The checks that follow show that the
    // song, the bookmarks and the library's relocation record are left as they were.
    const auto longer = writeWav ("longer.wav", 11.0);
    EXPECT_FALSE (songInfo_relocateFile (handleOf (song), longer.getFullPathName().toRawUTF8()));
    EXPECT_FALSE (bookmarks.dataFor (longer.getFullPathName()).has_value()) << "its new bookmark removed";
    EXPECT_EQ (song->getLocalFile(), original);
    EXPECT_TRUE (engine().musicLibrary.relocatedUrlFor (oldUrlText).isEmpty());

    EXPECT_FALSE (songInfo_relocateFile (handleOf (song), "moved.wav")) << "a relative path is never resolved";
    EXPECT_FALSE (songInfo_relocateFile (handleOf (song), folders.elsewhere ("none.wav").getFullPathName().toRawUTF8()));

    // Differs by 5 ms, or 240 frames at 48 kHz, and is still accepted: the lengths have to agree
    // closely, not to the frame.
    const auto moved = writeWav ("moved/renamed.wav", 10.005);
    ASSERT_TRUE (songInfo_relocateFile (handleOf (song), moved.getFullPathName().toRawUTF8()));
    EXPECT_EQ (song->getLocalFile(), moved);
    EXPECT_TRUE (song->existsOnDisk());
    EXPECT_TRUE (bookmarks.dataFor (moved.getFullPathName()).has_value());
    EXPECT_FALSE (bookmarks.dataFor (original.getFullPathName()).has_value()) << "the old bookmark goes";
    // The old URL now leads to the new one, so references saved under the old text can still find
    // the song.
    EXPECT_EQ (engine().musicLibrary.relocatedUrlFor (oldUrlText), juce::URL (moved).toString (true));
    EXPECT_EQ (songInfo_fromSongHandle (handleOf (song)).durationSecs, 10.0) << "tags read again";
}

TEST_F (SongInterface, SongWithoutAGridRefusesAnyLongerFile)
{
    auto song = addSong (writeWav ("nogrid.wav", 1.0));
    // Only 20 ms long and shorter than the song's own file, yet refused: without a grid there is
    // no length for it to match.
    const auto other = writeWav ("other.wav", 0.02);
    EXPECT_FALSE (songInfo_relocateFile (handleOf (song), other.getFullPathName().toRawUTF8()));
}

// Jobs and the refresh worker read a song's URL while the UI relocates it.
TEST_F (SongInterface, UrlReadsOffTheUiThreadSeeWholeUrls)
{
    const auto first = writeWav ("first-song-with-a-long-name.wav", 1.0);
    const auto second = writeWav ("second/other-place-for-it.wav", 1.0);
    auto song = addSong (first, 1.0);
    // The two valid answers are worked out beforehand, so a read that mixes parts of both URLs
    // matches neither and counts as torn.
    const auto firstText = juce::URL (first).toString (true), secondText = juce::URL (second).toString (true);

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::thread reader ([&] {
        while (! done.load())
        {
            const auto text = song->getURL().toString (true);
            if (text != firstText && text != secondText)
                ++torn;
        }
    });
    // The song starts on the first file and even rounds go to the second, so each of the 40 calls
    // really changes the URL while the reader runs.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (songInfo_relocateFile (handleOf (song), (i % 2 == 0 ? second : first).getFullPathName().toRawUTF8()));
    // The flag has to be set before the join, or the reader would loop for ever.
    done.store (true);
    reader.join();
    EXPECT_EQ (torn.load(), 0);
}

//==============================================================================
TEST_F (SongInterface, ArtworkBytesLiveUntilTheLastUnloadAcrossARelocation)
{
    const auto first = writeFlacWithCover ("first.flac", 1.0, "first-cover");
    const auto second = writeFlacWithCover ("second.flac", 1.0, "second-cover");
    auto song = addSong (first, 1.0);

    // The UI's artwork worker loads; the UI thread copies and unloads.
    ArtworkData borrowed {};
    // The load runs on another thread and is joined before the result is read, so the bytes must
    // not depend on the thread that loaded them.
    std::thread worker ([&] { borrowed = songInfo_loadArtwork (handleOf (song)); });
    worker.join();
    ASSERT_EQ (bytesOf (borrowed), "first-cover");
    // A second load adds a user and returns the same bytes. The unload that follows leaves one
    // user, so the borrowed pointer must stay valid.
    EXPECT_EQ (bytesOf (songInfo_loadArtwork (handleOf (song))), "first-cover");
    songInfo_unloadArtwork (handleOf (song));
    EXPECT_EQ (bytesOf (borrowed), "first-cover") << "loaded twice, unloaded once";

    // Relocates while one user still holds the old cover; those bytes may not be freed or
    // overwritten.
    ASSERT_TRUE (songInfo_relocateFile (handleOf (song), second.getFullPathName().toRawUTF8()));
    EXPECT_EQ (bytesOf (borrowed), "first-cover") << "kept through the relocation";

    const auto renewed = songInfo_loadArtwork (handleOf (song));
    EXPECT_EQ (bytesOf (renewed), "second-cover") << "the next load reads the new file";
    // One user is left from the first cover and one comes from the new load; the song counts both
    // together.
    EXPECT_EQ (song->artworkUsers(), 2);

    // Balances the two remaining loads. From here on neither borrowed nor renewed may be read.
    songInfo_unloadArtwork (handleOf (song));
    songInfo_unloadArtwork (handleOf (song));
    EXPECT_EQ (song->artworkUsers(), 0);
    // The count stops at 0. If it went to -1, the next load would bring it to 0 and its bytes
    // would seem unused.
    songInfo_unloadArtwork (handleOf (song));
    EXPECT_EQ (song->artworkUsers(), 0) << "an extra unload does nothing";

    EXPECT_EQ (bytesOf (songInfo_loadArtwork (handleOf (song))), "second-cover") << "covers still load";
    songInfo_unloadArtwork (handleOf (song));

    auto plain = addSong (writeWav ("plain.wav", 0.2));
    // A song without a cover yields size 0, and the load is still paired with an unload.
    const auto none = songInfo_loadArtwork (handleOf (plain));
    EXPECT_EQ (none.size, 0u);
    songInfo_unloadArtwork (handleOf (plain));
    EXPECT_EQ (songInfo_loadArtwork (nullptr).size, 0u);
}

//==============================================================================
TEST_F (SongInterface, MissingFileGivesNoThumbnailButTheDuration)
{
    auto song = addSong (folders.elsewhere ("missing.wav"));
    song->setLastDuration (Seconds { 42.0 });
    // No file means no thumbnail, but the remembered 42 s is still returned, so a waveform can be
    // laid out at the right length.
    const auto thumbnail = songAudioThumbnail_startLoading (handleOf (song));
    EXPECT_EQ (thumbnail.thumbnail, nullptr);
    EXPECT_EQ (thumbnail.durationSecs, 42.0);

    // Room for two frames of three floats. The 7s are a marker that shows whether the call wrote
    // anything.
    float output[6] = { 7, 7, 7, 7, 7, 7 };
    EXPECT_FALSE (songAudioThumbnail_isFullyLoaded (nullptr));
    EXPECT_EQ (songAudioThumbnail_peakAmplitude (nullptr, 0.0, 1.0), 0.0f);
    EXPECT_EQ (songAudioThumbnail_fillMultibandPeakFrame (nullptr, 0.0, 0.1, 2, output), 0);
    EXPECT_EQ (output[0], 7.0f) << "nothing written";
}

TEST_F (SongInterface, ThumbnailFillsFramesAndRefusesUnusableSteps)
{
    auto song = addSong (writeWav ("wave.wav", 2.0));
    const auto thumbnail = songAudioThumbnail_startLoading (handleOf (song));
    ASSERT_NE (thumbnail.thumbnail, nullptr);
    EXPECT_EQ (thumbnail.durationSecs, 2.0);
    // Loading goes on in the background, so messages are pumped until it is done; peaks read
    // earlier could be incomplete.
    ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return songAudioThumbnail_isFullyLoaded (thumbnail.thumbnail); }));
    EXPECT_GT (songAudioThumbnail_peakAmplitude (thumbnail.thumbnail, 0.0, 2.0), 0.4f);

    // Ten frames of three floats each, filled with a marker so that a written zero differs from an
    // untouched value.
    std::vector<float> output (30, 7.0f);
    EXPECT_EQ (songAudioThumbnail_fillMultibandPeakFrame (thumbnail.thumbnail, 0.0, 0.1, 10, output.data()), 10);
    EXPECT_GT (output[0] + output[1] + output[2], 0.0f);

    struct Case
    {
        double start, secsPerFrame;
    };
    // A step that is zero, negative or not finite, or a start that is NaN, cannot place a frame.
    // The call reports 0 frames but clears all 30 floats, so the caller draws silence and not
    // stale data.
    for (const auto& [start, step] : { Case { 0.0, 0.0 }, Case { 0.0, -0.1 }, Case { 0.0, std::nan ("") },
                                       Case { 0.0, static_cast<double> (INFINITY) }, Case { std::nan (""), 0.1 } })
    {
        std::fill (output.begin(), output.end(), 7.0f);
        EXPECT_EQ (songAudioThumbnail_fillMultibandPeakFrame (thumbnail.thumbnail, start, step, 10, output.data()), 0) << step;
        EXPECT_EQ (std::count (output.begin(), output.end(), 0.0f), 30) << "zeroed first, " << step;
    }

    std::fill (output.begin(), output.end(), 7.0f);
    // With no frames asked for or no buffer there is nothing to clear, so the marker stays, unlike
    // in the cases above.
    EXPECT_EQ (songAudioThumbnail_fillMultibandPeakFrame (thumbnail.thumbnail, 0.0, 0.1, 0, output.data()), 0);
    EXPECT_EQ (songAudioThumbnail_fillMultibandPeakFrame (thumbnail.thumbnail, 0.0, 0.1, 10, nullptr), 0);
    EXPECT_EQ (output[0], 7.0f);
}

TEST_F (SongInterface, ThumbnailHandleOutlivesThePoolsListAndPurge)
{
    auto song = addSong (writeWav ("kept.wav", 1.0));
    const auto thumbnail = songAudioThumbnail_startLoading (handleOf (song));
    ASSERT_NE (thumbnail.thumbnail, nullptr);

    auto& pool = engine().fileCachePool;
    // Adds 30 short files and then purges, so that the pool drops the song's cache from its list
    // while the handle is still held.
    for (int i = 0; i < 30; ++i)
        pool.addFile (audio::File (juce::URL (writeWav ("more/" + juce::String (i) + ".wav", 0.05))));
    pool.purgeUnused();
    // The thumbnail handle is the file cache's address, which lets the test look for it in the
    // pool's list.
    const auto* cache = reinterpret_cast<const audio::FileCache*> (thumbnail.thumbnail);
    // Confirms that the cache really left the list; otherwise the checks below would prove nothing
    // about the handle outliving it.
    EXPECT_TRUE (std::none_of (pool.getFiles().begin(), pool.getFiles().end(), [cache] (const auto& f) { return f.get() == cache; }));

    // The dropped cache must still finish loading and keep its file, so the handle itself has to
    // keep it alive.
    ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return songAudioThumbnail_isFullyLoaded (thumbnail.thumbnail); }));
    EXPECT_GT (songAudioThumbnail_peakAmplitude (thumbnail.thumbnail, 0.0, 1.0), 0.4f);
    EXPECT_EQ (cache->getFile().getLocalFile(), song->getLocalFile());
}

//==============================================================================
TEST_F (SongInterface, AnatomyPhrasesAndAnalysisState)
{
    auto song = addSong (writeWav ("p.wav", 0.5));
    EXPECT_EQ (songMusicalAnatomy_fromSongHandle (handleOf (song)).phraseCount, 0);
    EXPECT_EQ (songMusicalAnatomy_beatMap (handleOf (song)), nullptr);
    EXPECT_FALSE (songMusicalAnatomy_hasAnalysed (handleOf (song)));

    musical::Phrase intro, chorus;
    // Phrase times are stored in milliseconds and reported in seconds: 1500 becomes 1.5 and 30250
    // becomes 30.25.
    intro.time_start = 0;
    intro.time_end = 1500;
    chorus.time_start = 1500;
    chorus.time_end = 30250;
    chorus.energy_class = musical::EnergyClass::high;
    song->setPhrases (musical::PhraseSequence { intro, chorus });
    song->setBeatMap (BeatMap (Tempo { 120.0 }, Seconds { 0.0 }, Seconds { 31.0 }));

    const auto anatomy = songMusicalAnatomy_fromSongHandle (handleOf (song));
    EXPECT_EQ (anatomy.phraseCount, 2);
    EXPECT_EQ (anatomy.song, handleOf (song));
    const auto phrase = songMusicalAnatomy_phrase (handleOf (song), 1);
    EXPECT_EQ (phrase.startSecs, 1.5);
    EXPECT_EQ (phrase.endSecs, 30.25);
    // The high energy class is reported as 2, below the highest level of 3 checked further down.
    EXPECT_EQ (phrase.energyClass, 2);
    // Index 2 is one past the last of two phrases and gives a zeroed record.
    EXPECT_EQ (songMusicalAnatomy_phrase (handleOf (song), 2).endSecs, 0.0);
    EXPECT_EQ (songMusicalAnatomy_maxEnergyLevel(), 3);

    EXPECT_TRUE (songMusicalAnatomy_hasAnalysed (handleOf (song)));
    // A running stage hides the finished result: the phrases and grid are still there, but the
    // song counts as being analysed.
    song->setAnnotationStage (musical::AnnotationStage::keyDetection);
    EXPECT_TRUE (songMusicalAnatomy_isAnalysing (handleOf (song)));
    EXPECT_FALSE (songMusicalAnatomy_hasAnalysed (handleOf (song)));
    song->setAnnotationStage (musical::AnnotationStage::stemSeparation);
    EXPECT_FALSE (songMusicalAnatomy_isAnalysing (handleOf (song))) << "stems are not the anatomy";
}

TEST_F (SongInterface, GridHandleFollowsANewAnalysisAndEditsTheSongsGrid)
{
    auto song = addSong (writeWav ("g.wav", 0.5), 60.0);
    // This handle is kept for the whole test while the song's grid is replaced, edited and
    // removed.
    const auto grid = songMusicalAnatomy_beatMap (handleOf (song));
    ASSERT_NE (grid, nullptr);
    EXPECT_EQ (beatMap_bpm (grid), 120.0);

    song->setBeatMap (BeatMap (Tempo { 128.0 }, Seconds { 0.25 }, Seconds { 60.0 }));
    EXPECT_EQ (beatMap_bpm (grid), 128.0) << "the handle reads the song's current grid";
    // Asking again gives the same handle, so the UI can go on using the one it has.
    EXPECT_EQ (songMusicalAnatomy_beatMap (handleOf (song)), grid);

    // Edits through the handle reach the song's own grid, as the checks on song->beatMap() show.
    beatMap_changeBpm (grid, 100.0);
    beatMap_setGridOriginSecs (grid, 0.1f);
    EXPECT_EQ (song->beatMap()->tempoIfConstant(), Tempo { 100.0 });
    EXPECT_EQ (beatMap_gridOriginSecs (grid), 0.1f);
    // The origin is passed as a float, and 0.1f widened to double is not equal to 0.1, so the
    // expected value is widened the same way.
    EXPECT_EQ (song->beatMap()->getRegions().front().originSecs.count(), static_cast<double> (0.1f));

    // None of these can be a tempo. The calls must leave the 100 BPM in place, and the NaN origin
    // after them must leave 0.1.
    for (const double refused : { 0.0, -10.0, std::nan (""), static_cast<double> (INFINITY) })
        beatMap_changeBpm (grid, refused);
    beatMap_setGridOriginSecs (grid, std::nanf (""));
    EXPECT_EQ (beatMap_bpm (grid), 100.0);
    EXPECT_EQ (beatMap_gridOriginSecs (grid), 0.1f);

    // The handle stays usable without a grid: the tempo reads 0, and an edit does not bring a grid
    // into being.
    song->setBeatMap (std::nullopt);
    EXPECT_EQ (beatMap_bpm (grid), 0.0) << "a grid that went reads as none";
    beatMap_changeBpm (grid, 90.0);
    EXPECT_FALSE (song->beatMap().has_value());
}
} // namespace
