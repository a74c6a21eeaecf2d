/*
 * Brings dropped files and dragged library songs into the canvas's pending import. Desktop files
 * are filtered by type, handed to the import service and looked up in the library once it calls
 * back; library songs skip that part. Both ways meet in addToPendingImport, which replaces the
 * pending import with one holding the earlier songs and the new ones. The two layer builders at
 * the end only attach these steps to pass-through drop targets.
 */
#include "ui/editor/CanvasImportTargets.h"

#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/SupportedAudioFiles.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/Utf8Arg.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/PendingImport.h"
#include "ui/editor/SongDropTarget.h"


#include <algorithm>
#include <cstdio>
#include <memory>

namespace editor
{
namespace
{
    using SongHandles = std::vector<bridge::Handle<SongHandle>>;

    // A song waits while its analysis has neither finished nor failed; a failed one counts as
    // settled, so it is not queued again.
    bool isWaiting (bridge::Handle<SongHandle> song)
    {
        return ! MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song) && ! MIXWELL_ENGINE (songInfo_analysisFailed) (song);
    }

    // Skips null handles and songs already in the list, keeping the order of first appearance: A,
    // B, null, A becomes A, B.
    void addOnce (SongHandles& songs, bridge::Handle<SongHandle> song)
    {
        if (song && std::find (songs.begin(), songs.end(), song) == songs.end())
            songs.push_back (song);
    }

    // A single song that is already analysed is refused, as is a drag without songs. Two analysed
    // songs are taken, and so is one that still lacks its analysis.
    bool acceptsForPendingImport (const kit::DragData& data)
    {
        const auto* songs = draggedSongs (data);
        if (songs == nullptr || songs->empty())
            return false;
        return songs->size() >= 2
               || std::any_of (songs->begin(), songs->end(), [] (const bridge::SongRecord& song) { return ! bridge::hasAnalysed (song); });
    }
} // namespace

std::vector<bridge::SongRecord> librarySelectedSongsInOrder (const bridge::SongListSelection& selection)
{
    std::vector<bridge::SongRecord> songs;
    const auto& selected = selection.selectedSongs();
    if (selected.empty())
        return songs;
    // With A, B, C shown and C, X, A selected, this pass yields A, C and the next one adds X.
    for (const auto& song : selection.shownSongs())
        if (selection.isSelected (song))
            songs.push_back (song);
    // Selected songs the list no longer shows (a filter changed since) follow in the order
    // they were selected, so that none is lost.
    for (const auto& song : selected)
        if (std::none_of (songs.begin(), songs.end(), [&song] (const bridge::SongRecord& shown) { return shown.song == song.song; }))
            songs.push_back (song);
    return songs;
}

void clearLibrarySelection (bridge::SongListSelection& selection, bool notify)
{
    selection.clearSelection (notify);
}

QStringList localAudioFilePaths (const QList<QUrl>& urls)
{
    QStringList paths;
    // Returns before the engine is asked for its file types.
    if (urls.isEmpty())
        return paths;
    const auto types = bridge::SupportedAudioFiles::fromEngine();
    for (const auto& path : bridge::AudioImportService::pathsOfDroppedUrls (urls))
        if (types.isSupportedAudioFile (path))
            paths.push_back (path);
    return paths;
}

void importDroppedAudioFiles (CanvasState& canvas, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    if (canvas.importService == nullptr)
    {
        std::fprintf (stderr, "Mixwell: the canvas has no import service; the dropped files were not imported\n");
        return;
    }
    // The canvas may end before the engine has taken the files.
    canvas.importService->importFilesThen (paths, [&canvas, alive = std::weak_ptr<const void> (canvas.lifetime)] (const bridge::AudioImportService::ImportedFiles& imported) {
        // Must come before the first use of the canvas, which is captured by plain reference; the
        // weak pointer is what tells whether it still exists.
        if (alive.expired())
            return;
        SongHandles songs;
        for (const auto& path : imported.paths)
        {
            const bridge::Utf8Arg argument (path);
            // A path for which the library gives a null song is dropped here, and two paths
            // leading to the same song add it once.
            addOnce (songs, bridge::Handle<SongHandle> (MIXWELL_ENGINE (musicLibrary_findSongInfoByPath) (argument.get()).song));
        }
        // Songs move to the front of the analysis queue only when others already waited in it.
        if (! songs.empty())
            addToPendingImport (canvas, std::move (songs), imported.queuedBefore > 0);
    });
}

