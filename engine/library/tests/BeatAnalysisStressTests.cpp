/*
 * Runs full musical analyses of nine short click tracks on the library's pool while the message
 * thread works on the same songs. The loop picks songs at random, checks and replaces their beat
 * maps, plans up to two aborts and pumps messages, until hasEnded holds for every song. What
 * counts at the end is that no analysis failed and no error was logged, not which tempo was found.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/AnnotationAnalysisPool.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/testing/BeatParameterSet.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvo::musical
{
namespace
{
    using librarytests::songAt;
    using testing::BeatParameterSet;

    bool hasEnded (const AnnotatedAudioFile& song)
    {
        // An aborted queued job never runs, so its song keeps the stage it was queued with.
        const auto status = song.annotationStatus();
        return status == AnnotationStatus::aborted || (status == AnnotationStatus::notQueued && ! song.annotationStage().has_value());
    }

    // The real beat stages on the pool's three workers while the message thread reads the
    // songs' beat maps, changes their tempo and aborts some of the analyses.
    TEST (BeatAnalysisStress, WorkersDecodeWhileTheMessageThreadReadsEditsAndAborts)
    {
        testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks;
        audio::BookmarkStore::ScopedInstall installed { bookmarks };
        librarytests::LogLines lines;
        // The beat stages' parameters have to be in the assets folder before the first song is
        // queued.
        ASSERT_TRUE (BeatParameterSet::write (folders.assetsRoot().getChildFile ("analysis_data")));

        std::vector<std::shared_ptr<AnnotatedAudioFile>> songs;
        for (int i = 0; i < 9; ++i)
        {
            const auto file = folders.elsewhere ("clicks" + juce::String (i) + ".wav");
            // The tracks differ from one another: number 3, for example, is written with 125.0 and
            // 0.3.
            ASSERT_TRUE (BeatParameterSet::writeClickTrack (file, 110.0 + 5.0 * i, 0.1 * i, 8.0));
            songs.push_back (songAt (file));
        }

        AudioFileLibrary library;
        auto& pool = library.getAnalysisPool();
        for (const auto& song : songs)
            pool.add (song, plans::fullMusicalAnalysis());

        std::mt19937 random (17);
        // Sixty seconds, so an analysis that never ends fails the test instead of hanging it.
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        int aborted = 0;
        while (! std::all_of (songs.begin(), songs.end(), [] (const auto& song) { return hasEnded (*song); }))
        {
            ASSERT_LT (juce::Time::getMillisecondCounter(), deadline);
            auto& song = songs[random() % songs.size()];
            if (const auto map = song->beatMap())
            {
                // The map may come from a worker or from an earlier edit here; its tempo has to be
                // usable in both cases.
                EXPECT_TRUE (BeatMap::isUsableTempo (map->tempoIfConstant()));
                // The new tempo lies between 100 and 139, and the duration is carried over.
                song->setBeatMap (BeatMap (units::Tempo { 100.0 + random() % 40 }, units::Seconds { 0.0 }, map->getTotalDurationSecs()));
            }
            if (aborted < 2 && random() % 50 == 0)
            {
                // The chosen song may be queued, running or already finished.
                pool.planToAbort (song);
                ++aborted;
            }
            testing::pumpMessages (2);
        }

        // Aborted songs are included: an abort must not count as a failure.
        for (const auto& song : songs)
            EXPECT_FALSE (song->analysisFailed());
        EXPECT_TRUE (lines.errors().empty());
    }
} // namespace
} // namespace kelvo::musical
