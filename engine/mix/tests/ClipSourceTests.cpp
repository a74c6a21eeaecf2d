/*
 * Checks where a clip gets its audio, stems, tempo and song record from, and how these follow a
 * change of song or of the song's analysis. The tests prepare a song and a clip node through
 * MixFixture, then either build a Clip directly from the node or add it to the mix when undo and
 * used songs matter. Song updates reach a clip through the message queue, so such tests must pump
 * messages before they read the event log. The library's file list is changed under the library
 * lock.
 */
#include "MixTestSupport.h"

#include "engine/core/Log.h"
#include "engine/testing/MessagePump.h"

namespace kelvo::testing
{
namespace
{
    using mix::Clip;
    using musical::AnnotatedAudioFile;
    using musical::StemType;

    /** A song with stem files of the given types (a missing file where `present` is false). */
    std::shared_ptr<AnnotatedAudioFile> songWithStems (MixFixture& f, const std::vector<StemType>& types,
                                                       const std::vector<bool>& present = {})
    {
        auto song = f.makeSong();
        f.folder.file ("stems").createDirectory();
        std::vector<std::shared_ptr<AnnotatedAudioFile>> stems;

        for (size_t i = 0; i < types.size(); ++i)
        {
            const auto name = "stems/" + musical::stemTypeName (types[i]);
            // An empty `present` means that all files exist; otherwise it needs an entry for each
            // type, because it is indexed without a check.
            const auto isPresent = present.empty() || present[i];
            std::shared_ptr<AnnotatedAudioFile> stem;

            // Both branches give a stem record at the same kind of path, but the second never
            // writes the file, so the song lists a stem that is not on disk.
            if (isPresent)
                stem = f.makeSong ({ .name = name, .seconds = 2.0, .inLibrary = false });
            else
                stem = std::make_shared<AnnotatedAudioFile> (juce::URL (f.folder.file (name + ".wav")));

            stem->setStemType (types[i]);
            stems.push_back (stem);
        }

        song->setStemsDirName ("stems");
        song->setStems (stems);
        return song;
    }

