#pragma once

#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AnnotationAnalysisPool.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace kelvo::musical
{
/** One of the library's song lists with its index: the songs by URL, by identifier
    (AnnotatedAudioFile::identifierFromURL) and by address, so that a lookup takes the same
    short time at any size. It reads like a vector; every change goes through the members
    below, which keep the index in step; a song whose URL changes is filed anew by reindex
    (AudioFileLibrary::setSongURL does both).

    The index holds plain pointers, never a share, so that a song's use count still tells who
    else holds it. Not locked: the library's `lock` guards the list and its index together. */
class IndexedSongList
{
public:
    using Song = std::shared_ptr<AnnotatedAudioFile>;
    using value_type = Song;
    using const_iterator = std::vector<Song>::const_iterator;
    using iterator = const_iterator;

    IndexedSongList() = default;
    IndexedSongList (std::vector<Song> songs);
    IndexedSongList& operator= (std::vector<Song> songs);

    // A copy files its songs anew: the index points into its own filings.
    IndexedSongList (const IndexedSongList& other);
    IndexedSongList& operator= (const IndexedSongList& other);
    IndexedSongList (IndexedSongList&&) noexcept = default;
    IndexedSongList& operator= (IndexedSongList&&) noexcept = default;

    //==============================================================================
    operator const std::vector<Song>&() const noexcept { return songs; }

    const_iterator begin() const noexcept { return songs.begin(); }
    const_iterator end() const noexcept { return songs.end(); }
    size_t size() const noexcept { return songs.size(); }
    bool empty() const noexcept { return songs.empty(); }
    const Song& operator[] (size_t index) const { return songs[index]; }
    const Song& front() const { return songs.front(); }
    const Song& back() const { return songs.back(); }

    friend bool operator== (const IndexedSongList& list, const std::vector<Song>& other) { return list.songs == other; }

    //==============================================================================
    void push_back (Song song);
    void reserve (size_t capacity) { songs.reserve (capacity); }
    const_iterator erase (const_iterator position);
    const_iterator erase (const_iterator first, const_iterator last);
    void pop_back();
    void clear();

    template <typename Iterator>
    void insert (const_iterator position, Iterator first, Iterator last)
    {
        const auto count = std::distance (first, last);
        const auto inserted = songs.insert (position, first, last);
        for (auto entry = inserted; entry != inserted + count; ++entry)
            add (entry->get());
    }

    /** Puts another song in the entry's place. */
    void replace (const_iterator position, Song song);

    /** Removes every entry for which the predicate holds; returns how many went. */
    template <typename Predicate>
    size_t eraseIf (Predicate predicate)
    {
        const auto firstRemoved = std::stable_partition (songs.begin(), songs.end(), [&] (const Song& song) { return ! predicate (song); });
        const auto removed = static_cast<size_t> (songs.end() - firstRemoved);
        erase (firstRemoved, songs.end());
        return removed;
    }

    /** Lets `edit` put the entries in another order; it must neither add nor remove one. */
    template <typename Edit>
    void reorder (Edit edit)
    {
        [[maybe_unused]] const auto sizeBefore = songs.size();
        edit (songs);
        jassert (songs.size() == sizeBefore);
    }

    /** Files a song of the list again under its URL and identifier, after its URL changed;
        until then lookups do not find it at the new URL. Does nothing for another song. */
    void reindex (const AnnotatedAudioFile& song);

    //==============================================================================
    /** The first entry at the URL, the first with the identifier, the entry that is the song
        object; empty when there is none. */
    Song findByUrl (const juce::URL& url) const;
    Song findByIdentifier (const juce::String& identifier) const;
    Song findByAddress (const AnnotatedAudioFile* song) const;

    /** The song's identifier: the one it is filed under while its URL (given) is the one it was
        filed with, else the identifier of that URL. */
    juce::String identifierOf (const AnnotatedAudioFile& song, const juce::URL& url) const;

private:
    // Hashing and comparing the UTF-8 bytes: juce::String's own decode each character.
    struct TextHash
    {
        size_t operator() (const juce::String& text) const noexcept;
    };
    struct TextEqual
    {
        bool operator() (const juce::String& a, const juce::String& b) const noexcept;
    };

    /** What a song is filed under, taken from its URL when it was filed, and how many entries
        of the list it has. */
    struct Filing
    {
        AnnotatedAudioFile* song = nullptr;
        juce::String urlText, identifier;
        int entries = 0;
    };

    // Filings stay where they are when the map grows: the text indexes point at them.
    using TextIndex = std::unordered_multimap<juce::String, const Filing*, TextHash, TextEqual>;

    void add (AnnotatedAudioFile* song);
    void remove (const AnnotatedAudioFile* song);
    void file (Filing& filing);
    void unfile (const Filing& filing);
    void rebuildIndex();
    Song shareOf (AnnotatedAudioFile* song) const;
    Song firstFiledUnder (const TextIndex& index, const juce::String& key) const;

    std::vector<Song> songs;
    std::unordered_map<const AnnotatedAudioFile*, Filing> filings;
    TextIndex byUrl, byIdentifier;
};

/** The engine's one music library: the songs the user imported, the removed songs that a
    playlist or mix still uses, the results of the last import, the queue of files waiting to
    be imported and the songs found at a new place. It owns the pool that analyses its songs,
    tells its listeners whenever its content changes and writes itself to the library file
    some time after each change ("save later"): the message thread takes a snapshot of the lists
    and a writer thread of the library's own writes it.

    Threads. `lock` (recursive) guards every list; every operation here takes it where it
    touches them, and callers that read or change the lists directly hold it. Analysis
    workers take it only to add stems. Listeners are called on the thread that calls
    notifyChange: the message thread for analysis events, the caller's for its own edits.
    Start-up, import, clean-up and sorts run on the message thread (the thread that calls
    into the engine). The writer thread writes the snapshots that saves hand it; it never takes
    `lock` and touches no song. */
class AudioFileLibrary : private juce::AsyncUpdater,
                         private AnnotationAnalysisPool::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void audioFileLibraryUpdated (AudioFileLibrary& library) = 0;
    };

    /** An empty library over the engine's format manager; nothing is read from disk. */
    explicit AudioFileLibrary (juce::AudioFormatManager& formatManager);

    /** An empty library with a format manager of its own that reads the engine's formats
        (tests and tools). */
    AudioFileLibrary();

    /** Stops the analysis jobs first (waiting up to ten seconds), then writes a pending save
        and waits for the writer thread to write what it was handed, so that changes made just
        before the engine goes are kept. */
    ~AudioFileLibrary() override;

    AudioFileLibrary (const AudioFileLibrary&) = delete;
    AudioFileLibrary& operator= (const AudioFileLibrary&) = delete;

    //==============================================================================
    /** Fills the library at start-up. With a library file: reads it (loadFromJSON), writes it
        back at once when songs were reported missing or found elsewhere, notifies, reads the
        tags of the songs present, gives songs their stems, puts failed songs first and queues
        the unanalysed ones for analysis. A file that cannot be read leaves the library empty;
        a copy of it is kept first, since the next save replaces it. Without a library file
        (the first start): adds the factory songs with their tags and writes the file.
        Returns the factory songs added (empty when a library file existed). */
    std::vector<std::shared_ptr<AnnotatedAudioFile>> loadFromDisk();

    /** Reads the parsed library file's "imported" and "removed" arrays into userFiles and
        removedFiles (a member that is not an array leaves its list untouched). No song is
        dropped: a missing one is relocated through a stale bookmark when it has one, else
        reported once in filesThatCouldNotBeImported and marked missingAlertSeen. */
    void loadFromJSON (const juce::var& root);

    //==============================================================================
    /** Calls every listener now, on this thread, in the order they were added. No lock. */
    void notifyChange();

    /** Saves soon through saveInBackground on the message thread; several calls give one save. */
    void saveLater();

    /** Writes "formatVersion" 1, "imported" (userFiles) and "removed" (removedFiles) to
        userMusicLibraryJSONFile() now, from a snapshot taken under `lock`. A failed save leaves
        the previous file as it was and writes an error line; the next save tries again. A save
        never replaces the file with an older snapshot than the last one written. Any thread. */
    void saveToDisk();

    /** What a save later does (an explicit save writes through saveToDisk): takes the
        snapshot as saveToDisk does (under `lock`, on this thread; it holds each song's
        identifier and stored state, never a share of a song) and hands it to the library's
        writer thread, which writes it as saveToDisk would. A newer snapshot replaces one the
        writer has not begun; the destructor writes one still pending. Any thread but the
        writer's. */
    void saveInBackground();

    /** Blocks until the writer thread has written every snapshot handed to it. Any thread but
        the writer's. */
    void waitForBackgroundSave();

    /** The root object that saveToDisk writes. Call with `lock` held. */
    juce::var toJSON() const;

    /** Listeners are added and removed on the message thread. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    //==============================================================================
    /** Queues a file for the next import. Any thread. */
    void queueToImport (const juce::File& file);

    /** Turns the queue into songs: a file that is missing, not a regular file, cannot be
        bookmarked (with `createBookmarks`) or plays longer than 900 s is reported in
        filesThatCouldNotBeImported; a file the library knows is listed in
        alreadyImportedFiles (a removed one comes back as the same object); every other file
        becomes a new song, a sample when shorter than 30 s or without a length, appended to
        userFiles and queued for analysis. Saves later; with `notifyListeners` notifies.
        Returns the number of songs userFiles held before, the index of the first new one. */
    int beginImportingQueuedFiles (bool notifyListeners, bool createBookmarks);

    /** The five songs shipped with the program, analysed, in a fixed order; the files lie in
        factoryClearedMusicDirectory(). New objects on every call; tags are not read. */
    static std::vector<std::shared_ptr<AnnotatedAudioFile>> factoryAudioFiles();

    //==============================================================================
    /** Moves the songs whose analysis was aborted before they were analysed from userFiles to
        removedFiles, takes them out of every playlist and purges. */
    void cleanUnanalysedAbortedFiles();

    /** Stably puts the songs whose analysis failed before the others. */
    void sortUnanalysed();

    /** Empties relocatedUrls but for the user's relocations (recordRelocation), which wait for
        clearRelocations; drops the removed songs nothing else holds any more, removing their
        bookmarks and deleting their files when they are copies made at import or stems in the
        data folder's "stems" (never any other file). Saves later unless nothing was removed.
        Takes `lock`. */
    void purgeRemovedAndUnusedFiles();

    /** Moves the given songs (compared by address) from userFiles to the end of removedFiles,
        in list order. Call with `lock` held. */
    void removeUserFiles (const std::vector<const AnnotatedAudioFile*>& songs);

    //==============================================================================
    /** The first song of userFiles at the URL, else the first of removedFiles; empty when
        none. `foundInRemoved` tells which list it came from and is left as it was when
        nothing is found. Takes `lock`. */
    std::shared_ptr<AnnotatedAudioFile> findAudioFileByUrl (const juce::URL& url, bool& foundInRemoved) const;

    /** As findAudioFileByUrl, for the song whose identifier (AnnotatedAudioFile::
        identifierFromURL) is given. Takes `lock`. */
    std::shared_ptr<AnnotatedAudioFile> findAudioFileByIdentifier (const juce::String& identifier, bool& foundInRemoved) const;

    /** The songs of userFiles, then of removedFiles, that are stems of the song. Takes `lock`. */
    std::vector<std::shared_ptr<AnnotatedAudioFile>> findStemsOf (const AnnotatedAudioFile& song) const;

    /** The first entry of userFiles, else of removedFiles, that is the song object; empty when
        neither holds it. Takes `lock`. */
    std::shared_ptr<AnnotatedAudioFile> findShared (const AnnotatedAudioFile* song) const;

    /** Points a song at a new URL; the lists that hold it find it there from now on. The only
        way to move a song of the library. Takes `lock`. */
    void setSongURL (AnnotatedAudioFile& song, const juce::URL& newUrl);

    /** The song at an index of userFiles, or empty outside the list. Takes `lock`. */
    std::shared_ptr<AnnotatedAudioFile> userFileAt (int index) const;

    /** The new URL text of a song found at a new place, or the empty text. Takes `lock`. */
    juce::String relocatedUrlFor (const juce::String& oldUrlText) const;

    /** Enters a relocation the user made in relocatedUrls (replacing an earlier one of the same
        old URL text). Unlike those found at start-up it stays through purges, which run
        whenever the analysis queue runs dry, until clearRelocations: the mixes still have to
        be rewritten with it. Takes `lock`. */
    void recordRelocation (const juce::String& oldUrlText, const juce::String& newUrlText);

    /** Empties relocatedUrls, the user's relocations too. Takes `lock`. */
    void clearRelocations();

    //==============================================================================
    /** The sorts of a song list by one column (see sortSongs). No lock, no notification. */
    static void sortByTitle (std::vector<std::shared_ptr<AnnotatedAudioFile>>& files, bool descending);
    static void sortByArtist (std::vector<std::shared_ptr<AnnotatedAudioFile>>& files, bool descending);
    static void sortByDuration (std::vector<std::shared_ptr<AnnotatedAudioFile>>& files, bool descending);
    static void sortByTempo (std::vector<std::shared_ptr<AnnotatedAudioFile>>& files, bool descending);
    static void sortByKey (std::vector<std::shared_ptr<AnnotatedAudioFile>>& files, bool descending);

    /** Sorts userFiles by a column number (0 title, 1 artist, 2 duration, 3 tempo, 4 key) under
        `lock` and notifies; any other number does nothing and tells nobody. The new order is
        stored with the next save. */
    void sort (int column, bool descending);

    //==============================================================================
    AnnotationAnalysisPool& getAnalysisPool() noexcept { return analysisPool; }

    /** The lists, guarded by `lock`. */
    IndexedSongList userFiles;                                             ///< stored as "imported"
    std::vector<std::shared_ptr<AnnotatedAudioFile>> alreadyImportedFiles; ///< kept until the UI clears them
    std::vector<juce::File> filesThatCouldNotBeImported;                   ///< kept until the UI clears them
    std::map<juce::String, juce::String> relocatedUrls;                    ///< old URL text to new URL text
    IndexedSongList removedFiles;                                          ///< stored as "removed"

    /** Guards the lists during every change and every save; recursive. */
    juce::CriticalSection lock;

private:
    class Writer;

    void handleAsyncUpdate() override;
    void analysisJobStarted() override;
    void analysisJobUpdated() override;
    void analysisJobEnded() override;

    void readSongList (const juce::Array<juce::var>& records, IndexedSongList& list);
    std::shared_ptr<AnnotatedAudioFile> relocateThroughBookmark (const juce::var& record, std::shared_ptr<AnnotatedAudioFile> song,
                                                                 bool& relocated);

    std::unique_ptr<juce::AudioFormatManager> ownFormatManager; // only without the engine's
    juce::AudioFormatManager& formatManager;
    juce::ListenerList<Listener> listeners;
    std::vector<juce::File> filesQueuedToImport;
    std::set<juce::String> userRelocatedUrls; // keys of relocatedUrls that purges keep; under `lock`
    std::unique_ptr<Writer> writer;

    // Last, so that it goes first: its jobs stop before the lists and the lock go.
    AnnotationAnalysisPool analysisPool;
};
} // namespace kelvo::musical
