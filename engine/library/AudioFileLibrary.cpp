/*
 * Keeps the song lists, their lookup index and the saving of both to the library file. Lookups go
 * through hash indexes that hold plain pointers and no positions, so reordering a list leaves its
 * index valid while adding, dropping or moving a song must refile it. A save copies the songs'
 * state under `lock`, gives the copy a sequence number and turns it into JSON after the lock is
 * released, on the calling thread or on the writer's own. Songs leave in two steps: they first
 * move from userFiles to removedFiles, and a purge later drops those whose use count shows no
 * other holder. The end of an analysis job drives that clean-up, then the notification and the
 * next save.
 */
#include "engine/library/AudioFileLibrary.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FormatManager.h"
#include "engine/core/DataFolders.h"
#include "engine/core/Log.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/library/SongSortOrders.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

namespace kelvo::musical
{
namespace
{
    using SongList = std::vector<std::shared_ptr<AnnotatedAudioFile>>;

    /** A song as the library file stores it, taken at one moment. */
    struct SavedSong
    {
        juce::String identifier;
        AnnotatedAudioFile::Snapshot state;
    };

    /** Both lists as one save writes them, and where. */
    struct SavedLists
    {
        juce::File target;
        // Real numbers start at 1, so a snapshot left at 0 would be skipped by Writer::write.
        uint64_t sequence = 0;
        std::vector<SavedSong> imported, removed;
    };

    /** Copies of the songs' stored state: a few allocations per song, so that the message
        thread's share of a save stays small at any size. Call with the library's `lock` held. */
    std::vector<SavedSong> savedSongsOf (const IndexedSongList& list)
    {
        std::vector<SavedSong> saved;
        saved.reserve (list.size());
        for (const auto& song : list)
        {
            // Empty entries are left out, so the result can be shorter than the list.
            if (song == nullptr)
                continue;

            auto state = song->snapshot();
            // The record names no stem, and a share held here would keep a removed stem from its purge.
            state.stems.clear();
            // identifierOf reuses the identifier the song was filed under, which spares deriving
            // it from the URL for every song on every save.
            saved.push_back ({ list.identifierOf (*song, song->getURL()), std::move (state) });
        }
        return saved;
    }

    juce::Array<juce::var> heavyRecordsOf (const std::vector<SavedSong>& songs)
    {
        // Works on snapshots alone, so it needs no lock and can run on the writer thread while the
        // songs themselves change.
        juce::Array<juce::var> records;
        records.ensureStorageAllocated (static_cast<int> (songs.size()));
        for (const auto& song : songs)
            records.add (AnnotatedAudioFile::toHeavyJSON (song.identifier, song.state));
        return records;
    }

    juce::var jsonOf (const SavedLists& lists)
    {
        // The var takes the new object over at once through its reference count, so the raw
        // pointer never has to be deleted here.
        auto* root = new juce::DynamicObject();
        juce::var result (root);
        root->setProperty ("formatVersion", 1);
        root->setProperty ("imported", heavyRecordsOf (lists.imported));
        root->setProperty ("removed", heavyRecordsOf (lists.removed));
        return result;
    }

