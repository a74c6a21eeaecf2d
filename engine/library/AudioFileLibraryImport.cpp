// Import of the queued files into the library.
#include "engine/audio/BookmarkStore.h"
#include "engine/core/Log.h"
#include "engine/library/AudioFileLibrary.h"

#include <algorithm>

namespace kelvo::musical
{
namespace
{
    // Both limits are in seconds and compared strictly: a song of exactly 900.0 s is still
    // accepted, and one of exactly 30.0 s is not marked as a sample.
    constexpr double longestAcceptedSeconds = 900.0;
    constexpr double shortestNonSampleSeconds = 30.0;

    // The tagged length wins when it is above 0; a length of 0 counts as unknown and falls back to
    // the remembered duration. An empty result does not reject the file: the import takes it in
    // and marks it as a sample.
    std::optional<double> playLengthOf (const AnnotatedAudioFile& song)
    {
        if (const auto tagged = song.lengthSecs().count(); tagged > 0.0)
            return tagged;
        if (const auto remembered = song.lastDuration())
            return remembered->count();
        return std::nullopt;
    }
} // namespace

// Returns the size of `userFiles` before the import. Entries are only appended here, so those from
// that index on are the ones this call added, songs restored from `removedFiles` included.
int AudioFileLibrary::beginImportingQueuedFiles (bool notifyListeners, bool createBookmarks)
{
    core::trace ("Begin importing...");
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    auto& bookmarks = audio::BookmarkStore::current();

    int sizeBefore = 0;
    {
        const juce::ScopedLock hold (lock);
        sizeBefore = static_cast<int> (userFiles.size());

        // Taken out under `lock`, so that a file queued meanwhile waits for the next import
        // instead of being dropped unseen.
        std::vector<juce::File> queue;
        queue.swap (filesQueuedToImport);

        for (const auto& file : queue)
        {
            const auto path = file.getFullPathName();

            // A folder is no song: it would be listed as one that is missing.
            if (path.isEmpty() || ! file.existsAsFile())
            {
                core::trace ("File queued to be imported does not exist on disk: " + path);
                filesThatCouldNotBeImported.push_back (file);
                continue;
            }

            // The order of the conditions matters: a bookmark is created only when the store holds
            // none for this path. If that fails, the file is reported and not imported.
            if (createBookmarks && ! bookmarks.dataFor (path).has_value() && ! audio::File::createAndStoreBookmark (file))
            {
                filesThatCouldNotBeImported.push_back (file);
                continue;
            }

            const juce::URL url (file);
            bool foundInRemoved = false;
            if (auto known = findAudioFileByUrl (url, foundInRemoved))
            {
                if (foundInRemoved)
                {
                    core::trace ("File queued already in music library (removed but still used): " + path);
                    // The existing object goes back into the list instead of a new one, so
                    // whatever still holds it keeps sharing the same song.
                    userFiles.push_back (known);
                    analysisPool.addMusical (known);
                    // Found by pointer, so `known` must stay intact until here; it is moved from
                    // only after this block.
                    removedFiles.erase (std::find (removedFiles.begin(), removedFiles.end(), known));
                }
                else
                {
                    core::trace ("File queued already in music library (user): " + path);
                }

                alreadyImportedFiles.push_back (std::move (known));
                continue;
            }

            auto song = std::make_shared<AnnotatedAudioFile> (url);
            song->parseTags();
            const auto length = playLengthOf (*song);

            // An unknown length passes this check. For a refused file the bookmark goes too,
            // whether it was made a few lines above or was there before.
            if (length.has_value() && *length > longestAcceptedSeconds)
            {
                filesThatCouldNotBeImported.push_back (file);
                if (bookmarks.dataFor (path).has_value())
                {
                    core::trace ("Removing bookmarked file from user defaults: " + path);
                    bookmarks.remove (path);
                }
                continue;
            }

            if (! length.has_value() || *length < shortestNonSampleSeconds)
                song->setIsSample (true);

            userFiles.push_back (song);
            analysisPool.addMusical (std::move (song));
        }
    }

    // The scope of `lock` has ended, so this method holds it neither while saving is requested nor
    // while listeners run.
    saveLater();
    core::trace ("Finished importing: " + juce::String ((juce::Time::getMillisecondCounterHiRes() - startMs) * 0.001) + " seconds!");

    if (notifyListeners)
        notifyChange();

    return sizeBefore;
}
} // namespace kelvo::musical
