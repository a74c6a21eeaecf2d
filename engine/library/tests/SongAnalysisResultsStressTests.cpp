/*
 * Runs the full analysis of six songs on the pool's workers while two other threads use the same
 * song objects, to bring out unsynchronised access. One extra thread polls the loudness, and the
 * test's own thread reads phrases and keys, replaces beat maps and pumps messages until the songs
 * have ended or two minutes have passed. The extra thread is joined before the final state is
 * checked.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/AnnotationAnalysisPool.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mir/Npy.h"
#include "engine/testing/BeatParameterSet.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace kelvo::musical
{
namespace
{
    using librarytests::songAt;
    using testing::BeatParameterSet;

    // Needs both: nothing queued and no stage under way. It does not tell success from failure, so
    // analysisFailed() is asked separately at the end.
    bool hasEnded (const AnnotatedAudioFile& song)
    {
        return song.annotationStatus() == AnnotationStatus::notQueued && ! song.annotationStage().has_value();
    }

    // Loudness, key, features and phrases on the pool's workers, while the message thread reads
    // the songs' results and changes their tempo and a stand-in for the audio thread reads
    // their loudness the lock-free way.
    TEST (SongAnalysisResultsStress, WorkersStoreResultsWhileOtherThreadsReadThem)
    {
        testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks;
        audio::BookmarkStore::ScopedInstall installed { bookmarks };
        librarytests::LogLines lines;
        const auto parameters = folders.assetsRoot().getChildFile ("analysis_data");
        ASSERT_TRUE (BeatParameterSet::write (parameters));
        // The templates are the same everywhere, so the key found means nothing. They are here so
        // that the key step has files to work with.
        const mir::npy::Array<double> flat { { 12, 72 }, std::vector<double> (12 * 72, 1.0) };
        ASSERT_TRUE (mir::npy::write (parameters.getChildFile ("coefmaj.kvd"), flat));
        ASSERT_TRUE (mir::npy::write (parameters.getChildFile ("coefmin.kvd"), flat));

        std::vector<std::shared_ptr<AnnotatedAudioFile>> songs;
        for (int i = 0; i < 6; ++i)
        {
            const auto file = folders.elsewhere ("clicks" + juce::String (i) + ".wav");
            // The songs differ so that the workers do not all handle the same data: song 3, for
            // example, gets 125 and 0.3.
            ASSERT_TRUE (BeatParameterSet::writeClickTrack (file, 110.0 + 5.0 * i, 0.1 * i, 8.0));
            songs.push_back (songAt (file));
        }

        std::atomic<bool> stop { false };
        std::atomic<int> loudnessSeen { 0 };
        // The thread walks the vector without a lock, which works because the vector is complete
        // by now and is not changed again. From here to the join the test uses EXPECT and not
        // ASSERT: an early return would destroy a running std::thread and end the program.
        std::thread audioThread ([&] {
            while (! stop.load())
                for (const auto& song : songs)
                    if (const auto loudness = song->loudness(); loudness.has_value() && loudness->maxPeakdB > -300.0f)
                        loudnessSeen.fetch_add (1);
        });

        AudioFileLibrary library;
        auto& pool = library.getAnalysisPool();
        for (const auto& song : songs)
            pool.add (song, plans::fullMusicalAnalysis());

        // A fixed seed repeats the sequence of choices in each run; how they fall between the
        // workers' steps still varies.
        std::mt19937 random (23);
        const auto deadline = juce::Time::getMillisecondCounter() + 120000;
        // Reaching the deadline is not reported here. The hasEnded check after the loop is what
        // fails for a song that is still busy.
        while (! std::all_of (songs.begin(), songs.end(), [] (const auto& song) { return hasEnded (*song); })
               && juce::Time::getMillisecondCounter() < deadline)
        {
            auto& song = songs[random() % songs.size()];
            if (const auto phrases = song->phrases())
            {
                for (const auto& phrase : *phrases)
                {
                    // A phrase read while half stored could end before it starts.
                    EXPECT_LE (phrase.time_start, phrase.time_end);
                }
            }
            // The result is dropped on purpose; the call is there to read the key while a worker
            // may be storing it.
            song->analysedKey();
            // Replaces the beat map once there is one, with a tempo from 100 to 139 and the same
            // length, so later stages may meet a grid they did not make.
            if (const auto map = song->beatMap())
                song->setBeatMap (BeatMap (units::Tempo { 100.0 + random() % 40 }, units::Seconds { 0.0 }, map->getTotalDurationSecs()));
            testing::pumpMessages (2);
        }
        stop.store (true);
        audioThread.join();

        for (const auto& song : songs)
        {
            EXPECT_TRUE (hasEnded (*song));
            EXPECT_FALSE (song->analysisFailed());
            EXPECT_TRUE (song->loudness().has_value());
            EXPECT_TRUE (song->phrases().has_value());
        }
        // Without this the test could pass although the polling thread had not seen a single
        // result.
        EXPECT_GT (loudnessSeen.load(), 0);
    }
} // namespace
} // namespace kelvo::musical
