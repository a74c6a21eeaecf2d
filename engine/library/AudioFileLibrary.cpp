#include "engine/library/AudioFileLibrary.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FormatManager.h"
#include "engine/core/DataFolders.h"
#include "engine/core/Log.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/library/SongSortOrders.h"

#include <algorithm>

namespace kelvo::musical
{
namespace
{
    using SongList = std::vector<std::shared_ptr<AnnotatedAudioFile>>;

    juce::Array<juce::var> heavyRecordsOf (const SongList& songs)
    {
        juce::Array<juce::var> records;
        records.ensureStorageAllocated (static_cast<int> (songs.size()));
        for (const auto& song : songs)
            if (song != nullptr)
                records.add (song->toHeavyJSON());
        return records;
    }

    /** Splits a list into the entries that stay, in front, and those taken out, at the back:
        the first entry to take out is swapped with the last one that stays, working inwards
        until the two searches meet. The entries that stay may change their order. Returns
        where the entries taken out begin. */
    template <typename TakeOut>
    SongList::iterator splitByExchange (SongList& list, TakeOut takeOut)
    {
        auto front = list.begin();
        auto back = list.end();

        for (;;)
        {
            while (front != back && ! takeOut (*front))
                ++front;
            if (front == back)
                return front;

            do
                --back;
            while (front != back && takeOut (*back));
            if (front == back)
                return front;

            std::iter_swap (front, back);
            ++front;
        }
    }

    bool isUnanalysedAndAborted (const AnnotatedAudioFile& song)
    {
        return song.annotationStatus() == AnnotationStatus::aborted && ! song.hasBeenAnalysed();
    }

    juce::File stemsFolder() { return userAssetsRootDirectory().getChildFile ("stems"); }