    // For "stems/bass.wav" this gives "bass", which lets the tests compare caches with the names
    // of the stem types.
    juce::String fileNameOf (const audio::FileCache& cache)
    {
        return cache.getFile().getLocalFile().getFileNameWithoutExtension();
    }
} // namespace

TEST (ClipSourceTests, TheLibraryRecordIsUsedAndALightOneStandsInOnceTheSongIsGone)
{
    MixFixture f;
    const auto song = f.makeSong();
    const auto node = MixFixture::clipNode (song.get(), beats (0.0, 8.0), { 0.0, 4.0 });

    // Each clip gets its own copy of the node, so nothing the first clip writes can affect what
    // the second one reads.
    Clip known { node.createCopy(), *f.mix };
    EXPECT_EQ (known.getSource(), song);
    EXPECT_NE (known.getAudioClip()->getFileCache(), nullptr);

    {
        const juce::ScopedLock sl (f.library.lock);
        // The test still holds `song`, so the record stays alive and the comparison of pointers
        // below cannot be fooled by a reused address.
        f.library.userFiles.clear();
    }

    Clip orphan { node.createCopy(), *f.mix };
    ASSERT_NE (orphan.getSource(), nullptr);
    EXPECT_NE (orphan.getSource(), song);
    EXPECT_TRUE (orphan.getSource()->isLight());
    EXPECT_EQ (orphan.getSource()->title(), "Title song");
    EXPECT_EQ (orphan.getSource()->artist(), "Artist song");
    EXPECT_EQ (orphan.getAudioClip()->getFileCache(), nullptr);
    EXPECT_TRUE (orphan.getStemCaches().empty());
}

TEST (ClipSourceTests, StemCachesAreAllFourInStemOrderOrNone)
{
    using enum StemType;

    struct Case
    {
        const char* name;
        std::vector<StemType> types;
        std::vector<bool> present;
        std::vector<juce::String> expected;
    };

    // The first case passes the types out of order and expects bass, drums, vocals, other, so the
    // result does not follow the order of the song's list. In the other two a single stem is
    // absent, as a record or as a file, and the clip then has no stem caches rather than three.
    const std::vector<Case> cases {
        { "four, shuffled", { other, vocals, bass, drums }, {}, { "bass", "drums", "vocals", "other" } },
        { "three", { bass, drums, vocals }, {}, {} },
        { "one missing on disk", { bass, drums, vocals, other }, { true, true, false, true }, {} },
    };

    for (const auto& c : cases)
    {
        MixFixture f;
        const auto song = songWithStems (f, c.types, c.present);
        Clip clip { MixFixture::clipNode (song.get(), beats (0.0, 8.0), { 0.0, 4.0 }), *f.mix };

        std::vector<juce::String> names;
        for (const auto& cache : clip.getStemCaches())
            names.push_back (fileNameOf (*cache));

        EXPECT_EQ (names, c.expected) << c.name;
    }
}

TEST (ClipSourceTests, LocalBeatMapReadsMissingOrUnusableTempoAs120)
{
    for (const auto* xml : { "<LocalBeatMap originSecs='1.0'/>", "<LocalBeatMap tempo='0' originSecs='1.0'/>" })
    {
        MixFixture f;
        auto node = MixFixture::clipNode (nullptr, beats (0.0, 8.0), { 1.0, 5.0 }, 0, 0.0);
        // Has to be in the node before the clip is built from it, since the test reads the tempo
        // straight after construction.
        node.getChildWithName ("AudioClip").appendChild (juce::ValueTree::fromXml (xml), nullptr);
        Clip clip { node, *f.mix };

        ASSERT_TRUE (clip.localTempo().has_value()) << xml;
        EXPECT_DOUBLE_EQ (clip.localTempo()->beatsPerMinute(), 120.0) << xml;
        // At 120 BPM a beat lasts 0.5 seconds, so beat 3 lies at 1.5; the origin of 1.0 second
        // does not shift this result.
        EXPECT_DOUBLE_EQ (clip.getAudioClip()->getBeatMap()->secAt (units::Beats { 3.0 }).count(), 1.5) << xml;
    }
}

TEST (ClipSourceTests, ReplacingTheSongUndoAndRedoKeepTheClipAndTheUsedSongsRight)
{
    MixFixture f;
    const auto first = f.makeSong ({ .name = "first" });
    // The different tempo makes the check of the clip's grid meaningful: with 120 BPM on both
    // songs, a grid taken over from the new one would go unnoticed.
    const auto second = f.makeSong ({ .name = "second", .bpm = 100.0 });
    auto& clip = f.addClip (first.get(), beats (8.0, 24.0), { 2.0, 10.0 });
    // Separates the addition from the replacement, so that the undo below brings back the first
    // song and not an empty mix.
    f.undo().beginNewTransaction();

    std::vector<std::string> log;
    PlayerEvents player { log };
    clip.addPlayerListener (&player);

    clip.replaceSourceFile (second);
    EXPECT_EQ (clip.getSource(), second);
    // Rendering reads the source through a separate raw pointer, which has to change together with
    // the shared one on replacement, undo and redo alike.
    EXPECT_EQ (clip.getSourceForRendering(), second.get());
    EXPECT_EQ (clip.rangeOnMix.get(), beats (8.0, 24.0));
    EXPECT_EQ (clip.getAudioClip()->getBounds(), (juce::Range<double> { 2.0, 10.0 }));
    EXPECT_DOUBLE_EQ (clip.localTempo()->beatsPerMinute(), 120.0) << "the clip keeps its own grid";
    EXPECT_EQ (clip.getAudioClip()->getFileCache()->getFile(), static_cast<const audio::File&> (*second));
    EXPECT_EQ (f.usedSongs(), (std::vector { second }));
    EXPECT_EQ (log, (std::vector<std::string> { "player: audioClip" }));

    const auto sourceFile = clip.getState().getChildWithName ("AudioClip").getChildWithName ("SourceFile");
    EXPECT_EQ (sourceFile["title"].toString(), "Title second");

    ASSERT_TRUE (f.undo().undo());
    EXPECT_EQ (clip.getSource(), first);
    EXPECT_EQ (clip.getSourceForRendering(), first.get());
    EXPECT_EQ (clip.getAudioClip()->getFileCache()->getFile(), static_cast<const audio::File&> (*first));
    EXPECT_EQ (f.usedSongs(), (std::vector { first }));

    ASSERT_TRUE (f.undo().redo());
    EXPECT_EQ (clip.getSource(), second);
    EXPECT_EQ (f.usedSongs(), (std::vector { second }));
    EXPECT_EQ (clip.getAudioClip()->getBounds(), (juce::Range<double> { 2.0, 10.0 }));
}

TEST (ClipSourceTests, ReplacingWithTheSameSongStillRebuildsTheAudioClip)
{
    MixFixture f;
    const auto song = f.makeSong();
    auto& clip = f.addClip (song.get(), beats (0.0, 8.0));
    // Kept for the comparison alone; the audio clip behind it may no longer exist after the
    // replacement and must not be read.
    const auto* before = clip.getAudioClip();

    clip.replaceSourceFile (song);
    EXPECT_NE (clip.getAudioClip(), before);
    EXPECT_EQ (clip.getSource(), song);
    EXPECT_EQ (f.usedSongs(), (std::vector { song }));
}

TEST (ClipSourceTests, SourceFileRecordOmitsWhatIsNotKnownYet)
{
    struct Case
    {
        const char* name;
        std::optional<musical::AnnotationStage> stage;
        bool expectBpm;
    };

    // The tempo is written once beat tracking lies behind: with no stage left, or while stems are
    // being separated. During beat tracking and loudness measurement the property is left out
    // altogether instead of being stored as some default.
    const std::vector<Case> cases {
        { "analysed", std::nullopt, true },
        { "separating stems", musical::AnnotationStage::stemSeparation, true },
        { "tracking beats", musical::AnnotationStage::beatTracking, false },
        { "measuring loudness", musical::AnnotationStage::loudness, false },
    };

    for (const auto& c : cases)
    {
        MixFixture f;
        const auto song = f.makeSong ({ .bpm = 126.0 });
        song->setAnnotationStage (c.stage);
        Clip cued { MixFixture::clipNode (song.get(), beats (0.0, 8.0), { 0.0, 4.0 }), *f.mix };
        // Writes the record again with the stage already set on the song, so what is read next
        // reflects that stage.
        cued.initialiseAudioClipValueTreeAndLocalProperties (*cued.getAudioClip());
        const auto record = cued.getAudioClip()->getState().getChildWithName ("SourceFile");

        EXPECT_EQ (record.hasProperty ("lastBpm"), c.expectBpm) << c.name;
        EXPECT_FALSE (record.hasProperty ("lastDuration")) << "tags were never read: both durations are 0";
        EXPECT_EQ (record["id"].toString(), AnnotatedAudioFile::identifierFromURL (song->getURL()));
        // Checks that the property is there, whatever its value.
        EXPECT_TRUE (record.hasProperty ("light"));
    }
}

TEST (ClipSourceTests, StemSeparationLeavesTheStemsAloneButStillTellsTheListeners)
{
    using enum StemType;
    MixFixture f;
    const auto song = songWithStems (f, { bass, drums, vocals, other });
    auto& clip = f.addClip (song.get(), beats (0.0, 8.0));
    // The stems must be loaded at the start, or the absence of a stems event below would prove
    // nothing.
    ASSERT_EQ (clip.getStemCaches().size(), 4u);

    std::vector<std::string> log;
    PlayerEvents player { log };
    ClipEvents listener { log };
    clip.addPlayerListener (&player);
    clip.addListener (&listener);

    song->setAnnotationStage (musical::AnnotationStage::stemSeparation);
    song->triggerExistsOnDiskUpdate();
    song->triggerAnnotationStageUpdate();
    // The triggers only queue their updates, so the log stays empty until messages are pumped.
    ASSERT_TRUE (pumpUntil ([&] { return ! log.empty(); }));
    // Delivers what is still queued: a wrong stems call would be counted.
    pumpPendingMessages();
    EXPECT_EQ (log, (std::vector<std::string> { "clip changed" }));

    // Cleared so that the second half shows the end of the separation alone: now the player is
    // told about the stems, and there are still four.
    log.clear();
    song->setAnnotationStage (std::nullopt);
    song->triggerAnnotationStageUpdate();
    ASSERT_TRUE (pumpUntil ([&] { return ! log.empty(); }, 2000));
    EXPECT_EQ (log, (std::vector<std::string> { "player: stems" }));
    EXPECT_EQ (clip.getStemCaches().size(), 4u);
}
} // namespace kelvo::testing

