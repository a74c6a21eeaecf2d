#pragma once

#include "engine/library/AnnotatedAudioFile.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace kelvo::musical
{
class AudioFileLibrary;
}

namespace kelvo::mix
{
/** A named, ordered list of songs shared with the music library: a playlist of the user (one
    file each in the playlist folder), the songs a mix draws its clips from, or the songs the
    mix generator works with (those two have no file and are never stored).

    A playlist with a file saves itself on the message thread some time after a change (one
    write for a burst of changes; copies and sorts do not save), and at once when the analysis
    status of one of its songs changes. Its listeners are told after each change.

    Threads. The edits and saveToFile may be called from any thread; `lock` (recursive) guards
    the name, the entries and the writing of the file. Listeners are added, removed and called
    on the message thread; the deferred save and the songs' callbacks arrive there too. The
    playlist registers with its songs' listener lists only while it does not hold `lock`, so
    that a song's delivery, which holds its own list while it calls this playlist, can never
    wait for a thread that holds `lock` and waits for that song's list. */
class Playlist : private juce::AsyncUpdater,
                 private musical::AnnotatedAudioFile::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void playlistChanged (const Playlist& playlist) = 0;
    };

    /** A playlist named "Empty Playlist", without file or songs. */
    Playlist();
    explicit Playlist (const juce::String& name);

    /** Writes a pending save first, so that edits made just before the playlist goes are kept;
        removing a playlist for good cancels its save before (cancelPendingSave). Leaves the
        songs' listener lists and tells nobody. */
    ~Playlist() override;

    Playlist (const Playlist&) = delete;
    Playlist& operator= (const Playlist&) = delete;

    //==============================================================================
    /** Appends a song unless that song object is an entry already, listens to it, saves
        later and, with `notify`, tells the listeners (also when nothing was appended). The
        third flag is not read. */
    void add (std::shared_ptr<musical::AnnotatedAudioFile> file, bool notify, bool unused = false);

    /** Takes the other playlist's name and entries (not its file), without listening to the
        songs and without saving; with `notify`, tells the listeners. */
    void copyFrom (const Playlist& other, bool notify);

    /** Removes every entry at the song's location (also other song objects of the same file),
        saves later and tells the listeners, also when nothing matched. */
    void removeAllInstancesOf (const musical::AnnotatedAudioFile& file);

    /** Removes the entry at an index (none outside the list), saves later, tells the listeners. */
    void remove (int index);

    /** Removes every entry holding one of the song objects, saves later, tells the listeners. */
    void removeSongs (std::vector<const musical::AnnotatedAudioFile*> songsToRemove);

    /** Moves the entries of the given songs, in the given order, just before (or after) the
        first entry of `anchor`, or to the end when the anchor is null or not in the playlist.
        An anchor among the moved songs changes nothing and tells nobody. */
    void reorderSongs (std::vector<const musical::AnnotatedAudioFile*> songsToMove,
                       const musical::AnnotatedAudioFile* anchor, bool after);

    /** Renames the playlist; its file keeps its path. Saves later, tells the listeners. */
    void changeName (const juce::String& newName);

    //==============================================================================
    /** Sorts the entries by one column (see sortSongs) and tells the listeners; no save. */
    void sortByTitle (bool descending);
    void sortByArtist (bool descending);
    void sortByDuration (bool descending);
    void sortByTempo (bool descending);
    void sortByKey (bool descending);

    /** The sort of a column number: 0 title, 1 artist, 2 duration, 3 tempo, 4 key; any other
        number does nothing and tells nobody. */
    void sort (int column, bool descending);

    //==============================================================================
    /** Writes the playlist file (through a temporary file). With `createNewFile` it first
        chooses a new file for the playlist's name (newPlaylistFileFor); without, a playlist
        without a file writes nothing. A failed write leaves the old file and writes an error
        line. Holds `lock` throughout. */
    void saveToFile (bool createNewFile);

    /** Drops a pending deferred save. */
    void cancelPendingSave();

    /** Reads one playlist file into a new playlist whose file it is. Each entry is resolved to
        the library's song of its location (through the library's relocated locations when its
        file moved); an entry the library lacks but whose file exists is imported; any other
        entry (its file missing now, or refused by the import) stays as the file holds it, a
        song that is not on disk. A playlist whose locations were relocated is written back at
        once. A file that cannot be read, or not as a playlist (an "items" that is not an array
        of songs, a "name" that is not a text), gives an empty playlist named "Unspecified",
        and a copy of the file is kept (see keepCopyOfUnreadableFile). Call before the
        playlist is shared; any thread that may use the library. */
    static std::unique_ptr<Playlist> readFromFile (const juce::File& playlistFile, musical::AudioFileLibrary& library);

    //==============================================================================
    juce::String getName() const;
    /** The name's UTF-8 bytes as the playlist stores them: valid until the next rename or
        until the playlist goes. */
    const char* nameText() const;
    int size() const;
    /** The song of an entry, or null outside the list. */
    std::shared_ptr<musical::AnnotatedAudioFile> getSong (int index) const;
    /** A copy of the entries. */
    std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> getSongs() const;

    juce::File getFile() const;
    void setFile (const juce::File& newFile);

    /** Guards the name, the entries and the writing of the file. */
    juce::CriticalSection& getLock() const noexcept { return lock; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    void handleAsyncUpdate() override;
    void annotationStatusChanged() override;
    void removeFileFromAllPlaylists (musical::AnnotatedAudioFile& file) override;

    void tellListeners();
    void saveLater() { triggerAsyncUpdate(); }
    void sortBy (int column, bool descending);

    /** Stops listening to those of the songs that no entry holds any more. Call without `lock`. */
    void stopListeningToDropped (const std::vector<std::shared_ptr<musical::AnnotatedAudioFile>>& dropped);

    juce::String name;
    juce::ListenerList<Listener> listeners;
    juce::File file;
    std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> songs;
    mutable juce::CriticalSection lock;
};
} // namespace kelvo::mix
