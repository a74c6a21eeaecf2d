/*
 * Checks how songs are ordered by column, running each parameterised case once through
 * AudioFileLibrary and once through mix::Playlist, so that both must give the same order and the
 * same count of notifications. The fixture makes songs with the title, key, tempo or length a case
 * needs, and expectOrder hands them to sortWith, which sorts them in a newly made library or
 * playlist. KeyOrder stands apart: it compares Key values directly, without songs or sorting.
 */
#include "LibraryTestSupport.h"

#include "engine/library/AudioFileLibrary.h"
#include "engine/library/Playlist.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

namespace kelvo::musical
{
namespace
{
    using librarytests::songAt;
    using SongList = std::vector<std::shared_ptr<AnnotatedAudioFile>>;

    enum class Sorter
    {
        library,
        playlist
    };

    /** Sorts through the library's song list or through a playlist; returns the order and how
        many change notifications went out. */
    struct Sorted
    {
        SongList order;
        int notifications = 0;
    };

    // Each call builds its own library or playlist and sorts that one's list, so the caller's
    // songs stay in their order and can be sorted again. The counter writes through a reference
    // into the result, and it is detached before it goes out of scope.
    Sorted sortWith (Sorter sorter, const SongList& songs, int column, bool descending)
    {
        Sorted result;
        if (sorter == Sorter::library)
        {
            AudioFileLibrary library;
            struct Counter final : AudioFileLibrary::Listener
            {
                explicit Counter (int& count) : calls (count) {}
                void audioFileLibraryUpdated (AudioFileLibrary&) override { ++calls; }
                int& calls;
            } counter { result.notifications };

            library.userFiles = songs;
            library.addListener (&counter);
            library.sort (column, descending);
            library.removeListener (&counter);
            result.order = library.userFiles;
            return result;
        }

        mix::Playlist playlist;
        // Songs go in before the listener is attached, so that only notifications sent by the sort
        // itself are counted.
        for (const auto& song : songs)
            playlist.add (song, false);

        struct Counter final : mix::Playlist::Listener
        {
            explicit Counter (int& count) : calls (count) {}
            void playlistChanged (const mix::Playlist&) override { ++calls; }
            int& calls;
        } counter { result.notifications };

        playlist.addListener (&counter);
        playlist.sort (column, descending);
        playlist.removeListener (&counter);
        result.order = playlist.getSongs();
        return result;
    }

    class SortOrder : public ::testing::TestWithParam<Sorter>
    {
    protected:
        // The running number gives each song a file of its own ("1.wav", "2.wav"), even where
        // titles are equal. The title also serves as the artist, so one expected order fits both
        // text columns.
        std::shared_ptr<AnnotatedAudioFile> song (const juce::String& title)
        {
            auto made = songAt (folders.elsewhere (juce::String (++counter) + ".wav"));
            made->setArtistAndTitle (title, title);
            return made;
        }

        // An empty key text leaves the analysed key unset, which is how the keyless songs are
        // made.
        std::shared_ptr<AnnotatedAudioFile> songWithKey (const char* key)
        {
            auto made = song (key);
            if (*key != 0)
                made->setAnalysedKey (Key (key));
            return made;
        }

        std::shared_ptr<AnnotatedAudioFile> songWithTempo (std::optional<double> tempo)
        {
            auto made = song ("tempo");
            if (tempo)
                made->setBeatMap (BeatMap (units::Tempo { *tempo }, units::Seconds { 0.0 }, units::Seconds { 100.0 }));
            return made;
        }

        // Both directions start from the same unsorted list; the downward sort never works on the
        // upward result. That matters for ties, whose expected order is the one in `songs`.
        void expectOrder (const SongList& songs, int column, const SongList& upwards, const SongList& downwards)
        {
            const auto up = sortWith (GetParam(), songs, column, false);
            EXPECT_EQ (up.order, upwards) << "upwards";
            EXPECT_EQ (up.notifications, 1);
            EXPECT_EQ (sortWith (GetParam(), songs, column, true).order, downwards) << "downwards";
        }

        testing::ScopedSongTestFolders folders;
        int counter = 0;
    };

    // Column numbers as sort takes them. They run from 0 to 4, so 5 and -1 are the nearest values
    // outside.
    constexpr int title = 0, artist = 1, duration = 2, tempo = 3, key = 4;

    TEST_P (SortOrder, TextsCompareAsSignedBytes)
    {
        // The first byte of the accented title is 0xC3, which is -61 as a signed byte, so it sorts
        // before "Z" (90) and "a" (97). Read as unsigned it would be 195 and come last. The empty
        // title still precedes it upwards.
        const auto alpha = song ("alpha"), zeta = song ("Zeta"), elan = song (juce::String::fromUTF8 ("\xc3\x89lan")), none = song ({});
        for (const int column : { title, artist })
        {
            SCOPED_TRACE (column);
            expectOrder ({ alpha, zeta, elan, none }, column, { none, elan, zeta, alpha }, { alpha, zeta, elan, none });
        }
    }

