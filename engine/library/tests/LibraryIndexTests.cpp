// The library's lookups by URL, identifier and address answer from an index. Each case edits
// the lists one way and then compares every lookup with a scan of the lists, which is what the
// lookups promise: the first song of userFiles, else the first of removedFiles.
#include "engine/core/DataFolders.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/SongSortOrders.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvo::musical
{
namespace
{
    using Song = std::shared_ptr<AnnotatedAudioFile>;

    // Six songs addressed by the letters 'a' to 'f'. The order in which they are added is the
    // mapping, so 'f' has to stay last.
    struct Songs
    {
        Songs()
        {
            for (const auto* name : { "a", "b", "c", "d", "e" })
                byName.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL ("file:///music/" + juce::String (name) + ".mp3")));
            // Imported copies are identified by their place inside the data folder.
            byName.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL (userAssetsRootDirectory().getChildFile ("imported_audio/f.wav"))));
        }

        // The letter is turned into an index, 'c' - 'a' being 2. There is no range check, so only
        // 'a' to 'f' may be used.
        const Song& operator[] (char name) const { return byName[static_cast<size_t> (name - 'a')]; }

        /** Another song object at the URL of one of the above. */
        Song twinOf (char name) const { return std::make_shared<AnnotatedAudioFile> ((*this)[name]->getURL()); }

        std::vector<Song> byName;
    };

    // A lookup's answer: the song and whether it came from removedFiles. The default value, no
    // song and false, stands for nothing found.
    struct Found
    {
        Song song;
        bool inRemoved = false;

        // Compares the shared pointers by address, so a twin at the same URL counts as a different
        // answer.
        bool operator== (const Found&) const = default;
    };

    // The plain search that the index is measured against: userFiles before removedFiles, each
    // from the front, skipping empty entries. The first match decides both the song and the flag.
    template <typename Matches>
    Found scan (const AudioFileLibrary& library, Matches matches)
    {
        for (const auto* list : { &library.userFiles, &library.removedFiles })
            for (const auto& song : *list)
                if (song != nullptr && matches (*song))
                    return { song, list == &library.removedFiles };
        return {};
    }

    std::string describe (const Found& found)
    {
        if (found.song == nullptr)
            return "nothing";
        // The address is included because twins print the same URL and could not be told apart in
        // a failure message.
        return found.song->getURL().toString (false).toStdString() + (found.inRemoved ? " (removed)" : "") + " @"
               + std::to_string (reinterpret_cast<uintptr_t> (found.song.get()));
    }

    /** Every lookup of every probe against the scan. */
    void expectLookupsMatchAScan (const AudioFileLibrary& library, const std::vector<Song>& probes, const std::string& step)
    {
        for (const auto& probe : probes)
        {
            const auto url = probe->getURL();
            const auto identifier = AnnotatedAudioFile::identifierFromURL (url);

            Found byUrl;
            // The flag is filled in by the lookup and compared along with the song, so a right
            // song reported from the wrong list fails as well.
            byUrl.song = library.findAudioFileByUrl (url, byUrl.inRemoved);
            const auto urlExpected = scan (library, [&] (const AnnotatedAudioFile& song) { return song.getURL() == url; });
            EXPECT_EQ (byUrl, urlExpected) << step << ": by URL " << url.toString (false) << " found " << describe (byUrl)
                                           << ", a scan finds " << describe (urlExpected);

            Found byIdentifier;
            byIdentifier.song = library.findAudioFileByIdentifier (identifier, byIdentifier.inRemoved);
            const auto identifierExpected = scan (library, [&] (const AnnotatedAudioFile& song) {
                return AnnotatedAudioFile::identifierFromURL (song.getURL()) == identifier;
            });
            EXPECT_EQ (byIdentifier, identifierExpected) << step << ": by identifier " << identifier << " found " << describe (byIdentifier)
                                                         << ", a scan finds " << describe (identifierExpected);

            // Here a probe must be the very object in a list: a twin that was never listed has to
            // give null even though its URL is found. This lookup reports no list, so only the
            // song is compared.
            EXPECT_EQ (library.findShared (probe.get()), scan (library, [&] (const AnnotatedAudioFile& song) { return &song == probe.get(); }).song)
                << step << ": by address of " << url.toString (false);
        }
    }

    using Edit = std::function<void (AudioFileLibrary&, const Songs&)>;

    // Edits applied in turn to one library, each starting from the lists the one before left
    // behind; reordering the steps changes what they test.
    struct EditCase
    {
        const char* name;
        std::vector<Edit> steps;
    };

    void PrintTo (const EditCase& value, std::ostream* out) { *out << value.name; }

    // Each case starts with empty lists and changes them through the list's and the library's own
    // functions, including replace, reorder and eraseIf for entries that are altered in place.
    const EditCase editCases[] = {
        { "AppendAndAssign",
          { [] (auto& l, auto& s) { l.userFiles.push_back (s['a']); l.userFiles.push_back (s['f']); },
            [] (auto& l, auto& s) { l.userFiles = { s['c'], s['d'] }; },
            [] (auto& l, auto& s) { l.removedFiles = std::vector<Song> { s['a'] }; } } },
        { "EraseFromEitherList",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'], s['b'], s['c'] }; l.removedFiles = { s['d'], s['e'] }; },
            [] (auto& l, auto&) { l.userFiles.erase (l.userFiles.begin() + 1); },
            [] (auto& l, auto&) { l.removedFiles.erase (l.removedFiles.begin(), l.removedFiles.end()); },
            [] (auto& l, auto&) { l.userFiles.pop_back(); },
            [] (auto& l, auto&) { l.userFiles.clear(); } } },
        { "ReplaceAnEntry",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'], s['b'] }; },
            [] (auto& l, auto& s) { l.userFiles.replace (l.userFiles.begin(), s['c']); },
            [] (auto& l, auto& s) { l.userFiles.replace (l.userFiles.begin() + 1, s.twinOf ('c')); } } },
        { "MoveBetweenLists",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'], s['b'], s['f'] }; },
            [] (auto& l, auto& s) { l.removeUserFiles ({ s['b'].get(), s['f'].get() }); },
            [] (auto& l, auto& s) {
                // The song goes back into userFiles before it leaves removedFiles, so for a moment
                // both lists hold it and the index has to keep it through the erase.
                l.userFiles.push_back (s['f']);
                // Depends on the step before having moved 'f' into removedFiles; without it find
                // would give end(), which must not be erased.
                l.removedFiles.erase (std::find (l.removedFiles.begin(), l.removedFiles.end(), s['f']));
            } } },
        { "EraseWhere",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'], s['b'], s['c'], s['d'] }; },
            [] (auto& l, auto& s) { l.userFiles.eraseIf ([&] (const Song& song) { return song == s['b'] || song == s['d']; }); } } },
        // The same URL twice: the first in list order is found, also after the order changed
        // and after the first one went.
        { "TwoSongsAtOneUrl",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'], s.twinOf ('a'), s['b'] }; },
            [] (auto& l, auto&) { l.userFiles.reorder ([] (std::vector<Song>& songs) { std::reverse (songs.begin(), songs.end()); }); },
            [] (auto& l, auto&) { l.userFiles.pop_back(); },
            [] (auto& l, auto& s) { l.removedFiles = { s.twinOf ('b') }; } } },
        // One song object listed twice stays found until its last entry goes.
        { "OneSongListedTwice",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'], s['b'], s['a'] }; },
            [] (auto& l, auto&) { l.userFiles.erase (l.userFiles.begin()); },
            [] (auto& l, auto&) { l.userFiles.pop_back(); } } },
        { "InsertARange",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'] }; },
            [] (auto& l, auto& s) {
                const std::vector<Song> more { s['b'], s['c'] };
                // Inserting at the front turns a into b, c, a, so the entry already indexed
                // changes its position.
                l.userFiles.insert (l.userFiles.begin(), more.begin(), more.end());
            } } },
        { "Sorts",
          { [] (auto& l, auto& s) { l.userFiles = { s['c'], s['a'], s.twinOf ('c') }; },
            [] (auto& l, auto&) { l.sort (static_cast<int> (SongSortColumn::duration), true); },
            [] (auto& l, auto&) { l.sortUnanalysed(); } } },
        { "EmptyEntries",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'], nullptr, s['b'] }; l.removedFiles.push_back (nullptr); },
            [] (auto& l, auto&) { l.userFiles.erase (l.userFiles.begin() + 1); },
            [] (auto& l, auto& s) { l.removedFiles.replace (l.removedFiles.begin(), s['c']); } } },
        // A copy of a list has an index of its own, which outlives the original's.
        { "CopiedList",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'], s['b'] }; },
            [] (auto& l, auto&) {
                // Lives only for this step. Afterwards both lists hold a and b and the lookups
                // answer from userFiles; once the next step clears that list, the same songs must
                // be found as removed.
                const IndexedSongList copy (l.userFiles);
                l.removedFiles = copy;
            },
            [] (auto& l, auto&) { l.userFiles.clear(); } } },
        // A song moved elsewhere is found at its new URL and identifier only.
        { "SongMovedElsewhere",
          { [] (auto& l, auto& s) { l.userFiles = { s['a'], s['f'] }; l.removedFiles = { s['a'] }; },
            [] (auto& l, auto& s) { l.setSongURL (*s['a'], juce::URL ("file:///elsewhere/a.mp3")); },
            [] (auto& l, auto& s) { l.setSongURL (*s['f'], s['b']->getURL()); } } },
    };

    class LibraryIndex : public ::testing::TestWithParam<EditCase>
    {
    protected:
        // Comes before the songs because making 'f' asks for the data folder, which must already
        // be the test's own.
        kelvo::testing::ScopedSongTestFolders folders;
        Songs songs;
        AudioFileLibrary library;
    };

    TEST_P (LibraryIndex, LookupsMatchAScanAfterEveryEdit)
    {
        // The probes include URLs no song has any more and twins the lists never held.
        auto probes = songs.byName;
        // The address that SongMovedElsewhere gives to 'a'. In the other cases no listed song is
        // there, so the lookups must find nothing.
        probes.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL ("file:///elsewhere/a.mp3")));
        // Twins share a URL with 'a' and 'c' but are separate objects, so they are found by URL
        // and identifier while the lookup by address must fail.
        for (const auto name : { 'a', 'c' })
            probes.push_back (songs.twinOf (name));

        int step = 0;
        for (const auto& edit : GetParam().steps)
        {
            {
                // Held for the edit alone and released before the lookups, which are called
                // without it.
                const juce::ScopedLock hold (library.lock);
                edit (library, songs);
            }
            // Checked after every step, not just at the end, so a wrong index is reported at the
            // edit that caused it; the count starts at 1.
            expectLookupsMatchAScan (library, probes, "after step " + std::to_string (++step));
        }
    }

    INSTANTIATE_TEST_SUITE_P (Edits, LibraryIndex, ::testing::ValuesIn (editCases),
                              [] (const ::testing::TestParamInfo<EditCase>& info) { return std::string (info.param.name); });

    // Guards the ownership rule of the index: a share held there would keep every removed song
    // alive and the purge would never drop one.
    TEST (LibraryIndexTest, LookupsHoldNoShareOfASong)
    {
        kelvo::testing::ScopedSongTestFolders folders;
        AudioFileLibrary library;
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL ("file:///music/a.mp3"));
        library.removedFiles.push_back (song);
        // Gives up the test's own share, leaving the entry in removedFiles as the only owner.
        song.reset();

        // The purge tells an unused removed song by its use count: the index must not add to it.
        ASSERT_EQ (library.removedFiles.front().use_count(), 1);
        // With a use count of 1 the song counts as unused and is dropped, which destroys it.
        library.purgeRemovedAndUnusedFiles();
        EXPECT_TRUE (library.removedFiles.empty());
        bool foundInRemoved = false;
        // The index entry must go with the song, or the lookup would answer for an object that no
        // longer exists.
        EXPECT_EQ (library.findAudioFileByUrl (juce::URL ("file:///music/a.mp3"), foundInRemoved), nullptr);
    }
} // namespace
} // namespace kelvo::musical
