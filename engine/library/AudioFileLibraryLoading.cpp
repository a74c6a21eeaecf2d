// The library's start-up: reading the library file, relocating missing songs through their
// bookmarks, and the first start's factory songs.
#include "engine/audio/BookmarkStore.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/library/UnreadableFileCopy.h"
#include "engine/core/Log.h"

namespace kelvo::musical
{
namespace
{
    /** The system's resolution of a moved file may name it through the "/private" folder
        that holds "/var", "/tmp" and "/etc"; songs keep the short form. */
    juce::String withoutPrivatePrefix (const juce::String& path)
    {
        // "/private" has 8 characters, so "/private/var/a.mp3" becomes "/var/a.mp3". The prefixes
        // end in a slash, which leaves a folder such as "/private/variant/" untouched.
        for (const auto* prefix : { "/private/var/", "/private/tmp/", "/private/etc/" })
            if (path.startsWith (prefix))
                return path.substring (8);
        return path;
    }

    /** A copy of a song record naming another location. */
    juce::var recordAt (const juce::var& record, const juce::URL& url)
    {
        // `clone` copies deeply; a plain copy of the var would share the object, and setting "id"
        // would change the caller's record as well. A record that is not an object comes back as
        // an unchanged copy.
        auto copy = record.clone();
        if (auto* object = copy.getDynamicObject())
            object->setProperty ("id", AnnotatedAudioFile::identifierFromURL (url));
        return copy;
    }
} // namespace

// Only the first start, when there is no library file, returns songs: the factory songs, which are
// also in `userFiles`. Otherwise the result is empty, and the loaded songs are found in the lists
// alone.
std::vector<std::shared_ptr<AnnotatedAudioFile>> AudioFileLibrary::loadFromDisk()
{
    const auto libraryFile = userMusicLibraryJSONFile();
    const auto contents = readMusicLibraryFile (libraryFile);

    if (contents.status == MusicLibraryFileContents::Status::missing)
    {
        auto factorySongs = factoryAudioFiles();
        {
            const juce::ScopedLock hold (lock);
            for (const auto& song : factorySongs)
            {
                song->parseTags();
                userFiles.push_back (song);
            }
        }
        saveToDisk();
        return factorySongs;
    }

    // Held until the method returns. `loadFromJSON` takes the same lock again, which works because
    // a JUCE critical section may be re-entered by the thread that holds it.
    const juce::ScopedLock hold (lock);

    // The library stays empty, and its next save would replace the file with nothing.
    if (contents.status == MusicLibraryFileContents::Status::damaged)
        keepCopyOfUnreadableFile (libraryFile);
    else
        loadFromJSON (contents.root);

    // Reading the lists may have marked songs as reported missing or given them new URLs. Without
    // this save, the file would still hold the old state at the next start.
    if (! filesThatCouldNotBeImported.empty() || ! relocatedUrls.empty())
        saveInBackground();

    notifyChange();

    for (const auto* list : { &userFiles, &removedFiles })
        for (const auto& song : *list)
            if (song->existsOnDisk())
                song->parseTags();

    for (const auto* list : { &userFiles, &removedFiles })
        for (const auto& song : *list)
            if (! song->isAnalysingStems() && song->stemsDirName().has_value())
                song->setStems (findStemsOf (*song));

    sortUnanalysed();

    // Songs in `removedFiles` are not queued here; the import queues one when it puts it back into
    // `userFiles`.
    for (const auto& song : userFiles)
        if (! song->hasBeenAnalysed())
            analysisPool.addMusical (song);

    return {};
}

void AudioFileLibrary::loadFromJSON (const juce::var& root)
{
    const juce::ScopedLock hold (lock);

    // A missing or non-array property gives a null pointer, and the list concerned then stays as
    // it was instead of being cleared.
    if (const auto* imported = root.getProperty ("imported", {}).getArray())
        readSongList (*imported, userFiles);

    if (const auto* removed = root.getProperty ("removed", {}).getArray())
        readSongList (*removed, removedFiles);
}

// Replaces the list, keeping the order of the records. A song whose file is missing stays in the
// list; it is only reported.
void AudioFileLibrary::readSongList (const juce::Array<juce::var>& records, IndexedSongList& list)
{
    list.clear();
    list.reserve (static_cast<size_t> (records.size()));

    for (const auto& record : records)
    {
        std::shared_ptr<AnnotatedAudioFile> song = AnnotatedAudioFile::fromHeavyJSON (record);

        if (! song->existsOnDisk())
        {
            bool relocated = false;
            // The song is handed over and may come back as another object, rebuilt for the new
            // location, so the result has to replace the old pointer.
            song = relocateThroughBookmark (record, std::move (song), relocated);

            // The flag limits the report to one per song: the first load that misses the file
            // lists it and sets the flag, and later loads that read the flag back stay quiet.
            if (! relocated && ! song->missingAlertSeen())
            {
                filesThatCouldNotBeImported.push_back (song->getLocalFile());
                song->setMissingAlertSeen (true);
            }
        }

        list.push_back (std::move (song));
    }
}

// `relocated` is set only after the new bookmark has been stored; every early return leaves it as
// the caller set it.
std::shared_ptr<AnnotatedAudioFile> AudioFileLibrary::relocateThroughBookmark (const juce::var& record, std::shared_ptr<AnnotatedAudioFile> song,
                                                                               bool& relocated)
{
    auto& bookmarks = audio::BookmarkStore::current();
    const auto oldUrl = song->getURL();
    const auto oldPath = song->getLocalFile().getFullPathName();

    const auto data = bookmarks.dataFor (oldPath);
    if (! data.has_value())
        return song;

    const auto resolved = bookmarks.resolve (*data);
    if (! resolved.has_value())
    {
        core::logError ("Could not resolve url from bookmark");
        return song;
    }

    // Resolving alone is not enough: only a bookmark reported as stale leads to a new location.
    if (! bookmarks.isStale (*data))
        return song;

    const juce::URL newUrl (juce::File (withoutPrivatePrefix (resolved->getFullPathName())));
    // The song is built again from its record with only "id" changed, so the rest of the record
    // carries over to the new location.
    song = AnnotatedAudioFile::fromHeavyJSON (recordAt (record, newUrl));

    if (! bookmarks.startAccessing (*resolved))
    {
        core::logError ("Could not access security-scoped resource");
        return song;
    }

    const auto newData = bookmarks.makeData (*resolved);
    // Access ends before the result is checked, so that the start above is matched on failure too.
    bookmarks.stopAccessing (*resolved);
    if (! newData.has_value())
        return song;

    // The old entry must go first: a stale bookmark can resolve to the same path, and removing
    // after storing would then delete the new data.
    bookmarks.remove (oldPath);
    bookmarks.store (song->getLocalFile().getFullPathName(), *newData);

    relocated = true;
    // A non-empty map also makes `loadFromDisk` save the library.
    relocatedUrls[oldUrl.toString (true)] = song->getURL().toString (true);
    song->refreshExistsOnDisk();
    return song;
}
} // namespace kelvo::musical
