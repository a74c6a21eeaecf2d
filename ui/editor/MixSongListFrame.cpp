/*
 * Lays the song rows out in a scrolled column, centres a drop hint and a progress ring over them
 * and takes drops for the end of the mix. Changes of the song list or the library ask for a
 * `refresh` at the next frame, which sets the overlays and the opacity from the list and the busy
 * state. Songs dragged inside the app come through `dragMoved` and `dropped`, desktop files
 * through Qt's drag events; both paths share `hovered`.
 */
#include "ui/editor/MixSongListFrame.h"

#include "ui/bridge/DropHint.h"
#include "ui/bridge/SongRecord.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/editor/CanvasImportTargets.h"
#include "ui/editor/CanvasState.h"
#include "ui/editor/MixSongListPanel.h"
#include "ui/editor/SongDropTarget.h"
#include "ui/kit/ProgressRing.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace editor
{
MixSongListFrame::MixSongListFrame (CanvasState& canvasState, kit::MenuHost& menus, editing::EditorAction remove,
                                    kit::DragController& dragController, QWidget* parent)
    : QWidget (parent), canvas (canvasState), drags (dragController)
{
    setAcceptDrops (true);

    // The list: the rows at the top of a scrolled column; below them the frame's own drop area.
    list = new QWidget (this);
    auto* listLayout = new QVBoxLayout (list);
    listLayout->setContentsMargins (0, 0, 0, 0);
    scroll = new QScrollArea (list);
    scroll->setFrameShape (QFrame::NoFrame);
    scroll->setWidgetResizable (true);
    scroll->setHorizontalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground (false);
    auto* content = new QWidget;
    content->setAutoFillBackground (false);
    auto* column = new QVBoxLayout (content);
    column->setContentsMargins (0, topMargin, rightMargin, 0);
    column->setSpacing (0);
    rows = new MixSongListPanel (canvas.songList, canvas.editor, menus, std::move (remove), drags, content);
    rows->setSizePolicy (QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget (rows);
    // Takes the height that the rows, fixed to their own, leave free, so a short list stays at the
    // top.
    column->addStretch (1);
    scroll->setWidget (content);
    listLayout->addWidget (scroll);
    // On the scrolled content: an effect on a scroll area does not reach its viewport's children.
    opacity = new QGraphicsOpacityEffect (content);
    content->setGraphicsEffect (opacity);

    hint = new bridge::DropHint (true, this);
    // The overlays lie above the list; without this they would take the presses meant for the rows
    // under them.
    hint->setAttribute (Qt::WA_TransparentForMouseEvents);
    ring = new kit::ProgressRing (Qt::white, 16, 2.0, this);
    ring->setAttribute (Qt::WA_TransparentForMouseEvents);

    rowsChanged = canvas.songList.changed.listen ([this] { requestRefresh(); });
    if (canvas.libraryChanged != nullptr)
        libraryChanged = canvas.libraryChanged->listen ([this] { requestRefresh(); });
    drags.registerArea (*this, *this);
    // Comes last because it uses the hint, the ring and the opacity effect made above.
    refresh();
}

MixSongListFrame::~MixSongListFrame()
{
    // A refresh still waiting holds `this` and would run on a destroyed frame.
    toolkit::FrameClock::shared().cancelFrame (refreshKey);
    drags.unregisterArea (*this);
}

void MixSongListFrame::setClearLibrarySelection (std::function<void()> clear)
{
    // Copied before the move below: the frame and the rows each keep the callback for the drops
    // they take themselves.
    clearLibrarySelection = clear;
    rows->clearLibrarySelection = std::move (clear);
}

double MixSongListFrame::listOpacity() const noexcept
{
    return busy || hovered ? 0.5 : 1.0;
}

void MixSongListFrame::requestRefresh()
{
    // Library notices come in the middle of the engine's work: read at the next frame.
    toolkit::FrameClock::shared().requestFrame (refreshKey, [this] { refresh(); });
}

void MixSongListFrame::refresh()
{
    toolkit::FrameClock::shared().cancelFrame (refreshKey);
    busy = canvas.isWaitingForAnalysis();
    hint->setVisible (canvas.songList.rows().empty());
    ring->setVisible (busy);
    opacity->setOpacity (listOpacity());
    placeOverlays();
}

void MixSongListFrame::setHovered (bool now)
{
    if (hovered == now)
        return;
    hovered = now;
    opacity->setOpacity (listOpacity());
}

void MixSongListFrame::resizeEvent (QResizeEvent*)
{
    list->setGeometry (rect());
    placeOverlays();
}

void MixSongListFrame::placeOverlays()
{
    // Bounded to the frame so that a large hint never starts at a negative position. A 200 × 100
    // hint in a 320 × 400 frame lands at (60, 150).
    const auto hintSize = hint->sizeHint().boundedTo (size());
    hint->setGeometry (QRect (QPoint ((width() - hintSize.width()) / 2, (height() - hintSize.height()) / 2), hintSize));
    const auto ringSize = ring->sizeHint();
    ring->setGeometry (QRect (QPoint ((width() - ringSize.width()) / 2, (height() - ringSize.height()) / 2), ringSize));
    // The ring is raised last, so it lies over the hint when an empty mix is busy.
    hint->raise();
    ring->raise();
}

// Songs dragged inside the app.

bool MixSongListFrame::dragMoved (const kit::DragData& data, QPointF, QPointF, Qt::KeyboardModifiers)
{
    const auto* songs = draggedSongs (data);
    const bool accepted = songs != nullptr && ! songs->empty();
    // A drag that carries no songs also clears the hover. The busy state is not asked here: it
    // holds back file drops only.
    setHovered (accepted);
    return accepted;
}

void MixSongListFrame::dragLeft()
{
    setHovered (false);
}

bool MixSongListFrame::dropped (const kit::DragData& data, QPointF, QPointF, Qt::KeyboardModifiers)
{
    setHovered (false);
    const auto* songs = draggedSongs (data);
    if (songs == nullptr || songs->empty())
        return false;
    // The drag's own songs: the library's selection may be empty or hold others by now (a drag
    // from the decks playlist empties it).
    const auto handles = bridge::songHandlesOf (*songs);
    // The entry count is the index past the last row: with three entries the songs go in at 3.
    editing::insertSongs (canvas.editor.mix(), canvas.songList, canvas.songList.rows().size(), handles);
    if (clearLibrarySelection)
        clearLibrarySelection();
    canvas.songList.clearRowSelection();
    return true;
}

// Files dragged in from the desktop.

void MixSongListFrame::dragEnterEvent (QDragEnterEvent* event)
{
    if (busy || event->mimeData() == nullptr || ! event->mimeData()->hasUrls())
    {
        event->ignore();
        return;
    }
    setHovered (true);
    // Counts all the URLs, before the local audio files are picked out at the drop: three songs
    // and a web link give 4.
    draggedFiles.set (static_cast<int> (event->mimeData()->urls().size()));
    event->acceptProposedAction();
}

void MixSongListFrame::dragMoveEvent (QDragMoveEvent* event)
{
    // Asked again on each move and at the drop, as the list may become busy while the files hover.
    if (busy || event->mimeData() == nullptr || ! event->mimeData()->hasUrls())
    {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void MixSongListFrame::dragLeaveEvent (QDragLeaveEvent*)
{
    setHovered (false);
    draggedFiles.set (std::nullopt);
}

void MixSongListFrame::dropEvent (QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the hover and the count are cleared here, for a
    // refused drop too.
    setHovered (false);
    draggedFiles.set (std::nullopt);
    if (busy || event->mimeData() == nullptr || ! event->mimeData()->hasUrls())
    {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    importDroppedAudioFiles (canvas, localAudioFilePaths (event->mimeData()->urls()));
    // Shows the ring at once if the import now waits for an analysis.
    refresh();
}
} // namespace editor