    /** Files the library made itself: copies made at import and stem files in the data
        folder. A record may name any file, and a user's own file is never deleted. */
    bool isFileTheLibraryMayDelete (const AnnotatedAudioFile& song)
    {
        if (! song.getURL().isLocalFile())
            return false;

        const auto file = song.getLocalFile();
        return AnnotatedAudioFile::isCopiedImportedFile (file) || (song.isStem() && file.isAChildOf (stemsFolder()));
    }
} // namespace

//==============================================================================
AudioFileLibrary::AudioFileLibrary (juce::AudioFormatManager& formats)
    : formatManager (formats), analysisPool (formats, *this)
{
    analysisPool.addListener (this);
}

AudioFileLibrary::AudioFileLibrary()
    : ownFormatManager (std::make_unique<audio::FormatManager>()),
      formatManager (*ownFormatManager),
      analysisPool (*ownFormatManager, *this)
{
    analysisPool.addListener (this);
}

AudioFileLibrary::~AudioFileLibrary()
{
    analysisPool.stopAllJobs();
    analysisPool.removeListener (this);

    if (isUpdatePending())
    {
        cancelPendingUpdate();
        saveToDisk();
    }
}

//==============================================================================
void AudioFileLibrary::notifyChange()
{
    listeners.call ([this] (Listener& listener) { listener.audioFileLibraryUpdated (*this); });
}

void AudioFileLibrary::saveLater()
{
    triggerAsyncUpdate();
}

void AudioFileLibrary::handleAsyncUpdate()
{
    saveToDisk();
}

juce::var AudioFileLibrary::toJSON() const
{
    auto* root = new juce::DynamicObject();
    juce::var result (root);
    root->setProperty ("formatVersion", 1);
    root->setProperty ("imported", heavyRecordsOf (userFiles));
    root->setProperty ("removed", heavyRecordsOf (removedFiles));
    return result;
}

void AudioFileLibrary::saveToDisk()
{
    const juce::ScopedLock hold (lock);
    writeMusicLibraryFile (userMusicLibraryJSONFile(), toJSON());
}

//==============================================================================
void AudioFileLibrary::analysisJobStarted()
{
    notifyChange();
}

void AudioFileLibrary::analysisJobUpdated()
{
    notifyChange();
}

void AudioFileLibrary::analysisJobEnded()
{
    if (! analysisPool.hasThreadPool() || analysisPool.isAbortAllPlanned() || analysisPool.getThreadPool()->getNumJobs() == 0)
    {
        cleanUnanalysedAbortedFiles();
        sortUnanalysed();
    }

    notifyChange();
    saveLater();
}

//==============================================================================
void AudioFileLibrary::queueToImport (const juce::File& file)
{
    const juce::ScopedLock hold (lock);
    filesQueuedToImport.push_back (file);
}

void AudioFileLibrary::cleanUnanalysedAbortedFiles()
{
    SongList takenOut;
    {
        const juce::ScopedLock hold (lock);
        const auto firstTakenOut = splitByExchange (userFiles, [] (const auto& song) { return song != nullptr && isUnanalysedAndAborted (*song); });
        takenOut.assign (firstTakenOut, userFiles.end());
        userFiles.erase (firstTakenOut, userFiles.end());
        removedFiles.insert (removedFiles.end(), takenOut.begin(), takenOut.end());
    }

    // Playlists are told without `lock`: a playlist that reads its file holds its own lock
    // while it looks songs up here, so holding `lock` now could wait for it forever.
    for (const auto& song : takenOut)
        song->removeFileFromAllPlaylists();

    takenOut.clear();

    const juce::ScopedLock hold (lock);
    purgeRemovedAndUnusedFiles();
}

void AudioFileLibrary::sortUnanalysed()
{
    const juce::ScopedLock hold (lock);
    std::stable_partition (userFiles.begin(), userFiles.end(), [] (const auto& song) { return song != nullptr && song->analysisFailed(); });
}

void AudioFileLibrary::purgeRemovedAndUnusedFiles()
{
    const juce::ScopedLock hold (lock);

    std::erase_if (relocatedUrls, [this] (const auto& entry) { return ! userRelocatedUrls.contains (entry.first); });
    if (removedFiles.empty())
        return;

    // The list's own share is the only one left of an unreferenced song.
    const auto firstUnreferenced = splitByExchange (removedFiles, [] (const auto& song) { return song.use_count() <= 1; });

    auto& bookmarks = audio::BookmarkStore::current();
    for (auto entry = firstUnreferenced; entry != removedFiles.end(); ++entry)
    {
        if (*entry == nullptr)
            continue;

        const auto& song = **entry;
        const auto file = song.getLocalFile();
        const auto path = file.getFullPathName();

        if (bookmarks.dataFor (path).has_value())
        {
            core::trace ("Removing bookmarked file from user defaults: " + path);
            bookmarks.remove (path);
        }

        if (isFileTheLibraryMayDelete (song) && ! file.deleteFile())
            core::logError ("Failed to delete file: " + path);
    }

    removedFiles.erase (firstUnreferenced, removedFiles.end());
    saveLater();
}

void AudioFileLibrary::removeUserFiles (const std::vector<const AnnotatedAudioFile*>& songs)
{
    const juce::ScopedLock hold (lock);

    const auto isGiven = [&songs] (const auto& entry) { return std::find (songs.begin(), songs.end(), entry.get()) != songs.end(); };
    for (const auto& entry : userFiles)
        if (isGiven (entry))
            removedFiles.push_back (entry);

    userFiles.erase (std::remove_if (userFiles.begin(), userFiles.end(), isGiven), userFiles.end());
}

//==============================================================================
std::shared_ptr<AnnotatedAudioFile> AudioFileLibrary::findAudioFileByUrl (const juce::URL& url, bool& foundInRemoved) const
{
    // Under `lock`: a stem separation appends to userFiles on a worker thread.
    const juce::ScopedLock hold (lock);

    const auto atUrl = [&url] (const auto& song) { return song != nullptr && song->getURL() == url; };

    if (const auto found = std::find_if (userFiles.begin(), userFiles.end(), atUrl); found != userFiles.end())
    {
        foundInRemoved = false;
        return *found;
    }

    if (const auto found = std::find_if (removedFiles.begin(), removedFiles.end(), atUrl); found != removedFiles.end())
    {
        foundInRemoved = true;
        return *found;
    }

    return nullptr;
}

std::vector<std::shared_ptr<AnnotatedAudioFile>> AudioFileLibrary::findStemsOf (const AnnotatedAudioFile& song) const
{
    const juce::ScopedLock hold (lock);

    SongList stems;
    stems.reserve (4);
    for (const auto* list : { &userFiles, &removedFiles })
        for (const auto& candidate : *list)
            if (candidate != nullptr && candidate->isStemOf (song))
                stems.push_back (candidate);
    return stems;
}

std::shared_ptr<AnnotatedAudioFile> AudioFileLibrary::findShared (const AnnotatedAudioFile* song) const
{
    if (song == nullptr)
        return nullptr;

    const juce::ScopedLock hold (lock);
    for (const auto* list : { &userFiles, &removedFiles })
        for (const auto& entry : *list)
            if (entry.get() == song)
                return entry;
    return nullptr;
}

std::shared_ptr<AnnotatedAudioFile> AudioFileLibrary::userFileAt (int index) const
{
    const juce::ScopedLock hold (lock);
    if (index < 0 || static_cast<size_t> (index) >= userFiles.size())
        return nullptr;
    return userFiles[static_cast<size_t> (index)];
}

juce::String AudioFileLibrary::relocatedUrlFor (const juce::String& oldUrlText) const
{
    const juce::ScopedLock hold (lock);
    const auto found = relocatedUrls.find (oldUrlText);
    return found != relocatedUrls.end() ? found->second : juce::String();
}

void AudioFileLibrary::recordRelocation (const juce::String& oldUrlText, const juce::String& newUrlText)
{
    const juce::ScopedLock hold (lock);
    relocatedUrls[oldUrlText] = newUrlText;
    userRelocatedUrls.insert (oldUrlText);
}

void AudioFileLibrary::clearRelocations()
{
    const juce::ScopedLock hold (lock);
    relocatedUrls.clear();
    userRelocatedUrls.clear();
}

//==============================================================================
void AudioFileLibrary::sortByTitle (SongList& files, bool descending) { sortSongs (files, SongSortColumn::title, descending); }
void AudioFileLibrary::sortByArtist (SongList& files, bool descending) { sortSongs (files, SongSortColumn::artist, descending); }
void AudioFileLibrary::sortByDuration (SongList& files, bool descending) { sortSongs (files, SongSortColumn::duration, descending); }
void AudioFileLibrary::sortByTempo (SongList& files, bool descending) { sortSongs (files, SongSortColumn::tempo, descending); }
void AudioFileLibrary::sortByKey (SongList& files, bool descending) { sortSongs (files, SongSortColumn::key, descending); }

void AudioFileLibrary::sort (int column, bool descending)
{
    const auto sortColumn = songSortColumnFromNumber (column);
    if (! sortColumn.has_value())
        return;

    {
        const juce::ScopedLock hold (lock);
        sortSongs (userFiles, *sortColumn, descending);
    }
    notifyChange();
}
} // namespace kelvo::musical