    TEST_P (SortOrder, TiesKeepTheirOrderBothWays)
    {
        const auto first = song ("same"), other = song ("x"), second = song ("same");
        // Downwards is not the upward list reversed: that would give other, second, first. Equal
        // titles must keep first before second in both directions.
        expectOrder ({ first, other, second }, title, { first, second, other }, { other, first, second });

        for (const auto& each : { first, other, second })
            each->setLastDuration (units::Seconds { 60.0 });
        expectOrder ({ first, other, second }, duration, { first, other, second }, { first, other, second });
    }

    TEST_P (SortOrder, DurationsUseTheRememberedLengthAndCountNoneAsZero)
    {
        const auto none = song ("none"), longer = song ("long"), shorter = song ("short");
        longer->setLastDuration (units::Seconds { 200.0 });
        shorter->setLastDuration (units::Seconds { 20.0 });
        // The lengths compared are 0, 20 and 200 seconds, the 0 standing for the song whose length
        // was never set.
        expectOrder ({ longer, none, shorter }, duration, { none, shorter, longer }, { longer, shorter, none });
    }

    TEST_P (SortOrder, KeysFollowTheWheelWithKeylessSongsFirstUpwards)
    {
        const auto b8 = songWithKey ("8B"), a8 = songWithKey ("8A"), none = songWithKey (""), alsoNone = songWithKey ("");
        // With the same number, A comes before B. The two keyless songs tie and keep their order
        // even when they move to the end.
        expectOrder ({ b8, none, a8, alsoNone }, key, { none, alsoNone, a8, b8 }, { b8, a8, none, alsoNone });

        const auto cMinor = songWithKey ("5A"), gMajor = songWithKey ("9B");
        expectOrder ({ gMajor, cMinor }, key, { cMinor, gMajor }, { gMajor, cMinor });

        // A tagged key counts over the analysed one.
        const auto tagged = songWithKey ("12B");
        // The analysed 12B would place this song after 8A, so finding it first upwards shows that
        // 1A was used.
        tagged->setTaggedKey (Key ("1A"));
        expectOrder ({ a8, tagged }, key, { tagged, a8 }, { a8, tagged });
    }

    TEST_P (SortOrder, TemposOrderOnlyAnalysedSongsAndPutTheOthersAtTheStartUpwards)
    {
        const auto at120 = songWithTempo (120.0), at90 = songWithTempo (90.0), at128 = songWithTempo (128.0);
        expectOrder ({ at120, at90, at128 }, tempo, { at90, at120, at128 }, { at128, at120, at90 });

        // A song being analysed has a beat map and a key that its job is writing: neither counts.
        const auto analysing = songWithTempo (60.0);
        analysing->setAnalysedKey (Key ("1A"));
        analysing->setAnnotationStage (AnnotationStage::beatTracking);
        const auto withoutGrid = songWithTempo (std::nullopt);

        // The upward order is the telling one: if the 60 counted, withoutGrid alone would be at
        // the start and analysing second. As neither counts, they tie and keep the order in which
        // they were given.
        expectOrder ({ at120, analysing, at90, withoutGrid }, tempo, { analysing, withoutGrid, at90, at120 },
                     { at120, at90, analysing, withoutGrid });
        const auto b8 = songWithKey ("8B");
        expectOrder ({ b8, analysing }, key, { analysing, b8 }, { b8, analysing });
    }

    TEST_P (SortOrder, AColumnOutsideTheFiveChangesNothingAndTellsNobody)
    {
        // Given in reverse alphabetical order, so that falling back to a sort by title or artist
        // would show.
        const SongList songs { song ("b"), song ("a") };
        for (const int column : { 5, -1 })
        {
            const auto sorted = sortWith (GetParam(), songs, column, false);
            EXPECT_EQ (sorted.order, songs);
            EXPECT_EQ (sorted.notifications, 0);
        }
    }

    INSTANTIATE_TEST_SUITE_P (LibraryAndPlaylist, SortOrder, ::testing::Values (Sorter::library, Sorter::playlist),
                              [] (const auto& info) { return info.param == Sorter::library ? "Library" : "Playlist"; });

    TEST (KeyOrder, RunsAlongTheWheelWithUnreadableKeysFirst)
    {
        // Holds the expected order itself: the unreadable key, then 1A, 1B, 2A and so on to 12B,
        // 25 entries in all. The loops below compare each entry with itself and with all later
        // ones, in both directions.
        std::vector<Key> wheel { Key ("SILENCE") };
        for (int number = 1; number <= 12; ++number)
            for (const char* mode : { "A", "B" })
                wheel.push_back (Key (std::to_string (number) + mode));

        for (size_t i = 0; i < wheel.size(); ++i)
        {
            EXPECT_FALSE (wheel[i] < wheel[i]);
            for (size_t j = i + 1; j < wheel.size(); ++j)
            {
                EXPECT_TRUE (wheel[i] < wheel[j]) << wheel[i].toAlphaNumericFormatString() << " < " << wheel[j].toAlphaNumericFormatString();
                EXPECT_FALSE (wheel[j] < wheel[i]);
            }
        }

        // Letter names land on their wheel numbers: C minor is 5A, G major 9B, D flat major 3B.
        EXPECT_TRUE (Key ("Cm") < Key ("G"));
        // Two spellings of one key must tie, so neither may be less than the other.
        EXPECT_FALSE (Key ("Db") < Key ("C#"));
        EXPECT_FALSE (Key ("C#") < Key ("Db"));
    }
} // namespace
} // namespace kelvo::musical
