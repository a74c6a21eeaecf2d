/*
 * Keeps an ordered list of shared songs under a name and stores it as a JSON file. One re-entrant
 * lock guards the list, the name and the file path, so saveToFile can run while its caller already
 * holds it. Edits such as add, remove, reorderSongs and changeName ask for a later save and tell
 * the listeners; the pending update arrives in handleAsyncUpdate, which writes the file.
 * readFromFile goes the other way and replaces stored entries with the library's own song objects
 * where it finds them.
 */
#include "engine/library/Playlist.h"

#include "engine/core/JsonReader.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/PlaylistFile.h"
#include "engine/library/SongSortOrders.h"
#include "engine/library/UnreadableFileCopy.h"

#include <algorithm>

namespace kelvo::mix
{
namespace
{
    using SongList = std::vector<std::shared_ptr<musical::AnnotatedAudioFile>>;

    // Compares addresses, so two objects made for the same audio file count as different songs.
    bool holdsSong (const SongList& list, const musical::AnnotatedAudioFile* song)
    {
        return std::any_of (list.begin(), list.end(), [song] (const auto& entry) { return entry.get() == song; });
    }

    bool contains (const std::vector<const musical::AnnotatedAudioFile*>& list, const musical::AnnotatedAudioFile* song)
    {
        return std::find (list.begin(), list.end(), song) != list.end();
    }

    /** The shape the writer gives a playlist file: an object whose "name", when there, is a
        text and whose "items", when there, is an array of objects, each naming its song by a
        text "id". A file of another shape would load as less than it holds (an "items" object
        as no songs at all), and the next save would write that less over it. */
    bool hasPlaylistShape (const juce::var& root)
    {
        // (An array counts as an object to juce::var.)
        if (root.getDynamicObject() == nullptr)
            return false;
        // A missing property comes back as a void var and passes; a number or an object under
        // "name" fails.
        if (const auto& name = root.getProperty ("name", {}); ! name.isVoid() && ! name.isString())
            return false;
        const auto& items = root.getProperty ("items", {});
        if (items.isVoid())
            return true;
        if (! items.isArray())
            return false;
        // One bad entry makes the whole file count as unreadable, so readFromFile does not load
        // the good ones either.
        for (const auto& item : *items.getArray())
            if (item.getDynamicObject() == nullptr || ! item.getProperty ("id", {}).isString())
                return false;
        return true;
    }

