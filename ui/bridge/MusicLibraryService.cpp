/*
 * Passes the UI's music library calls on to engine functions bound by name, and turns the engine's
 * argument-free update callback into `libraryChanged`. Songs go out as a by-value `SongInfo` or as
 * a handle array, and come back as `SongRecord`. The constructor requires the bound names before
 * anything else, so the forwarding methods call them without checking again. The callback finds
 * its service through `LiveServices`, which the constructor and destructor keep up to date.
 */
#include "ui/bridge/MusicLibraryService.h"

#include "ui/bridge/EngineText.h"
#include "ui/bridge/HandleArray.h"
#include "ui/bridge/LiveServices.h"

#include <cstdio>
#include <vector>

namespace bridge
{
extern "C" {
static void musicLibraryUpdated (void)
{
    // The callback carries no context pointer, so the registry is the only way from the engine
    // back to an object.
    auto* service = LiveServices<MusicLibraryService>::newest();
    if (service == nullptr)
    {
        std::fprintf (stderr, "Mixwell: the music library changed before its service exists\n");
        std::fflush (stderr);
        return;
    }
    service->libraryChanged.notify();
}
}

SongInfo songInfoArgument (const SongRecord& song) noexcept
{
    // The initialiser is positional, so its order must stay that of the fields of `SongInfo`.
    return SongInfo { 0, nullptr, nullptr, song.lengthInSeconds, song.song.get() };
}

void (*MusicLibraryService::updateEntryPoint() noexcept) (void)
{
    return &musicLibraryUpdated;
}

std::shared_ptr<MusicLibraryService> MusicLibraryService::instance (AudioEngineBridge& bridge)
{
    // One service per bridge; the program has one bridge, tests start several in turn.
    static std::shared_ptr<MusicLibraryService> service;
    static const AudioEngineBridge* serviceBridge = nullptr;
    // The bridge is compared by address and never read. Asking twice with one bridge gives one
    // service; a second bridge gets a new one, while holders of the old pointer keep the old
    // service alive.
    if (service == nullptr || serviceBridge != &bridge)
    {
        service = std::make_shared<MusicLibraryService>();
        // Set only after construction succeeded: if the constructor throws, both statics keep
        // their former values and the next call tries again.
        serviceBridge = &bridge;
    }
    return service;
}

MusicLibraryService::MusicLibraryService()
    : songFilter ([this] { libraryChanged.notify(); })
{
    // The first missing name throws, so this order decides which one is reported. The names
    // checked through the macro have no bound member in this class.
    numberOfSongsFunction.require();
    songInfoFunction.require();
    findSongInfoByPathFunction.require();
    MIXWELL_REQUIRE (musicLibrary_removeUserImportedSong);
    removeUserImportedSongs.require();
    reorderSongsFunction.require();
    sortFunction.require();
    queueToImportFunction.require();
    cancelQueuedFunction.require();
    abortAnalysisFunction.require();
    moveToFrontFunction.require();
    numberOfFailedFunction.require();
    failedFileFunction.require();
    clearFailedFunction.require();
    numberOfAlreadyImportedFunction.require();
    alreadyImportedFunction.require();
    clearAlreadyImportedFunction.require();
    numberQueuedFunction.require();
    assignLibraryUpdateCallback.require();
    MIXWELL_REQUIRE (musicLibrary_clearLibraryUpdateCallback);
    saveToDiskFunction.require();
    MIXWELL_REQUIRE (musicLibrary_rescanTags);
    completeFileRelocation.require();

    // Registration waits until every lookup has passed, because a constructor that throws never
    // runs the destructor that would remove the pointer. It comes before the callback is assigned,
    // so that a change reported from then on finds this service.
    LiveServices<MusicLibraryService>::add (this);
    // The entry point is the same for every service, so assigning it again changes nothing in
    // the engine; it is never cleared.
    assignLibraryUpdateCallback (&musicLibraryUpdated);
}

MusicLibraryService::~MusicLibraryService()
{
    // Runs before the members are destroyed, so the callback can't reach a service whose notifier
    // is already gone.
    LiveServices<MusicLibraryService>::remove (this);
}

std::int64_t MusicLibraryService::numberOfSongs()
{
    return numberOfSongsFunction();
}

SongRecord MusicLibraryService::songInfo (std::int64_t index)
{
    return SongRecord::fromInfo (songInfoFunction (index));
}

SongRecord MusicLibraryService::findSongInfoByPath (const QString& path)
{
    return SongRecord::fromInfo (findSongInfoByPathFunction (path));
}

void MusicLibraryService::removeSongs (std::span<const SongRecord> songs)
{
    // Kept in a named local because the array is built from a span over it. If the array is not
    // valid, the engine is not called and the library stays as it was.
    const auto handles = songHandlesOf (songs);
    HandleArray<SongHandle> array { std::span<const Handle<SongHandle>> (handles) };
    if (array.isValid())
        removeUserImportedSongs (array.data(), array.size());
}

void MusicLibraryService::reorderSongs (std::span<const SongRecord> songs, const SongRecord& target, bool after)
{
    // Only the moved songs travel as handles; the target crosses as a whole record by value.
    const auto handles = songHandlesOf (songs);
    HandleArray<SongHandle> array { std::span<const Handle<SongHandle>> (handles) };
    if (array.isValid())
        reorderSongsFunction (array.data(), array.size(), songInfoArgument (target), after);
}

void MusicLibraryService::sort (SortColumn column)
{
    // The column crosses as the enumerator's number, so renumbering `SortColumn` would change what
    // the engine is asked for.
    sortFunction (static_cast<std::int32_t> (column), std::uint8_t { 0 });
}

void MusicLibraryService::queueToImportUserAudioFile (const QString& path)
{
    queueToImportFunction (path);
}

void MusicLibraryService::cancelAndRemoveAllFilesQueuedForAnalysis()
{
    cancelQueuedFunction();
}

void MusicLibraryService::abortAnalysisOf (const SongRecord& song)
{
    abortAnalysisFunction (songInfoArgument (song));
}

void MusicLibraryService::moveFileToFrontOfAnalysisQueue (const SongRecord& song)
{
    moveToFrontFunction (songInfoArgument (song));
}

std::int64_t MusicLibraryService::numberOfFilesThatCouldNotBeImported()
{
    return numberOfFailedFunction();
}

QString MusicLibraryService::fileThatCouldNotBeImported (std::int64_t index)
{
    return borrowedText (failedFileFunction (index));
}

void MusicLibraryService::clearFilesThatCouldNotBeImported()
{
    clearFailedFunction();
}

std::int64_t MusicLibraryService::numberOfAlreadyImportedSongs()
{
    return numberOfAlreadyImportedFunction();
}

SongRecord MusicLibraryService::alreadyImportedSong (std::int64_t index)
{
    return SongRecord::fromInfo (alreadyImportedFunction (index));
}

void MusicLibraryService::clearAlreadyImportedSongs()
{
    clearAlreadyImportedFunction();
}

std::int64_t MusicLibraryService::numberOfSongsQueuedForAnalysis()
{
    return numberQueuedFunction();
}

void MusicLibraryService::saveToDisk()
{
    saveToDiskFunction();
}

void MusicLibraryService::completeRelocation()
{
    // The engine finishes first, so listeners that read the library again during the notification
    // see the state after the relocation.
    completeFileRelocation();
    libraryChanged.notify();
}
} // namespace bridge
