#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace editor
{
/** The library's selected songs in the library's display order (not the order they were
    selected in); selected songs the list does not show follow in selection order. GUI thread. */
std::vector<bridge::SongRecord> librarySelectedSongsInOrder (const bridge::SongListSelection& selection);

/** Empties the library's selection and, unless `notify` is false, tells its listeners. */
void clearLibrarySelection (bridge::SongListSelection& selection, bool notify = true);

/** The local paths among `urls` whose extension (lower case) is one of the engine's audio file
    extensions, in order. GUI thread (it asks the engine for its extensions). */
QStringList localAudioFilePaths (const QList<QUrl>& urls);

/** Hands `songs` to the canvas's pending import, after the songs it still waits for: a new
    pending import over the editor's mix takes them all, listening to the library's notices.
    When every one is already analysed or failed they go into the mix at the next frame ("Import
    songs"); otherwise each one still waiting is moved to the front of the analysis queue. The
    canvas rebuilds (the pending-import target hides while songs wait). With
    `moveWaitingToFront` false the analysis queue is left as it is. Without the library's
    notices nothing is handed over and an error line says so; no songs change nothing. GUI
    thread. */
void addToPendingImport (CanvasState& canvas, std::vector<bridge::Handle<SongHandle>> songs, bool moveWaitingToFront = true);

/** Imports the audio files at `paths` into the music library and hands the library's songs for
    them, in the order dropped, to the canvas's pending import. Files the library could not take
    are written to the error output under `failedImportsMessage`. GUI thread. */
void importDroppedAudioFiles (CanvasState& canvas, const QStringList& paths);

/** The file drop region over the full rectangle: it takes files dragged in from the desktop
    when at least one is a local audio file, imports those into the music library on the drop
    through the canvas's import service (which lists the files the library could not take) and,
    once the engine has taken them, hands the library's songs for them to the pending import.
    GUI thread. */
std::vector<kit::CanvasElement> buildFileDropRegionLayer (CanvasState& canvas, const CanvasFrame& frame);

/** The pending-import target over the full rectangle (built only while no pending song waits
    for its analysis and no item drag runs): it takes library songs when two or more are dragged
    or one is not analysed yet. While it hovers the canvas's hovered songs are the dragged
    songs; the drop hands the library's selected songs, in library order, to the pending import
    and clears the library's selection. GUI thread. */
std::vector<kit::CanvasElement> buildPendingImportTargetLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
