/*
 * Checks how one song is named, queried, announced and read from disk. The fixture gives a test
 * its own folders and an installed bookmark store, and the helpers write small audio files into
 * those folders. Triggers only queue a delivery, so the listener tests pump messages before they
 * compare the journal that RecordingListener fills; removal from playlists is delivered at once
 * and needs no pumping. The tag and cover tests write a file, edit it through TagLib, and then let
 * a new song read it back.
 */
#include "engine/audio/BookmarkStore.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>

#include <string_view>
#include <thread>
#include <vector>

namespace kelvo::musical
{
namespace
{
    namespace fixtures = kelvo::testing::audiofixtures;
    using units::Seconds;
    using units::Tempo;

    // The bytes end before the terminating zero, so asText gives back the same text. They are no
    // real image, which shows that covers are handed on without being decoded.
    TagLib::ByteVector pictureBytes (const char* text) { return TagLib::ByteVector (text); }

    juce::String asText (const juce::MemoryBlock& bytes) { return bytes.toString(); }

    /** MPEG-1 layer III frames of silence at 128 kbit/s and 44.1 kHz: enough for a tag reader. */
    void writeSilentMp3 (const juce::File& file, int numFrames = 40)
    {
        juce::MemoryBlock data;
        for (int i = 0; i < numFrames; ++i)
        {
            const unsigned char header[] = { 0xff, 0xfb, 0x90, 0x64 };
            data.append (header, sizeof (header));
            // A frame at this rate takes 144 * 128000 / 44100 = 417 bytes, rounded down and with
            // the header included. The 4 header bytes are followed by 413 zeros, so the next
            // header stands exactly where a reader expects it.
            juce::MemoryBlock body (417 - sizeof (header), true);
            data.append (body.getData(), body.getSize());
        }
        file.getParentDirectory().createDirectory();
        // ASSERT in a helper returns from the helper only: the test is marked as failed but its
        // next lines still run.
        ASSERT_TRUE (fixtures::writeBytes (file, data));
    }