    /** Splits a list into the entries that stay, in front, and those taken out, at the back:
        the first entry to take out is swapped with the last one that stays, working inwards
        until the two searches meet. The entries that stay may change their order. Returns
        where the entries taken out begin. */
    template <typename TakeOut>
    SongList::iterator splitByExchange (SongList& list, TakeOut takeOut)
    {
        // Throughout, entries before `front` stay and entries from `back` on are taken out. With X
        // and Y to take out, [a, X, b, Y, c] swaps X and c to give [a, c, b, Y, X]; `front` then
        // stops at Y, `back` steps down to meet it, and index 3 is returned.
        auto front = list.begin();
        auto back = list.end();

        for (;;)
        {
            while (front != back && ! takeOut (*front))
                ++front;
            if (front == back)
                return front;

            // Steps before it tests, because `back` is either the end of the list or an entry
            // already known to be taken out.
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
        // A song that was analysed earlier and whose later analysis was aborted still has its
        // results, so it does not count.
        return song.annotationStatus() == AnnotationStatus::aborted && ! song.hasBeenAnalysed();
    }

    juce::File stemsFolder() { return userAssetsRootDirectory().getChildFile ("stems"); }

    /** Files the library made itself: copies made at import and stem files in the data
        folder. A record may name any file, and a user's own file is never deleted. */
    bool isFileTheLibraryMayDelete (const AnnotatedAudioFile& song)
    {
        if (! song.getURL().isLocalFile())
            return false;

        // Being marked as a stem is not enough: the file must also lie below the stems folder,
        // since a stem's record could name a file elsewhere.
        const auto file = song.getLocalFile();
        return AnnotatedAudioFile::isCopiedImportedFile (file) || (song.isStem() && file.isAChildOf (stemsFolder()));
    }
} // namespace

//==============================================================================
IndexedSongList::IndexedSongList (std::vector<Song> initial)
    : songs (std::move (initial))
{
    rebuildIndex();
}

IndexedSongList& IndexedSongList::operator= (std::vector<Song> replacement)
{
    // The parameter is this list's own copy and can be moved from; the index is rebuilt only after
    // the new songs are in place, because it is made from them.
    songs = std::move (replacement);
    rebuildIndex();
    return *this;
}

IndexedSongList::IndexedSongList (const IndexedSongList& other)
    : songs (other.songs)
{
    rebuildIndex();
}

IndexedSongList& IndexedSongList::operator= (const IndexedSongList& other)
{
    // Assigning the other list's vector picks the overload above, which builds fresh filings
    // instead of copying pointers into the other list's map.
    if (this != &other)
        *this = other.songs;
    return *this;
}

void IndexedSongList::push_back (Song song)
{
    songs.push_back (std::move (song));
    add (songs.back().get());
}

IndexedSongList::const_iterator IndexedSongList::erase (const_iterator position)
{
    // The index goes first: once the vector entry is erased, `position` can no longer be read and
    // the song may be gone.
    remove (position->get());
    return songs.erase (position);
}

IndexedSongList::const_iterator IndexedSongList::erase (const_iterator first, const_iterator last)
{
    // Called once per entry rather than once per song, so that a song listed several times has its
    // count lowered by exactly the entries that go.
    for (auto entry = first; entry != last; ++entry)
        remove (entry->get());
    return songs.erase (first, last);
}

void IndexedSongList::pop_back()
{
    // The list must not be empty.
    remove (songs.back().get());
    songs.pop_back();
}

void IndexedSongList::clear()
{
    songs.clear();
    rebuildIndex();
}

void IndexedSongList::replace (const_iterator position, Song song)
{
    // An index is used because a const_iterator gives no write access to the entry. `position`
    // must name an existing entry, not the end.
    const auto index = static_cast<size_t> (position - songs.cbegin());
    // The old song is taken out of the index before the assignment, which may release the last
    // share of it.
    remove (songs[index].get());
    songs[index] = std::move (song);
    add (songs[index].get());
}

void IndexedSongList::reindex (const AnnotatedAudioFile& song)
{
    const auto found = filings.find (&song);
    if (found == filings.end())
        return;

    // This order matters: unfile finds the old index entries by the texts kept in the filing, and
    // file overwrites those texts. The entry count is untouched, since the list itself has not
    // changed.
    unfile (found->second);
    file (found->second);
}

void IndexedSongList::add (AnnotatedAudioFile* song)
{
    // Empty entries may stand in the list but never get a filing, so remove finds nothing for them
    // either.
    if (song == nullptr)
        return;

    // A song listed twice is filed once and stays filed until its last entry goes.
    auto& filing = filings[song];
    // A new filing starts at 0: the first entry passes this test and leaves 1, a second one sees
    // 1, returns and leaves 2. remove then counts 2 to 1 and returns, and only the step from 1 to
    // 0 takes the song out of the index.
    if (filing.entries++ > 0)
        return;

    filing.song = song;
    file (filing);
}

void IndexedSongList::remove (const AnnotatedAudioFile* song)
{
    const auto found = filings.find (song);
    if (found == filings.end() || --found->second.entries > 0)
        return;

    // The text indexes point at the filing, so they must let go of it before the map destroys it.
    unfile (found->second);
    filings.erase (found);
}

void IndexedSongList::file (Filing& filing)
{
    // The texts are stored in the filing so that unfile can find the same keys later, even when
    // the song's URL has changed in the meantime.
    const auto url = filing.song->getURL();
    filing.urlText = url.toString (true);
    filing.identifier = AnnotatedAudioFile::identifierFromURL (url);
    byUrl.emplace (filing.urlText, &filing);
    byIdentifier.emplace (filing.identifier, &filing);
}

void IndexedSongList::unfile (const Filing& filing)
{
    // Several songs can share a key, so the entry is picked by its filing's address; erasing by
    // key would also unfile the others. The lambda returns right after the erase because the
    // iterator is then invalid.
    const auto eraseFrom = [&filing] (TextIndex& index, const juce::String& key) {
        const auto [first, last] = index.equal_range (key);
        for (auto entry = first; entry != last; ++entry)
            if (entry->second == &filing)
                return static_cast<void> (index.erase (entry));
    };

    eraseFrom (byUrl, filing.urlText);
    eraseFrom (byIdentifier, filing.identifier);
}

void IndexedSongList::rebuildIndex()
{
    filings.clear();
    byUrl.clear();
    byIdentifier.clear();
    // Room is made up front so that filing a long list does not rehash the maps again and again.
    filings.reserve (songs.size());
    byUrl.reserve (songs.size());
    byIdentifier.reserve (songs.size());

    for (const auto& song : songs)
        add (song.get());
}

size_t IndexedSongList::TextHash::operator() (const juce::String& text) const noexcept
{
    // Must agree with TextEqual: both look at the bytes up to the terminating zero, so equal texts
    // get equal hashes.
    const auto* bytes = text.toRawUTF8();
    return std::hash<std::string_view>() (std::string_view (bytes, std::strlen (bytes)));
}

bool IndexedSongList::TextEqual::operator() (const juce::String& a, const juce::String& b) const noexcept
{
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) == 0;
}

IndexedSongList::Song IndexedSongList::shareOf (AnnotatedAudioFile* song) const
{
    // Gives a real share without searching the list. The song is alive here because a filed song
    // still has an entry in the list that holds it.
    if (auto shared = song->weak_from_this().lock())
        return shared;

    // A song shared without its own weak reference (an aliasing pointer): the list's entry.
    const auto entry = std::find_if (songs.begin(), songs.end(), [song] (const auto& candidate) { return candidate.get() == song; });
    return entry != songs.end() ? *entry : nullptr;
}

IndexedSongList::Song IndexedSongList::firstFiledUnder (const TextIndex& index, const juce::String& key) const
{
    // A song counts only while its URL is still the one it was filed with: one whose URL
    // changed without reindex is not found under its old URL or identifier.
    const auto stillFiledRight = [] (const Filing& filing) { return TextEqual() (filing.song->getURL().toString (true), filing.urlText); };

    // With one match the answer needs no scan of the list. `match` ends up as the last hit seen,
    // which is why it is used only while the count is at most one: the order inside a hash bucket
    // says nothing about the order of the list.
    const Filing* match = nullptr;
    int numberOfMatches = 0;

    const auto [first, last] = index.equal_range (key);
    for (auto entry = first; entry != last; ++entry)
        if (stillFiledRight (*entry->second))
        {
            match = entry->second;
            ++numberOfMatches;
        }

    if (numberOfMatches <= 1)
        return match != nullptr ? shareOf (match->song) : nullptr;

    // Several songs under one key: the first in the list's order, as a scan would find it.
    for (const auto& song : songs)
        for (auto entry = first; entry != last; ++entry)
            if (song.get() == entry->second->song && stillFiledRight (*entry->second))
                return song;
    return nullptr;
}

IndexedSongList::Song IndexedSongList::findByUrl (const juce::URL& url) const
{
    // The text must be made just as file() makes it, parameters included, or the keys would not
    // meet.
    return firstFiledUnder (byUrl, url.toString (true));
}

IndexedSongList::Song IndexedSongList::findByIdentifier (const juce::String& identifier) const
{
    return firstFiledUnder (byIdentifier, identifier);
}

IndexedSongList::Song IndexedSongList::findByAddress (const AnnotatedAudioFile* song) const
{
    // The pointer serves only as a key and is not dereferenced, and null is simply not found.
    const auto found = filings.find (song);
    return found != filings.end() ? shareOf (found->second.song) : nullptr;
}

juce::String IndexedSongList::identifierOf (const AnnotatedAudioFile& song, const juce::URL& url) const
{
    // The stored identifier is valid only for the URL it was made from, so the texts are compared
    // first; a song not in this list, or moved without reindex, gets its identifier worked out
    // anew.
    if (const auto found = filings.find (&song); found != filings.end() && TextEqual() (found->second.urlText, url.toString (true)))
        return found->second.identifier;
    return AnnotatedAudioFile::identifierFromURL (url);
}

//==============================================================================
/** Writes snapshots of the library, on the calling thread (writeNow) or on a thread of its own
    (writeLater), which starts with the first snapshot handed to it and ends when the writer
    goes, after writing what it still holds. One write at a time, and a snapshot older than the
    last one written is skipped, so that the file never steps back. */
class AudioFileLibrary::Writer
{
public:
    Writer() = default;