void addToPendingImport (CanvasState& canvas, std::vector<bridge::Handle<SongHandle>> songs, bool moveWaitingToFront)
{
    if (songs.empty())
        return;
    if (canvas.libraryChanged == nullptr)
    {
        std::fprintf (stderr, "Mixwell: the canvas has no music library notices; the songs were not added to the mix\n");
        return;
    }
    SongHandles all;
    // The songs are copied out before the old import is destroyed below, since they belong to it.
    // An import that is no longer active contributes nothing, so songs it has dealt with are not
    // handed over twice.
    if (canvas.pendingImport != nullptr && canvas.pendingImport->isActive())
        all = canvas.pendingImport->songs();
    all.insert (all.end(), songs.begin(), songs.end());

    // The new pending import checks the songs at once: when all are ready it imports at the
    // next frame and stops listening.
    canvas.pendingImport.reset();
    canvas.pendingImport = std::make_unique<editing::PendingImport> (canvas.editor.mix(), std::move (all), *canvas.libraryChanged);
    // Goes through the new import's whole list, so songs carried over from the earlier import are
    // moved forward again too, if they still wait.
    for (const auto song : canvas.pendingImport->songs())
        if (moveWaitingToFront && isWaiting (song))
        {
            // Only the handle is filled in; the other fields of the record stay zeroed.
            SongInfo record {};
            record.song = song.get();
            MIXWELL_ENGINE (musicLibrary_moveFileToFrontOfAnalysisQueue) (record);
        }
    canvas.rebuild();
}

std::vector<kit::CanvasElement> buildFileDropRegionLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    kit::CanvasElement region;
    region.key = "fileDropRegion.body";
    region.rect = toQRect (frame.shifted (frame.layout.full));
    region.hit = kit::HitKind::passThrough;

    kit::DropTarget target;
    // One supported file among the dragged ones is enough to accept the drag. The drop therefore
    // filters again: two audio files and a text file import as two.
    target.accepts = [] (const kit::DragData& data) { return data.kind == kit::DragData::files && ! localAudioFilePaths (data.urls).isEmpty(); };
    target.onDrop = [&canvas] (const kit::DragEvent& event)
    {
        if (event.data == nullptr)
            return;
        importDroppedAudioFiles (canvas, localAudioFilePaths (event.data->urls));
    };
    region.drop = std::move (target);
    return { std::move (region) };
}

std::vector<kit::CanvasElement> buildPendingImportTargetLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    kit::CanvasElement body;
    body.key = "pendingImportTarget.body";
    body.rect = toQRect (frame.shifted (frame.layout.full));
    body.hit = kit::HitKind::passThrough;

    kit::DropTarget target;
    target.accepts = [] (const kit::DragData& data) { return acceptsForPendingImport (data); };
    target.onMove = [&canvas] (const kit::DragEvent& event)
    {
        // A move that carries no songs leaves the hovered songs as they were; leaving the target
        // or dropping empties them.
        if (const auto* songs = event.data != nullptr ? draggedSongs (*event.data) : nullptr)
            canvas.hoveredSongs.set (bridge::songHandlesOf (*songs));
    };
    target.onLeave = [&canvas] { canvas.hoveredSongs.set (std::nullopt); };
    target.onDrop = [&canvas] (const kit::DragEvent& event)
    {
        canvas.hoveredSongs.set (std::nullopt);
        // The songs the drag carries, in the library's order when they are the library's
        // selection: a drag from the decks playlist leaves that selection emptied or stale.
        // The selection stands in only for a drag that carries no songs.
        std::vector<bridge::SongRecord> songs;
        if (const auto* dragged = event.data != nullptr ? draggedSongs (*event.data) : nullptr)
            songs = *dragged;
        if (canvas.librarySelection != nullptr)
        {
            auto ordered = librarySelectedSongsInOrder (*canvas.librarySelection);
            // Compares the sets and ignores the order: dragging C, A while A, C is selected counts
            // as the same and takes the library's order. Dragging A, B against a selection of A, C
            // does not, and the dragged songs are kept as they came.
            const auto sameSongs = [&songs, &ordered] {
                return songs.size() == ordered.size()
                       && std::all_of (songs.begin(), songs.end(), [&ordered] (const bridge::SongRecord& song) {
                              return std::find (ordered.begin(), ordered.end(), song) != ordered.end();
                          });
            };
            if (songs.empty() || sameSongs())
                songs = std::move (ordered);
        }
        // Comes after the ordered songs were read, as clearing first would leave nothing to read.
        // It happens on every drop here, also when the dragged songs were not the selection.
        if (canvas.librarySelection != nullptr)
            clearLibrarySelection (*canvas.librarySelection);
        // Uses the default of moving waiting songs to the front of the analysis queue, unlike
        // dropped files, which do so only when others were queued before them.
        if (! songs.empty())
            addToPendingImport (canvas, bridge::songHandlesOf (songs));
    };
    body.drop = std::move (target);
    return { std::move (body) };
}
} // namespace editor