namespace kelvo::testing
{
// A song whose file no reader takes is never analysed, so it stays light, and a clip of it has
// no file to play: that was silent. The clip says why, once; a clip of a song the library does
// not know stays silent, as before, and one of a file the reader refuses now has its line too.
TEST (ClipSourceTests, AClipOfAFileNoReaderTakesSaysSoOnce)
{
    MixFixture f;
    // Declared before the capture that refers to it, and so destroyed after it: a line logged late
    // still finds a live vector.
    std::vector<juce::String> errors;
    const core::ScopedLogCapture capture ([&errors] (auto kind, const juce::String& line) {
        if (kind == core::ScopedLogCapture::Kind::error)
            errors.push_back (line);
    });

    const auto file = f.folder.file ("unreadable.wav");
    ASSERT_TRUE (file.replaceWithText ("not audio"));
    auto refused = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
    // Set by hand, since no analysis runs here; the text in the file alone would not mark the song
    // as refused.
    refused->setAnalysisFailed (true);
    {
        const juce::ScopedLock sl (f.library.lock);
        f.library.userFiles.push_back (refused);
    }
    mix::Clip clip { MixFixture::clipNode (refused.get(), beats (0.0, 8.0), { 0.0, 4.0 }), *f.mix };
    EXPECT_EQ (clip.getAudioClip()->getFileCache(), nullptr);
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0], "Cannot play a clip of " + file.getFullPathName() + ": its file could not be read");

    // An analysed song whose file was replaced by one no reader takes: the pool's line.
    const auto song = f.makeSong();
    ASSERT_TRUE (song->getLocalFile().replaceWithText ("not audio either"));
    // Must come after the overwrite and before the new clip: a cache opened while the file was
    // still good could otherwise be handed out again, and no error would be logged.
    f.pool.purgeUnused();
    mix::Clip replaced { MixFixture::clipNode (song.get(), beats (0.0, 8.0), { 0.0, 4.0 }), *f.mix };
    EXPECT_EQ (replaced.getAudioClip()->getFileCache(), nullptr);
    // Counts both clips together: one line for the refused file and one for the replaced file,
    // with no repeat for the first.
    EXPECT_EQ (errors.size(), 2u);
}
} // namespace kelvo::testing