    // Imports a single song while a playlist is being loaded: the value the import returns is the
    // index at which the library is then asked for the song. On a null result readFromFile keeps
    // the stored entry instead.
    std::shared_ptr<musical::AnnotatedAudioFile> importNow (musical::AudioFileLibrary& library,
                                                          const musical::AnnotatedAudioFile& stored)
    {
        library.queueToImport (stored.getLocalFile());
        return library.userFileAt (library.beginImportingQueuedFiles (false, false));
    }
} // namespace

Playlist::Playlist() : Playlist ("Empty Playlist")
{
}

Playlist::Playlist (const juce::String& playlistName) : name (playlistName)
{
}

Playlist::~Playlist()
{
    // A change still waiting for its asynchronous save would be lost with the object, so it is
    // written here. Cancelling first leaves no update pending when the base class is destroyed.
    if (isUpdatePending())
    {
        cancelPendingUpdate();
        saveToFile (false);
    }

    // The songs are shared and may outlive the playlist; a registration left behind would point to
    // a destroyed listener.
    for (auto& song : songs)
        if (song != nullptr)
            song->removeListener (this);
}

//==============================================================================
void Playlist::add (std::shared_ptr<musical::AnnotatedAudioFile> newSong, bool notify, bool)
{
    if (newSong == nullptr)
        return;

    // Has to come before the push below, whose move leaves newSong empty.
    newSong->addListener (this);
    {
        const juce::ScopedLock hold (lock);
        // A song that is already listed does not get a second entry, though the save and the
        // notification still follow.
        if (! holdsSong (songs, newSong.get()))
            songs.push_back (std::move (newSong));
    }

    saveLater();
    if (notify)
        tellListeners();
}

// Takes over the name and the song list but not the file path, so later saves of this playlist
// still go to its own file.
void Playlist::copyFrom (const Playlist& other, bool notify)
{
    if (&other == this)
        return;

    // Read under the other's lock, then fill under this one's: never both at once.
    juce::String otherName;
    // Copies the pointers only: both playlists then share the same song objects.
    SongList otherSongs;
    {
        const juce::ScopedLock hold (other.lock);
        otherName = other.name;
        otherSongs = other.songs;
    }

    SongList previous;
    {
        const juce::ScopedLock hold (lock);
        // The old entries leave through the exchange, so the loop below can work on them after the
        // lock is released.
        previous = std::exchange (songs, std::move (otherSongs));
        name = otherName;
    }

    for (auto& song : previous)
        if (song != nullptr)
            song->removeListener (this);

    if (notify)
        tellListeners();
}

// Matches by the identifier made from the URL, where removeSongs matches by address. An entry held
// as a different object for the same URL is therefore removed too.
void Playlist::removeAllInstancesOf (const musical::AnnotatedAudioFile& fileToRemove)
{
    const auto identifier = musical::AnnotatedAudioFile::identifierFromURL (fileToRemove.getURL());

    SongList dropped;
    {
        const juce::ScopedLock hold (lock);
        // Runs from the back because an erase shifts only the later entries, which have already
        // been visited. The test reads i before the decrement, so the unsigned index ends
        // correctly at 0.
        for (auto i = songs.size(); i-- > 0;)
        {
            if (songs[i] != nullptr && musical::AnnotatedAudioFile::identifierFromURL (songs[i]->getURL()) == identifier)
            {
                dropped.push_back (songs[i]);
                songs.erase (songs.begin() + static_cast<std::ptrdiff_t> (i));
            }
        }

        saveLater();
        tellListeners();
    }

    stopListeningToDropped (dropped);
}

void Playlist::remove (int index)
{
    // Keeps the removed song alive until stopListeningToDropped is done with it. For an index out
    // of range it stays empty.
    SongList dropped;
    {
        const juce::ScopedLock hold (lock);
        if (index >= 0 && static_cast<size_t> (index) < songs.size())
        {
            dropped.push_back (songs[static_cast<size_t> (index)]);
            songs.erase (songs.begin() + index);
        }
    }

    stopListeningToDropped (dropped);
    saveLater();
    tellListeners();
}

// The given pointers are only compared, never dereferenced, so one that matches no entry has no
// effect.
void Playlist::removeSongs (std::vector<const musical::AnnotatedAudioFile*> songsToRemove)
{
    SongList dropped;
    {
        const juce::ScopedLock hold (lock);
        if (! songsToRemove.empty())
        {
            for (auto i = songs.size(); i-- > 0;)
            {
                if (contains (songsToRemove, songs[i].get()))
                {
                    dropped.push_back (songs[i]);
                    songs.erase (songs.begin() + static_cast<std::ptrdiff_t> (i));
                }
            }
        }

        saveLater();
        tellListeners();
    }

    stopListeningToDropped (dropped);
}

// Takes the given songs out of the list and puts them back as one block beside the anchor. With A
// B C D, songsToMove D and A, anchor C and after set, B C remains and the result is B C D A.
void Playlist::reorderSongs (std::vector<const musical::AnnotatedAudioFile*> songsToMove,
                             const musical::AnnotatedAudioFile* anchor, bool after)
{
    const juce::ScopedLock hold (lock);

    // An anchor that is moved itself would leave no place to insert at, so the order stays as it
    // is and neither a save nor a notification follows.
    if (contains (songsToMove, anchor))
        return;

    // The moved block follows the given order; several entries of one song join it from the
    // last to the first.
    SongList moved;
    for (const auto* song : songsToMove)
    {
        for (auto i = songs.size(); i-- > 0;)
        {
            if (songs[i].get() == song)
            {
                moved.push_back (std::move (songs[i]));
                songs.erase (songs.begin() + static_cast<std::ptrdiff_t> (i));
            }
        }
    }

    // Found only after the erasing, which invalidates iterators into the list. A null anchor, or
    // one that is not listed, puts the block at the end; of several entries of the anchor the
    // first counts.
    auto target = songs.end();
    if (anchor != nullptr)
    {
        const auto found = std::find_if (songs.begin(), songs.end(), [anchor] (const auto& entry) { return entry.get() == anchor; });
        if (found != songs.end())
            target = after ? std::next (found) : found;
    }

    songs.insert (target, std::make_move_iterator (moved.begin()), std::make_move_iterator (moved.end()));

    saveLater();
    tellListeners();
}

void Playlist::changeName (const juce::String& newName)
{
    {
        const juce::ScopedLock hold (lock);
        name = newName;
    }

    saveLater();
    tellListeners();
}

//==============================================================================
void Playlist::sortByTitle (bool descending) { sortBy (static_cast<int> (musical::SongSortColumn::title), descending); }
void Playlist::sortByArtist (bool descending) { sortBy (static_cast<int> (musical::SongSortColumn::artist), descending); }
void Playlist::sortByDuration (bool descending) { sortBy (static_cast<int> (musical::SongSortColumn::duration), descending); }
void Playlist::sortByTempo (bool descending) { sortBy (static_cast<int> (musical::SongSortColumn::tempo), descending); }
void Playlist::sortByKey (bool descending) { sortBy (static_cast<int> (musical::SongSortColumn::key), descending); }

// Checks the number first because sortBy dereferences the lookup result without a test. An unknown
// column changes nothing and tells nobody.
void Playlist::sort (int column, bool descending)
{
    if (musical::songSortColumnFromNumber (column).has_value())
        sortBy (column, descending);
}

void Playlist::sortBy (int column, bool descending)
{
    {
        const juce::ScopedLock hold (lock);
        musical::sortSongs (songs, *musical::songSortColumnFromNumber (column), descending);
    }
    tellListeners();
}

//==============================================================================
void Playlist::saveToFile (bool createNewFile)
{
    // Held through the write as well, so the name, the songs and the path used all belong to one
    // state of the playlist.
    const juce::ScopedLock hold (lock);

    // The new path is remembered, so later calls with false write to the same file. Without a path
    // such a call does nothing, and the playlist exists in memory only.
    if (createNewFile)
        file = newPlaylistFileFor (name);
    else if (file == juce::File())
        return;

    juce::Array<juce::var> items;
    items.ensureStorageAllocated (static_cast<int> (songs.size()));
    for (const auto& song : songs)
        if (song != nullptr)
            items.add (song->toLightJSON());

    // Reference counted: the var on the next line becomes its owner and frees it when the function
    // returns.
    auto* object = new juce::DynamicObject();
    const juce::var root (object);
    object->setProperty ("name", name);
    object->setProperty ("items", items);

    writePlaylistFile (file, root);
}

void Playlist::cancelPendingSave()
{
    // After this neither handleAsyncUpdate nor the destructor writes the waiting change.
    cancelPendingUpdate();
}

std::unique_ptr<Playlist> Playlist::readFromFile (const juce::File& playlistFile, musical::AudioFileLibrary& library)
{
    auto playlist = std::make_unique<Playlist>();
    playlist->file = playlistFile;

    juce::var root;
    if (const auto parsed = core::JsonReader::parse (playlistFile, root); parsed.failed() || ! hasPlaylistShape (root))
    {
        musical::keepCopyOfUnreadableFile (playlistFile);
        // A void root answers the lookups below with their defaults: the name becomes
        // "Unspecified" and the loop over the items is skipped.
        root = juce::var();
    }

    const juce::ScopedLock hold (playlist->lock);
    playlist->name = root.getProperty ("name", "Unspecified").toString();
    playlist->songs.clear();

    bool changed = false;
    if (const auto* items = root.getProperty ("items", {}).getArray())
    {
        for (const auto& item : *items)
        {
            std::shared_ptr<musical::AnnotatedAudioFile> stored = musical::AnnotatedAudioFile::fromLightJSON (item);
            auto url = stored->getURL();

            // When the stored path no longer exists, the library is asked whether it knows a new
            // one. The flag makes the playlist file be rewritten once, after the loop, however
            // many songs have moved.
            if (! url.getLocalFile().existsAsFile())
            {
                const auto relocated = library.relocatedUrlFor (url.toString (true));
                if (relocated.isNotEmpty())
                {
                    url = juce::URL (relocated);
                    changed = true;
                }
            }

            bool foundInRemoved = false;
            // The library is asked before any import, so a song it already knows is not imported
            // again and the playlist shares the library's object.
            if (auto song = library.findAudioFileByUrl (url, foundInRemoved))
            {
                if (song->hasBeenAnalysed())
                    song->addListener (playlist.get());
                playlist->songs.push_back (std::move (song));
            }
            else if (auto imported = stored->existsOnDisk() ? importNow (library, *stored) : nullptr)
            {
                playlist->songs.push_back (std::move (imported));
            }
            else
            {
                // Not found now (a drive not mounted, a library file that was kept aside) or
                // refused by the import: the entry stays as the file holds it, and shows as
                // missing. Dropping it here would lose it from the file at the next save.
                playlist->songs.push_back (std::move (stored));
            }
        }
    }

    // The lock is still held here and saveToFile takes it again, which a re-entrant lock allows on
    // the same thread.
    if (changed)
        playlist->saveToFile (false);

    return playlist;
}

//==============================================================================
juce::String Playlist::getName() const
{
    const juce::ScopedLock hold (lock);
    return name;
}

const char* Playlist::nameText() const
{
    // Strings hold UTF-8 here, so this is the stored text itself, not a copy.
    const juce::ScopedLock hold (lock);
    return name.toRawUTF8();
}

int Playlist::size() const
{
    const juce::ScopedLock hold (lock);
    return static_cast<int> (songs.size());
}

std::shared_ptr<musical::AnnotatedAudioFile> Playlist::getSong (int index) const
{
    // The result shares ownership, so the song stays valid even if another thread removes its
    // entry right afterwards.
    const juce::ScopedLock hold (lock);
    if (index < 0 || static_cast<size_t> (index) >= songs.size())
        return nullptr;
    return songs[static_cast<size_t> (index)];
}

std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> Playlist::getSongs() const
{
    // Returns a snapshot that the caller can walk without the lock while the list changes.
    const juce::ScopedLock hold (lock);
    return songs;
}

juce::File Playlist::getFile() const
{
    const juce::ScopedLock hold (lock);
    return file;
}

void Playlist::setFile (const juce::File& newFile)
{
    // Writes nothing itself and only decides where later saves go. With an empty File, saveToFile
    // (false) returns at once.
    const juce::ScopedLock hold (lock);
    file = newFile;
}

//==============================================================================
void Playlist::handleAsyncUpdate()
{
    // Several changes made before the message loop gets here end in one write, since an
    // AsyncUpdater merges its pending triggers.
    saveToFile (false);
}

// Tests that the file exists, not just that a path is set, so an analysis result does not bring
// back a playlist file that has been deleted.
void Playlist::annotationStatusChanged()
{
    // Stores the analysis results that the entries carry.
    if (getFile().existsAsFile())
        saveToFile (false);
}

void Playlist::removeFileFromAllPlaylists (musical::AnnotatedAudioFile& removedSong)
{
    removeAllInstancesOf (removedSong);
}

void Playlist::tellListeners()
{
    listeners.call ([this] (Listener& listener) { listener.playlistChanged (*this); });
}

// Call it after the list has changed, since it compares with what is left. A playlist file can
// name one song twice: when the first entry of A B A is dropped, A is still listed and the
// playlist goes on listening to it.
void Playlist::stopListeningToDropped (const SongList& dropped)
{
    const auto remaining = getSongs();
    for (const auto& song : dropped)
        if (song != nullptr && ! holdsSong (remaining, song.get()))
            song->removeListener (this);
}
} // namespace kelvo::mix