    ~Writer()
    {
        {
            const std::scoped_lock hold (queueMutex);
            // Set under the mutex so that the thread cannot check its wait condition, miss the
            // change and then sleep through the wake-up.
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    Writer (const Writer&) = delete;
    Writer& operator= (const Writer&) = delete;

    /** Numbers the snapshots in the order they are taken: call it under the library's `lock`. */
    uint64_t nextSequence() noexcept { return ++lastSequence; }

    void writeNow (const SavedLists& lists)
    {
        // Held over both the sequence check and the file write. If snapshot 5 still waits for the
        // writer thread while an explicit save writes 6, the thread later finds 5 <= 6 and leaves
        // the newer file alone.
        const std::scoped_lock hold (writeMutex);
        write (lists);
    }

    void writeLater (SavedLists lists)
    {
        {
            const std::scoped_lock hold (queueMutex);
            pending = std::make_unique<SavedLists> (std::move (lists));
            // Checked under queueMutex, so two callers cannot both start a thread. The new thread
            // waits for the mutex in run() and finds `pending` already filled.
            if (! thread.joinable())
                thread = std::thread ([this] { run(); });
        }
        wake.notify_all();
    }

    void waitUntilIdle()
    {
        std::unique_lock hold (queueMutex);
        // Both conditions are needed: a snapshot being written has already left `pending`, and
        // only `writing` shows that it is not on disk yet. With no thread started both hold, and
        // the call returns at once.
        idle.wait (hold, [this] { return pending == nullptr && ! writing; });
    }

private:
    void run()
    {
        std::unique_lock hold (queueMutex);
        for (;;)
        {
            wake.wait (hold, [this] { return pending != nullptr || stopping; });
            // Tests `pending`, not `stopping`, so a snapshot still held at shutdown is written
            // before the thread ends.
            if (pending == nullptr)
                return;

            // Taking the snapshot and setting `writing` happen under one hold of the mutex, so
            // waitUntilIdle never sees a moment that only looks idle.
            auto lists = std::move (pending);
            writing = true;
            // The mutex is free during the JSON work and the disk write, so writeLater does not
            // make its caller wait for the disk.
            hold.unlock();

            writeNow (*lists);
            // Frees the copied songs before the mutex is taken again, which keeps the hold short.
            lists.reset();

            hold.lock();
            writing = false;
            idle.notify_all();
        }
    }

    // Under writeMutex.
    void write (const SavedLists& lists)
    {
        // The first number handed out is 1 and lastWritten starts at 0, so the first snapshot
        // always passes.
        if (lists.sequence <= lastWritten)
            return;
        // Recorded whether or not the write succeeds: a failed snapshot is not tried again, and
        // the next save, with a higher number, brings the lists to disk.
        lastWritten = lists.sequence;
        writeMusicLibraryFile (lists.target, jsonOf (lists));
    }

    std::atomic<uint64_t> lastSequence { 0 };

    std::mutex writeMutex; // one write at a time; guards lastWritten
    uint64_t lastWritten = 0;

    std::mutex queueMutex; // guards the members below
    std::condition_variable wake, idle;
    std::unique_ptr<SavedLists> pending;
    bool writing = false;
    bool stopping = false;
    std::thread thread;
};

//==============================================================================
AudioFileLibrary::AudioFileLibrary (juce::AudioFormatManager& formats)
    : formatManager (formats), writer (std::make_unique<Writer>()), analysisPool (formats, *this)
{
    analysisPool.addListener (this);
}

// Works because ownFormatManager is declared before formatManager in the class and so is already
// built when the reference is bound to it.
AudioFileLibrary::AudioFileLibrary()
    : ownFormatManager (std::make_unique<audio::FormatManager>()),
      formatManager (*ownFormatManager),
      writer (std::make_unique<Writer>()),
      analysisPool (*ownFormatManager, *this)
{
    analysisPool.addListener (this);
}

AudioFileLibrary::~AudioFileLibrary()
{
    // Stopped before the pending save is looked at, so that the lists are no longer changed by
    // jobs when the last snapshot is taken.
    analysisPool.stopAllJobs();
    analysisPool.removeListener (this);

    if (isUpdatePending())
    {
        // The message thread will not get to this update in time, so it is cancelled and its save
        // is made here directly; left pending, it would be aimed at a library that is being
        // destroyed.
        cancelPendingUpdate();
        saveToDisk();
    }

    // Joins the writer thread. A background snapshot older than the save just made is skipped by
    // its sequence number.
    writer.reset();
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
    saveInBackground();
}

juce::var AudioFileLibrary::toJSON() const
{
    // Target and sequence stay at their defaults, because jsonOf reads only the two song lists.
    SavedLists lists;
    lists.imported = savedSongsOf (userFiles);
    lists.removed = savedSongsOf (removedFiles);
    return jsonOf (lists);
}

namespace
{
    // The writer's type is deduced because AudioFileLibrary::Writer is private and a free function
    // cannot name it.
    template <typename Writer>
    SavedLists snapshotForSave (const juce::CriticalSection& lock, const IndexedSongList& userFiles, const IndexedSongList& removedFiles,
                                Writer& writer)
    {
        SavedLists lists;
        lists.target = userMusicLibraryJSONFile();

        const juce::ScopedLock hold (lock);
        // The number is drawn under the same hold of `lock` as the copies, so a higher number
        // always means a later state of the lists. The lock goes when this function returns,
        // before any JSON is built.
        lists.sequence = writer.nextSequence();
        lists.imported = savedSongsOf (userFiles);
        lists.removed = savedSongsOf (removedFiles);
        return lists;
    }
} // namespace

void AudioFileLibrary::saveToDisk()
{
    writer->writeNow (snapshotForSave (lock, userFiles, removedFiles, *writer));
}

void AudioFileLibrary::saveInBackground()
{
    writer->writeLater (snapshotForSave (lock, userFiles, removedFiles, *writer));
}

void AudioFileLibrary::waitForBackgroundSave()
{
    writer->waitUntilIdle();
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
    // While other jobs remain, cleaning and sorting are put off until the last one ends.
    // hasThreadPool comes first because the last test uses the pool.
    if (! analysisPool.hasThreadPool() || analysisPool.isAbortAllPlanned() || analysisPool.getThreadPool()->getNumJobs() == 0)
    {
        cleanUnanalysedAbortedFiles();
        sortUnanalysed();
    }

    // Told after the clean-up and the sort, so that listeners see the lists in their settled
    // order.
    notifyChange();
    saveLater();
}

//==============================================================================
void AudioFileLibrary::queueToImport (const juce::File& file)
{
    const juce::ScopedLock hold (lock);
    // Only noted here: whether the file exists or is already known is not checked at this point.
    filesQueuedToImport.push_back (file);
}

void AudioFileLibrary::cleanUnanalysedAbortedFiles()
{
    SongList takenOut;
    {
        const juce::ScopedLock hold (lock);
        // Kept as an index because reorder works on the bare vector, while the erase below needs
        // the list's own const iterators.
        size_t firstTakenOut = 0;
        userFiles.reorder ([&firstTakenOut] (SongList& songs) {
            firstTakenOut = static_cast<size_t> (
                splitByExchange (songs, [] (const auto& song) { return song != nullptr && isUnanalysedAndAborted (*song); }) - songs.begin());
        });
        const auto firstEntryTakenOut = userFiles.begin() + static_cast<std::ptrdiff_t> (firstTakenOut);
        takenOut.assign (firstEntryTakenOut, userFiles.end());
        userFiles.erase (firstEntryTakenOut, userFiles.end());
        // Put into removedFiles under the same hold of `lock`, so no other thread finds the songs
        // in neither list.
        removedFiles.insert (removedFiles.end(), takenOut.begin(), takenOut.end());
    }

    // Playlists are told without `lock`: a playlist that reads its file holds its own lock
    // while it looks songs up here, so holding `lock` now could wait for it forever.
    for (const auto& song : takenOut)
        song->removeFileFromAllPlaylists();

    // These local shares must go before the purge. A song held only by removedFiles then counts 1
    // and is purged, while with this vector still holding it the count would be 2 and it would
    // stay.
    takenOut.clear();

    const juce::ScopedLock hold (lock);
    purgeRemovedAndUnusedFiles();
}

void AudioFileLibrary::sortUnanalysed()
{
    const juce::ScopedLock hold (lock);
    userFiles.reorder ([] (SongList& songs) {
        // With F marking failed songs, [a, F1, b, F2] becomes [F1, F2, a, b]. Empty entries count
        // as not failed.
        std::stable_partition (songs.begin(), songs.end(), [] (const auto& song) { return song != nullptr && song->analysisFailed(); });
    });
}

void AudioFileLibrary::purgeRemovedAndUnusedFiles()
{
    const juce::ScopedLock hold (lock);

    // Done before the early return, so stale relocations go even when there is no removed song.
    std::erase_if (relocatedUrls, [this] (const auto& entry) { return ! userRelocatedUrls.contains (entry.first); });
    if (removedFiles.empty())
        return;

    // The list's own share is the only one left of an unreferenced song.
    size_t firstUnreferencedIndex = 0;
    // Depends on the index holding no shares. The lambda takes each entry by reference, since a
    // copy would itself raise the count to 2. Empty entries count 0 and are taken out too, hence
    // the null check in the loop below.
    removedFiles.reorder ([&firstUnreferencedIndex] (SongList& songs) {
        firstUnreferencedIndex = static_cast<size_t> (splitByExchange (songs, [] (const auto& song) { return song.use_count() <= 1; }) - songs.begin());
    });
    const auto firstUnreferenced = removedFiles.begin() + static_cast<std::ptrdiff_t> (firstUnreferencedIndex);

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

        // A file that cannot be deleted is only logged; its song still leaves the list.
        if (isFileTheLibraryMayDelete (song) && ! file.deleteFile())
            core::logError ("Failed to delete file: " + path);
    }

    // Erased after the loop because this may destroy the songs, whose paths and kind the loop
    // still reads.
    removedFiles.erase (firstUnreferenced, removedFiles.end());
    saveLater();
}

void AudioFileLibrary::removeUserFiles (const std::vector<const AnnotatedAudioFile*>& songs)
{
    const juce::ScopedLock hold (lock);

    const auto isGiven = [&songs] (const auto& entry) { return std::find (songs.begin(), songs.end(), entry.get()) != songs.end(); };
    // Songs are added to removedFiles before they leave userFiles, so each keeps a holder
    // throughout. A song listed twice gives two removed entries.
    for (const auto& entry : userFiles)
        if (isGiven (entry))
            removedFiles.push_back (entry);

    userFiles.eraseIf (isGiven);
}

//==============================================================================
std::shared_ptr<AnnotatedAudioFile> AudioFileLibrary::findAudioFileByUrl (const juce::URL& url, bool& foundInRemoved) const
{
    // Under `lock`: a stem separation appends to userFiles on a worker thread.
    const juce::ScopedLock hold (lock);

    // userFiles is asked first, so a song in use wins over a removed one at the same URL.
    if (auto found = userFiles.findByUrl (url))
    {
        foundInRemoved = false;
        return found;
    }

    if (auto found = removedFiles.findByUrl (url))
    {
        foundInRemoved = true;
        return found;
    }

    return nullptr;
}

std::shared_ptr<AnnotatedAudioFile> AudioFileLibrary::findAudioFileByIdentifier (const juce::String& identifier, bool& foundInRemoved) const
{
    const juce::ScopedLock hold (lock);

    if (auto found = userFiles.findByIdentifier (identifier))
    {
        foundInRemoved = false;
        return found;
    }

    if (auto found = removedFiles.findByIdentifier (identifier))
    {
        foundInRemoved = true;
        return found;
    }

    return nullptr;
}

std::vector<std::shared_ptr<AnnotatedAudioFile>> AudioFileLibrary::findStemsOf (const AnnotatedAudioFile& song) const
{
    const juce::ScopedLock hold (lock);

    SongList stems;
    stems.reserve (4);
    // The index knows nothing of stems, so this scans both lists in full and its cost grows with
    // the library.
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
    if (auto found = userFiles.findByAddress (song))
        return found;
    return removedFiles.findByAddress (song);
}

void AudioFileLibrary::setSongURL (AnnotatedAudioFile& song, const juce::URL& newUrl)
{
    // One hold covers the URL change and both refilings; in between, the song could be found under
    // neither its old URL nor its new one. The list that does not hold the song ignores the call.
    const juce::ScopedLock hold (lock);
    song.setURL (newUrl);
    userFiles.reindex (song);
    removedFiles.reindex (song);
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
    // Looks up one step only: with A moved to B and B to C as two entries, asking for A gives B.
    const auto found = relocatedUrls.find (oldUrlText);
    return found != relocatedUrls.end() ? found->second : juce::String();
}

void AudioFileLibrary::recordRelocation (const juce::String& oldUrlText, const juce::String& newUrlText)
{
    const juce::ScopedLock hold (lock);
    relocatedUrls[oldUrlText] = newUrlText;
    // The key is what makes a purge keep the entry; without it, the next purge would drop the
    // relocation.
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
    // An unknown column number ends here, before the lock and the notification.
    const auto sortColumn = songSortColumnFromNumber (column);
    if (! sortColumn.has_value())
        return;

    {
        const juce::ScopedLock hold (lock);
        userFiles.reorder ([&] (SongList& songs) { sortSongs (songs, *sortColumn, descending); });
    }
    // Called after the lock is released, so that listeners do not run while this method holds it.
    notifyChange();
}
} // namespace kelvo::musical