    // Writes a 440 Hz tone in 16-bit stereo. The length is turned into whole frames, so 0.1
    // seconds become 4410.
    void writeWav (const juce::File& file, double seconds = 3.0)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::sine (440.0, 44100.0), 44100.0, 2, static_cast<int> (seconds * 44100.0), 16));
    }

    // Artist and title are passed as UTF-8, so names outside ASCII survive. The file must already
    // exist in a format TagLib can open, otherwise the reference is null and the test fails here.
    void setTags (const juce::File& file, const char* artist, const char* title)
    {
        TagLib::FileRef ref (file.getFullPathName().toRawUTF8());
        ASSERT_FALSE (ref.isNull());
        ref.tag()->setArtist (TagLib::String (artist, TagLib::String::UTF8));
        ref.tag()->setTitle (TagLib::String (title, TagLib::String::UTF8));
        ASSERT_TRUE (ref.save());
    }

    /** Counts the deliveries it receives, in order, and can remove itself or another listener. */
    struct RecordingListener : AnnotatedAudioFile::Listener
    {
        // Listeners given the same journal write into one list, which shows the order of calls
        // between them as well as within one.
        RecordingListener (std::vector<juce::String>& journal, juce::String name) : log (journal), id (std::move (name)) {}

        void annotationStatusChanged() override { record ("status"); }
        void annotationStageChanged() override { record ("stage"); }
        void annotationProgressChanged() override { record ("progress"); }
        void existsOnDiskChanged() override { record ("disk"); }
        void removeFileFromAllPlaylists (AnnotatedAudioFile& song) override
        {
            record ("remove");
            removedSong = &song;
        }

        void record (const juce::String& what)
        {
            // The entry is written before onCall runs, so a listener that removes itself during
            // the call is still recorded, for example as "second:status".
            log.push_back (id + ":" + what);
            if (onCall)
                onCall();
        }

        // Held by reference, so the journal has to outlive the listener.
        std::vector<juce::String>& log;
        juce::String id;
        // Optional hook that runs in the middle of a delivery, when changing the list of listeners
        // is most delicate.
        std::function<void()> onCall;
        AnnotatedAudioFile* removedSong = nullptr;
    };

    class AnnotatedAudioFileTest : public ::testing::Test
    {
    protected:
        // Members are constructed in the order they are declared: the folders must exist before
        // the store and the two paths below ask for them.
        kelvo::testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks { folders.dataRoot().getChildFile ("state/bookmarks.json") };
        audio::BookmarkStore::ScopedInstall install { bookmarks };

        juce::File factoryMusic = folders.assetsRoot().getChildFile ("factory_music");
        juce::File importedAudio = folders.dataRoot().getChildFile ("imported_audio");
    };

    //==============================================================================
    TEST_F (AnnotatedAudioFileTest, IdentifiersNameSongsRelativeToTheirFolders)
    {
        // The escaped space and the query show that a custom address is kept to the letter.
        const juce::URL custom ("file:///home/someone/Music/My%20Song.mp3?x=1");

        // Songs in the two known folders are named by the path below that folder, with forward
        // slashes. Anything else keeps its full URL, even when its path looks like that of a stem,
        // as in the third case.
        const std::pair<juce::URL, juce::String> cases[] = {
            { juce::URL (factoryMusic.getChildFile ("cleared_music/One.mp3")), "FACTORY_MUSIC_DIR|cleared_music/One.mp3" },
            { juce::URL (importedAudio.getChildFile ("a/b/c.mp3")), "IMPORTED_AUDIO_DIR|a/b/c.mp3" },
            { juce::URL (folders.elsewhere ("stems/x/x_bass.wav")), "CUSTOM_MUSIC_DIR|" + juce::URL (folders.elsewhere ("stems/x/x_bass.wav")).toString (true) },
            { custom, "CUSTOM_MUSIC_DIR|file:///home/someone/Music/My%20Song.mp3?x=1" },
        };

        for (const auto& [url, identifier] : cases)
        {
            EXPECT_EQ (AnnotatedAudioFile::identifierFromURL (url), identifier);
            // The way back has to give the same URL, or a song named by its identifier would be
            // lost.
            EXPECT_EQ (AnnotatedAudioFile::urlFromIdentifier (identifier), url) << identifier;
        }
    }

    // The identifier holds no absolute path, so the same text leads to a different file once the
    // assets root has changed.
    TEST_F (AnnotatedAudioFileTest, FactoryIdentifierFollowsTheMovedAssetsFolder)
    {
        const auto identifier = AnnotatedAudioFile::identifierFromURL (juce::URL (factoryMusic.getChildFile ("cleared_music/One.mp3")));

        // Takes over as the current set of folders while the fixture's own set is still alive.
        const kelvo::testing::ScopedSongTestFolders moved;
        EXPECT_EQ (AnnotatedAudioFile::urlFromIdentifier (identifier).getLocalFile(),
                   moved.assetsRoot().getChildFile ("factory_music/cleared_music/One.mp3"));
    }

    // Covers an unknown prefix, a known one in the wrong case, an empty text, steps upwards, an
    // absolute path and a home path. In a/../../x.mp3 the first step back only cancels a, and the
    // second one leaves the folder.
    TEST_F (AnnotatedAudioFileTest, IdentifiersThatLeaveTheirFolderNameNothing)
    {
        for (const char* identifier : { "SOMETHING|x.mp3", "factory_music_dir|x.mp3", "", "IMPORTED_AUDIO_DIR|../../x.mp3",
                                        "IMPORTED_AUDIO_DIR|a/../../x.mp3", "FACTORY_MUSIC_DIR|..", "IMPORTED_AUDIO_DIR|/etc/passwd",
                                        "FACTORY_MUSIC_DIR|~/x.mp3" })
        {
            EXPECT_TRUE (AnnotatedAudioFile::urlFromIdentifier (identifier).isEmpty()) << identifier;

            // An empty URL still makes a usable song, which simply does not exist on disk.
            const AnnotatedAudioFile song (AnnotatedAudioFile::urlFromIdentifier (identifier));
            EXPECT_FALSE (song.existsOnDisk()) << identifier;
        }
    }

    TEST_F (AnnotatedAudioFileTest, CopiedImportsLieInsideTheImportedAudioFolder)
    {
        // The files are never created: the answer comes from the path alone, at whatever depth.
        EXPECT_TRUE (AnnotatedAudioFile::isCopiedImportedFile (importedAudio.getChildFile ("x.mp3")));
        EXPECT_TRUE (AnnotatedAudioFile::isCopiedImportedFile (importedAudio.getChildFile ("deep/er/x.mp3")));
        // Comparing the paths as plain text would accept this neighbour, because
        // imported_audio_old begins with imported_audio.
        EXPECT_FALSE (AnnotatedAudioFile::isCopiedImportedFile (folders.dataRoot().getChildFile ("imported_audio_old/x.mp3")));
        EXPECT_FALSE (AnnotatedAudioFile::isCopiedImportedFile (folders.elsewhere ("x.mp3")));
    }

    //==============================================================================
    TEST_F (AnnotatedAudioFileTest, StemRelationIsTheExactFolderName)
    {
        const AnnotatedAudioFile stem (juce::URL (folders.dataRoot().getChildFile ("stems/Song.mp3/Song.mp3_bass.wav")));
        AnnotatedAudioFile parent (juce::URL (folders.elsewhere ("Song.mp3")));

        // The matching file names are not enough: until the parent has a stems folder name there
        // is no relation. A name that differs only in case, as in the next step, does not count
        // either.
        EXPECT_FALSE (stem.isStemOf (parent));
        parent.setStemsDirName (juce::String ("song.mp3"));
        EXPECT_FALSE (stem.isStemOf (parent));
        parent.setStemsDirName (juce::String ("Song.mp3"));
        EXPECT_TRUE (stem.isStemOf (parent));
    }

    // A stem tells its parent when its state on disk changes, and the parent passes that on to its
    // own listeners. The test follows one such change, then replaces the stems and checks who can
    // still reach the parent.
    TEST_F (AnnotatedAudioFileTest, StemVanishingFromDiskReachesTheParentOnce)
    {
        std::vector<std::shared_ptr<AnnotatedAudioFile>> stems;
        for (const auto type : allStemTypes())
        {
            const auto file = folders.dataRoot().getChildFile ("stems/Song.mp3/Song.mp3_" + stemTypeName (type) + ".wav");
            // The file is written before its song is made, so the stem counts as present without a
            // refresh.
            writeWav (file, 0.1);
            stems.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL (file)));
        }

        const auto parent = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("Song.mp3")));
        parent->setStemsDirName (juce::String ("Song.mp3"));
        std::vector<juce::String> log;
        RecordingListener listener (log, "parent");
        parent->addListener (&listener);

        parent->setStems (stems);
        // Setting the same stems again must not register the parent a second time, or the change
        // below would be announced twice.
        parent->setStems (stems);
        EXPECT_TRUE (parent->stemsAvailable());
        EXPECT_FALSE (parent->hasMissingStems());

        ASSERT_TRUE (stems[1]->getLocalFile().deleteFile());
        // Deleting the file tells nobody; the refresh notices the change, returns true and queues
        // the delivery.
        EXPECT_TRUE (stems[1]->refreshExistsOnDisk());
        // Taking the mark also clears it, so the second call returns false.
        EXPECT_TRUE (stems[1]->takeExistsOnDiskDirty());
        EXPECT_FALSE (stems[1]->takeExistsOnDiskDirty());

        // Waits for the call, then delivers what is still queued: a wrong second one would be counted.
        ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return ! log.empty(); }));
        kelvo::testing::pumpPendingMessages();
        EXPECT_EQ (log, std::vector<juce::String> { "parent:disk" });
        EXPECT_FALSE (parent->stemsAvailable());
        EXPECT_TRUE (parent->hasMissingStems());

        // Once the stems are replaced, the old ones no longer speak for the parent, however
        // often they were registered.
        parent->setStems ({ nullptr, stems[0] });
        // A null entry keeps its place instead of being dropped, so positions in the list stay as
        // they were given.
        ASSERT_EQ (parent->stems().size(), 2u);
        EXPECT_EQ (parent->stems()[0], nullptr);
        writeWav (stems[1]->getLocalFile(), 0.1);
        // The file is back, so this is a real change, and an explicit trigger follows. Neither may
        // reach the parent, since this stem is no longer in its list.
        stems[1]->refreshExistsOnDisk();
        stems[1]->triggerExistsOnDiskUpdate();
        kelvo::testing::pumpPendingMessages();
        EXPECT_EQ (log.size(), 1u);

        // This stem was in both lists and still speaks for the parent, with exactly one more call.
        stems[0]->triggerExistsOnDiskUpdate();
        ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return log.size() >= 2; }));
        kelvo::testing::pumpPendingMessages();
        EXPECT_EQ (log.size(), 2u);
    }

    //==============================================================================
    TEST_F (AnnotatedAudioFileTest, UpdatersCollapseAndCallListenersInOrderOfAdding)
    {
        const auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("a.mp3")));
        std::vector<juce::String> log;
        RecordingListener first (log, "first"), second (log, "second"), third (log, "third");
        song->addListener (&first);
        song->addListener (&second);
        // Adding a listener again neither doubles its calls nor moves it: the journal shows it
        // once, ahead of the second.
        song->addListener (&first);
        song->addListener (&third);

        // The second listener takes itself and the third out while it is called.
        second.onCall = [&] {
            song->removeListener (&second);
            song->removeListener (&third);
        };

        // Both triggers come before any message is pumped, so they end in a single delivery.
        song->triggerAnnotationStatusUpdate();
        song->triggerAnnotationStatusUpdate();
        // Waits for the calls, then delivers what is still queued: wrong further ones would be counted.
        ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return log.size() >= 2; }));
        kelvo::testing::pumpPendingMessages();
        // The third listener was registered when the delivery began but had been removed before
        // its turn, so it must not be called.
        EXPECT_EQ (log, (std::vector<juce::String> { "first:status", "second:status" }));

        log.clear();
        // Different kinds of update do not collapse into each other: three triggers give three
        // calls, here in the order they were made.
        song->triggerAnnotationStageUpdate();
        song->triggerAnnotationProgressUpdate();
        song->triggerExistsOnDiskUpdate();
        ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return log.size() >= 3; }));
        kelvo::testing::pumpPendingMessages();
        EXPECT_EQ (log, (std::vector<juce::String> { "first:stage", "first:progress", "first:disk" }));

        log.clear();
        // No pumping follows, so the entry can only come from a direct call.
        song->removeFileFromAllPlaylists();
        EXPECT_EQ (log, std::vector<juce::String> { "first:remove" }) << "delivered at once";
        EXPECT_EQ (first.removedSong, song.get());
    }

    // The message thread queues two deliveries and then gives away its only share, so the song is
    // destroyed on another thread while both are waiting. The listener outlives the songs and
    // would record a call that came too late.
    TEST_F (AnnotatedAudioFileTest, SongReleasedLastOnAWorkerWhileADeliveryIsPending)
    {
        std::vector<juce::String> log;
        RecordingListener listener (log, "l");

        for (int round = 0; round < 20; ++round)
        {
            auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("a.mp3")));
            song->addListener (&listener);
            song->triggerAnnotationStatusUpdate();
            song->triggerExistsOnDiskUpdate();

            // The move leaves no share behind on this thread. The lambda is mutable because it
            // resets the pointer it captured.
            std::thread worker ([doomed = std::move (song)]() mutable { doomed.reset(); });
            worker.join();
        }

        // The deliveries were queued before the songs went: none may arrive.
        kelvo::testing::pumpPendingMessages();
        EXPECT_TRUE (log.empty());
    }

    // Existing on disk means that a file, not a folder, is found at the path. A refresh returns
    // true only when the answer has changed, and the mark it leaves stays until it is taken.
    TEST_F (AnnotatedAudioFileTest, ExistsOnDiskFollowsTheRule)
    {
        const auto file = folders.elsewhere ("song.wav");
        const auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (file));
        EXPECT_FALSE (song->existsOnDisk());
        EXPECT_FALSE (song->takeExistsOnDiskDirty()) << "construction marks nothing";

        writeWav (file, 0.1);
        EXPECT_TRUE (song->refreshExistsOnDisk());
        EXPECT_FALSE (song->refreshExistsOnDisk());
        EXPECT_TRUE (song->existsOnDisk());
        EXPECT_TRUE (song->takeExistsOnDiskDirty());

        std::vector<juce::String> log;
        RecordingListener listener (log, "l");
        // The first refresh's delivery has not been pumped yet. It collapses with that of the next
        // refresh, so a listener added in between still gets one call.
        song->addListener (&listener);
        ASSERT_TRUE (file.deleteFile());
        // Something exists at the path again, but of the wrong kind, so the refresh reports a
        // change from present to absent.
        ASSERT_TRUE (file.createDirectory());
        EXPECT_TRUE (song->refreshExistsOnDisk());
        EXPECT_FALSE (song->existsOnDisk()) << "a folder is not the song";
        ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return ! log.empty(); }));
        kelvo::testing::pumpPendingMessages();
        EXPECT_EQ (log, std::vector<juce::String> { "l:disk" });
    }

    //==============================================================================
    TEST_F (AnnotatedAudioFileTest, DerivedQueries)
    {
        AnnotatedAudioFile song (juce::URL (folders.elsewhere ("a.mp3")));
        EXPECT_TRUE (song.isLight());
        EXPECT_FALSE (song.hasBeenAnalysed());

        // A song stays light until both loudness and phrases are set.
        song.setLoudness (LoudnessSummary { -8.0f, -5.0f, -1.0f });
        EXPECT_TRUE (song.isLight()) << "loudness without phrases";
        // An empty sequence counts as phrases that are known: what matters is that they were set,
        // not how many there are.
        song.setPhrases (PhraseSequence {});
        EXPECT_FALSE (song.isLight());
        song.setLight (true);
        EXPECT_TRUE (song.isLight());

        // With no stage set, a beat map is enough for the song to count as analysed.
        song.setBeatMap (BeatMap (Tempo { 120.0 }, Seconds { 0.0 }, Seconds { 10.0 }));
        EXPECT_TRUE (song.hasBeenAnalysed());
        song.setAnnotationProgress (0.5f);
        // Setting a stage puts the progress back from 0.5 to 0, so progress has to be reported
        // after the stage it belongs to. While the stage is set, the beat map no longer makes the
        // song count as analysed.
        song.setAnnotationStage (AnnotationStage::keyDetection);
        EXPECT_EQ (song.annotationProgress(), 0.0f);
        EXPECT_TRUE (song.isAnalysing());
        EXPECT_FALSE (song.hasBeenAnalysed());

        // The folder name alone says that stems were made. None have been handed to the song, so
        // they are missing at the same time.
        song.setStemsDirName (juce::String ("a.mp3"));
        EXPECT_TRUE (song.hasAnalysedStems());
        EXPECT_TRUE (song.hasMissingStems());
        // Stem separation is kept apart from the musical analysis: isAnalysing stays false, and
        // while it runs the stems are neither analysed nor missing.
        song.setAnnotationStage (AnnotationStage::stemSeparation);
        EXPECT_TRUE (song.isAnalysingStems());
        EXPECT_FALSE (song.isAnalysing());
        EXPECT_FALSE (song.hasAnalysedStems());
        EXPECT_FALSE (song.hasMissingStems());

        EXPECT_FALSE (song.isStem());
        song.setStemType (StemType::vocals);
        EXPECT_TRUE (song.isStem());
    }

    TEST_F (AnnotatedAudioFileTest, KeyDisplayTextIsTakenOnceAKeyIsKnown)
    {
        AnnotatedAudioFile song (juce::URL (folders.elsewhere ("a.mp3")));
        // The empty answer is not kept, or the key set next would never be shown.
        EXPECT_EQ (song.keyDisplayText(), "");
        song.setAnalysedKey (Key ("Am"));
        EXPECT_EQ (song.keyDisplayText(), "8A");
        // The tagged key wins over the analysed one in shownKey, and C major would read 8B. The
        // text was already taken from A minor, so it stays 8A.
        song.setTaggedKey (Key ("C"));
        EXPECT_EQ (song.shownKey(), Key ("C"));
        EXPECT_EQ (song.keyDisplayText(), "8A") << "kept for the life of the song";
    }

    //==============================================================================
    TEST_F (AnnotatedAudioFileTest, ParseTagsReadsArtistTitleAndLength)
    {
        const auto file = folders.elsewhere ("tagged.wav");
        // The extra 0.2 seconds show that the length is given in whole seconds: 3.2 is read as 3.
        writeWav (file, 3.2);
        setTags (file, "Ärtist", "Tïtle");

        // The braces matter: with parentheses this line would declare a function that takes a URL
        // named file.
        AnnotatedAudioFile song { juce::URL (file) };
        song.parseTags();
        EXPECT_EQ (song.artist(), juce::String::fromUTF8 ("Ärtist"));
        EXPECT_EQ (song.title(), juce::String::fromUTF8 ("Tïtle"));
        EXPECT_EQ (song.lengthSecs(), Seconds { 3.0 });
    }

    // A FLAC whose STREAMINFO claims 2^36 frames showed 1,558,264 s while its reader refused
    // it; a WAV whose data chunk claims 2 GB is the same lie in another form. A length the
    // file's bytes cannot hold is not believed: the song's length stays unknown.
    TEST_F (AnnotatedAudioFileTest, ParseTagsBelievesNoLengthTheBytesCannotHold)
    {
        const struct
        {
            const char* name;
            const char* marker;
            // In the FLAC case the marker, block header, block sizes and frame sizes take 4 + 4 +
            // 4 + 6 = 18 bytes, and the frame count begins in the fourth byte after them, at 18 +
            // 3 = 21. In the WAV case the size follows the 4 letters of the marker directly.
            size_t offset; // from the marker
            // These bits are switched on with OR, and the others keep their value. The 0x0f
            // therefore leaves the upper half of its byte, which belongs to another field, as the
            // writer set it.
            std::vector<unsigned char> bytes;
        } lies[] = {
            // The low 36 bits of the 8 bytes after the block and frame sizes count the frames.
            { "streaminfo-claims-2pow36-frames.flac", "fLaC", 21, { 0x0f, 0xff, 0xff, 0xff, 0xff } },
            { "data-chunk-claims-2-GB.wav", "data", 4, { 0xff, 0xff, 0xff, 0x7f } },
        };
        for (const auto& lie : lies)
        {
            SCOPED_TRACE (lie.name);
            const auto file = folders.elsewhere (lie.name);
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::sine (440.0, 44100.0), 44100.0, 2, 44100, 16));
            juce::MemoryBlock data;
            ASSERT_TRUE (file.loadFileAsData (data));
            const std::string_view bytes (static_cast<const char*> (data.getData()), data.getSize());
            ASSERT_NE (bytes.find (lie.marker), std::string_view::npos);
            // Counted from the first place the marker is found. The check below keeps the edit
            // inside the block, which does not change its size.
            const auto at = bytes.find (lie.marker) + lie.offset;
            ASSERT_LT (at + lie.bytes.size(), bytes.size());
            for (size_t i = 0; i < lie.bytes.size(); ++i)
                static_cast<unsigned char*> (data.getData())[at + i] |= lie.bytes[i];
            ASSERT_TRUE (fixtures::writeBytes (file, data));

            AnnotatedAudioFile song { juce::URL (file) };
            song.parseTags();
            // The file really holds 44100 frames, one second. Both an unknown length of 0 and the
            // true length pass; only the claimed one fails.
            EXPECT_LE (song.lengthSecs().count(), 1.0);
        }
    }

    // Content that cannot be parsed, a missing file and a folder named like a song must all leave
    // the artist and title as they were, the length at zero and the artwork empty.
    TEST_F (AnnotatedAudioFileTest, UnreadableFileKeepsItsTags)
    {
        for (const char* name : { "garbage.flac", "garbage.mp4", "notes.txt", "missing.flac", "folder.mp3" })
        {
            const auto file = folders.elsewhere (name);
            file.getParentDirectory().createDirectory();
            // missing.flac matches neither this test nor the next, so nothing is created for it.
            if (juce::String (name).startsWith ("garbage") || juce::String (name).startsWith ("notes"))
                fixtures::writeBytes (file, fixtures::randomBytes (4096, 7));
            if (juce::String (name).startsWith ("folder"))
                file.createDirectory();

            AnnotatedAudioFile song { juce::URL (file) };
            song.setArtistAndTitle ("Kept", "Also kept");
            song.parseTags();
            EXPECT_EQ (song.artist(), "Kept") << name;
            EXPECT_EQ (song.title(), "Also kept") << name;
            EXPECT_EQ (song.lengthSecs(), Seconds { 0.0 }) << name;

            song.loadArtwork();
            EXPECT_EQ (song.artworkData().getSize(), 0u) << name;
        }
    }

    TEST_F (AnnotatedAudioFileTest, TagsInsideAnUnresolvableScopeAreNotRead)
    {
        const auto file = folders.elsewhere ("tagged.wav");
        writeWav (file, 2.0);
        setTags (file, "Artist", "Title");
        // The file itself is readable and tagged. Its bookmark leads to moved.wav, which was never
        // written, so the scope cannot be resolved and parseTags must give up before it reads.
        bookmarks.store (file.getFullPathName(), folders.elsewhere ("moved.wav").getFullPathName());

        AnnotatedAudioFile song { juce::URL (file) };
        song.parseTags();
        EXPECT_EQ (song.artist(), "");
        EXPECT_EQ (song.lengthSecs(), Seconds { 0.0 });
    }

    //==============================================================================
    TEST_F (AnnotatedAudioFileTest, CoverFromMp3)
    {
        const auto file = folders.elsewhere ("cover.mp3");
        writeSilentMp3 (file);
        {
            // The inner block closes TagLib's file before the song opens the same path.
            TagLib::MPEG::File mpeg (file.getFullPathName().toRawUTF8());
            ASSERT_TRUE (mpeg.isValid());
            // Made with new and not deleted here, because the tag owns the frame once it has been
            // added.
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
            frame->setType (TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            frame->setMimeType ("image/png");
            frame->setPicture (pictureBytes ("mp3-cover"));
            // The file has only bare audio frames so far; true asks for a tag to be created where
            // there is none.
            mpeg.ID3v2Tag (true)->addFrame (frame);
            ASSERT_TRUE (mpeg.save());
        }

        AnnotatedAudioFile song { juce::URL (file) };
        song.loadArtwork();
        EXPECT_EQ (asText (song.artworkData()), "mp3-cover");

        // The extension is compared exactly.
        const auto upperCase = folders.elsewhere ("X.MP3");
        // The bytes are the same as before, so only the extension can explain why no cover is
        // found.
        ASSERT_TRUE (file.copyFileTo (upperCase));
        AnnotatedAudioFile shouting { juce::URL (upperCase) };
        shouting.loadArtwork();
        EXPECT_EQ (shouting.artworkData().getSize(), 0u);
    }

    TEST_F (AnnotatedAudioFileTest, CoverFromFlacIsTheFrontCover)
    {
        const auto file = folders.elsewhere ("cover.flac");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::sine (440.0, 44100.0), 44100.0, 2, 4410, 16));
        {
            TagLib::FLAC::File flac (file.getFullPathName().toRawUTF8());
            ASSERT_TRUE (flac.isValid());
            // The front cover stands between two others, so taking simply the first or the last
            // picture would fail.
            for (const auto& [type, bytes] : { std::pair { TagLib::FLAC::Picture::BackCover, "back" }, std::pair { TagLib::FLAC::Picture::FrontCover, "front" },
                                               std::pair { TagLib::FLAC::Picture::Artist, "artist" } })
            {
                // The FLAC file takes ownership of the picture in addPicture.
                auto* picture = new TagLib::FLAC::Picture();
                picture->setType (type);
                picture->setMimeType ("image/jpeg");
                picture->setData (pictureBytes (bytes));
                flac.addPicture (picture);
            }
            ASSERT_TRUE (flac.save());
        }

        AnnotatedAudioFile song { juce::URL (file) };
        song.loadArtwork();
        EXPECT_EQ (asText (song.artworkData()), "front");

        song.clearArtworkData();
        EXPECT_EQ (song.artworkData().getSize(), 0u);
    }

    TEST_F (AnnotatedAudioFileTest, CoverFromM4a)
    {
        const auto file = folders.elsewhere ("cover.m4a");
        file.getParentDirectory().createDirectory();
        // AAC needs an encoder that may be absent on the machine; the test is then skipped, not
        // failed.
        if (! fixtures::writeAacWithFFmpeg (file, fixtures::sine (440.0, 44100.0), 44100.0, 2, 44100))
            GTEST_SKIP() << "no AAC encoder";
        {
            TagLib::MP4::File mp4 (file.getFullPathName().toRawUTF8());
            ASSERT_TRUE (mp4.isValid());
            TagLib::MP4::CoverArtList covers;
            // PNG is only the label stored with the bytes; the song returns the bytes as they are.
            covers.append (TagLib::MP4::CoverArt (TagLib::MP4::CoverArt::PNG, pictureBytes ("m4a-cover")));
            mp4.tag()->setItem ("covr", covers);
            ASSERT_TRUE (mp4.save());
        }

        AnnotatedAudioFile song { juce::URL (file) };
        song.loadArtwork();
        EXPECT_EQ (asText (song.artworkData()), "m4a-cover");
    }
} // namespace
} // namespace kelvo::musical
