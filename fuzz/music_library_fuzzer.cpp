// A library file as the user may be handed it. A file that reads is loaded, sorted by every
// column both ways, saved and read into a second library, which must save the same text; a
// damaged file is kept (its bytes, in place or in the copy beside it) when the library
// starts from it. A remembered duration is a plausible one.

#include "fuzz/FuzzSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FormatManager.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/library/SongSortOrders.h"

#include <algorithm>

using namespace kelvo;

namespace
{
using Songs = std::vector<std::shared_ptr<musical::AnnotatedAudioFile>>;

/** A stable sort by a consistent order is a permutation and sorts to itself again. */
void checkSorts (const Songs& songs)
{
    for (int column = 0; column <= 4; ++column)
    {
        for (const bool descending : { false, true })
        {
            auto sorted = songs;
            musical::sortSongs (sorted, *musical::songSortColumnFromNumber (column), descending);
            fuzz::require (std::is_permutation (sorted.begin(), sorted.end(), songs.begin(), songs.end()),
                           "a sort keeps every song once");
            auto again = sorted;
            musical::sortSongs (again, *musical::songSortColumnFromNumber (column), descending);
            fuzz::require (again == sorted, "a sorted list sorts to itself");
        }
    }
}

juce::String savedText (musical::AudioFileLibrary& library)
{
    const juce::ScopedLock hold (library.lock);
    return juce::JSON::toString (library.toJSON());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::initialise();
    static auto* formats = new audio::FormatManager();
    audio::BookmarkStore bookmarks;
    audio::BookmarkStore::ScopedInstall install { bookmarks };

    const auto file = musical::userMusicLibraryJSONFile();
    file.getParentDirectory().deleteRecursively();
    fuzz::writeInput (file, data, size);

    const auto contents = musical::readMusicLibraryFile (file);
    fuzz::require (contents.status != musical::MusicLibraryFileContents::Status::missing, "a file that is there is not missing");

    if (contents.status == musical::MusicLibraryFileContents::Status::damaged)
    {
        {
            musical::AudioFileLibrary library (*formats);
            library.loadFromDisk();
            fuzz::require (library.userFiles.empty() && library.removedFiles.empty(), "a damaged file loads no song");
        }
        const auto copy = file.getSiblingFile (file.getFileName() + ".unreadable");
        fuzz::require (fuzz::holdsBytes (file, data, size) || fuzz::holdsBytes (copy, data, size),
                       "a damaged library file is kept before anything replaces it");
        return 0;
    }

    musical::AudioFileLibrary library (*formats);
    library.loadFromJSON (contents.root);
    {
        const juce::ScopedLock hold (library.lock);
        checkSorts (library.userFiles);
        checkSorts (library.removedFiles);
        for (const auto* list : { &library.userFiles, &library.removedFiles })
            for (const auto& song : *list)
                if (const auto duration = song->lastDuration())
                    fuzz::require (duration->count() >= 0.0 && duration->count() <= musical::AnnotatedAudioFile::longestSongSeconds,
                                   "a song's remembered duration is one its reader would believe");
    }

    const auto saved = savedText (library);
    const auto second = file.getSiblingFile ("second.json");
    {
        const juce::ScopedLock hold (library.lock);
        fuzz::require (musical::writeMusicLibraryFile (second, library.toJSON()), "a loaded library saves");
    }

    const auto reread = musical::readMusicLibraryFile (second);
    fuzz::require (reread.status == musical::MusicLibraryFileContents::Status::read, "a saved library reads");
    musical::AudioFileLibrary reloaded (*formats);
    reloaded.loadFromJSON (reread.root);
    fuzz::require (savedText (reloaded) == saved, "a saved library reloads equal");
    return 0;
}
