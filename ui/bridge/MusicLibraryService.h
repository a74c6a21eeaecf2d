#pragma once

#include "ui/bridge/Bound.h"
#include "ui/bridge/LibrarySongFilter.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SortColumn.h"
#include "ui/kit/Notifier.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

namespace bridge
{
class AudioEngineBridge;

/** The UI's one access point to the engine's music library: its songs, the import queue and its
    results, analysis, and the library file. It turns the engine's library update callback into
    `libraryChanged`, and owns the category filter that every library song list applies.

    It caches nothing of the library: every count and record is read anew. Records handed to the
    engine cross by value (only their song handle means anything to it); a list of songs crosses
    as a handle array made for the one call.

    Created once by the bridge's start-up, which fails when a name of its family is missing.
    GUI thread only; the engine calls the update entry point on the GUI thread. */
class MusicLibraryService
{
public:
    /** The service of the starting bridge, created (all its names looked up, the update callback
        assigned) on the first call; the same one after. Throws EngineSymbolMissing naming the
        first absent function. */
    static std::shared_ptr<MusicLibraryService> instance (AudioEngineBridge& bridge);

    /** Looks up every function of the family in order and assigns the update callback; the
        update entry point reaches this service from then until it ends. */
    MusicLibraryService();
    ~MusicLibraryService();
    MusicLibraryService (const MusicLibraryService&) = delete;
    MusicLibraryService& operator= (const MusicLibraryService&) = delete;

    /** The native entry point given to the engine as the library update callback. Called while
        no service exists, it writes
        "Mixwell: the music library changed before its service exists" to stderr and does
        nothing else. */
    static void (*updateEntryPoint() noexcept) (void);

    /** Told when the engine reports a change of the library and when the filter changes. */
    kit::Notifier libraryChanged;
    LibrarySongFilter songFilter;

    std::int64_t numberOfSongs();
    SongRecord songInfo (std::int64_t index);
    SongRecord findSongInfoByPath (const QString& path);
    /** One engine call with the songs' handles, in order. */
    void removeSongs (std::span<const SongRecord> songs);
    /** Moves the songs next to `target`; `after` and the target are the dragging view's. */
    void reorderSongs (std::span<const SongRecord> songs, const SongRecord& target, bool after);
    void sort (SortColumn column);

    /** For a path that names an existing file (the import views check it). */
    void queueToImportUserAudioFile (const QString& path);
    void cancelAndRemoveAllFilesQueuedForAnalysis();
    void abortAnalysisOf (const SongRecord& song);
    void moveFileToFrontOfAnalysisQueue (const SongRecord& song);
    std::int64_t numberOfFilesThatCouldNotBeImported();
    QString fileThatCouldNotBeImported (std::int64_t index);
    void clearFilesThatCouldNotBeImported();
    std::int64_t numberOfAlreadyImportedSongs();
    SongRecord alreadyImportedSong (std::int64_t index);
    void clearAlreadyImportedSongs();
    std::int64_t numberOfSongsQueuedForAnalysis();
    void saveToDisk();
    /** Completes a relocation of files, then tells `libraryChanged`. */
    void completeRelocation();

private:
    Bound<decltype (&::musicLibrary_numberOfSongs)> numberOfSongsFunction = MIXWELL_BINDING (musicLibrary_numberOfSongs);
    Bound<decltype (&::musicLibrary_songInfo)> songInfoFunction = MIXWELL_BINDING (musicLibrary_songInfo);
    Bound<decltype (&::musicLibrary_findSongInfoByPath)> findSongInfoByPathFunction = MIXWELL_BINDING (musicLibrary_findSongInfoByPath);
    Bound<decltype (&::musicLibrary_removeUserImportedSongs)> removeUserImportedSongs = MIXWELL_BINDING (musicLibrary_removeUserImportedSongs);
    Bound<decltype (&::musicLibrary_reorderSongs)> reorderSongsFunction = MIXWELL_BINDING (musicLibrary_reorderSongs);
    Bound<decltype (&::musicLibrary_sort)> sortFunction = MIXWELL_BINDING (musicLibrary_sort);
    Bound<decltype (&::musicLibrary_queueToImportUserAudioFile)> queueToImportFunction = MIXWELL_BINDING (musicLibrary_queueToImportUserAudioFile);
    Bound<decltype (&::musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis)> cancelQueuedFunction = MIXWELL_BINDING (musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis);
    Bound<decltype (&::musicLibrary_abortAnalysisOf)> abortAnalysisFunction = MIXWELL_BINDING (musicLibrary_abortAnalysisOf);
    Bound<decltype (&::musicLibrary_moveFileToFrontOfAnalysisQueue)> moveToFrontFunction = MIXWELL_BINDING (musicLibrary_moveFileToFrontOfAnalysisQueue);
    Bound<decltype (&::musicLibrary_numberOfFilesThatCouldNotBeImported)> numberOfFailedFunction = MIXWELL_BINDING (musicLibrary_numberOfFilesThatCouldNotBeImported);
    Bound<decltype (&::musicLibrary_fileThatCouldNotBeImported)> failedFileFunction = MIXWELL_BINDING (musicLibrary_fileThatCouldNotBeImported);
    Bound<decltype (&::musicLibrary_clearFilesThatCouldNotBeImported)> clearFailedFunction = MIXWELL_BINDING (musicLibrary_clearFilesThatCouldNotBeImported);
    Bound<decltype (&::musicLibrary_numberOfAlreadyImportedSongs)> numberOfAlreadyImportedFunction = MIXWELL_BINDING (musicLibrary_numberOfAlreadyImportedSongs);
    Bound<decltype (&::musicLibrary_alreadyImportedSong)> alreadyImportedFunction = MIXWELL_BINDING (musicLibrary_alreadyImportedSong);
    Bound<decltype (&::musicLibrary_clearAlreadyImportedSongs)> clearAlreadyImportedFunction = MIXWELL_BINDING (musicLibrary_clearAlreadyImportedSongs);
    Bound<decltype (&::musicLibrary_numberOfSongsQueuedForAnalysis)> numberQueuedFunction = MIXWELL_BINDING (musicLibrary_numberOfSongsQueuedForAnalysis);
    Bound<decltype (&::musicLibrary_assignLibraryUpdateCallback)> assignLibraryUpdateCallback = MIXWELL_BINDING (musicLibrary_assignLibraryUpdateCallback);
    Bound<decltype (&::musicLibrary_saveToDisk)> saveToDiskFunction = MIXWELL_BINDING (musicLibrary_saveToDisk);
    Bound<decltype (&::musicLibrary_completeFileRelocation)> completeFileRelocation = MIXWELL_BINDING (musicLibrary_completeFileRelocation);
};

/** The record as the engine takes it by value: the engine reads only the song's handle, so the
    texts (decoded into the UI record) cross as null. */
SongInfo songInfoArgument (const SongRecord& song) noexcept;
} // namespace bridge
