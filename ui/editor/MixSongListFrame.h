#pragma once

#include "toolkit/FrameClock.h"
#include "ui/editing/EditorAction.h"
#include "ui/kit/DragController.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QScrollArea;

namespace bridge
{
class DropHint;
}

namespace kit
{
class MenuHost;
class ProgressRing;
} // namespace kit

namespace editor
{
class MixSongListPanel;
struct CanvasState;

/** The mix song list as the editor shows it beside the canvas: the rows (`MixSongListPanel`)
    in a scroll area, 8 px in from the top and 16 from the right; for an empty mix the drop hint
    ("Drop" " audio files" " or songs from " "Music Library") in their place.

    Below the rows, and over the whole list while it is empty, songs dragged from the library or
    the decks playlist (kind "songs") join the mix at its end ("Insert Songs" at the index of the
    entry count); rows take drops at their own place. Either way the dragged songs are the ones
    inserted, whatever the library's selection holds by then, and the library's selection is
    cleared after. Audio files dragged in from the desktop (`text/uri-list`, local files only;
    other items are skipped) are imported and added to the mix through the canvas's pending
    import. While songs dragged over it hover, the list is drawn at 50 %.

    While the canvas's pending import waits for songs' analysis the list is drawn at 50 % under
    a white progress ring (16 × 16, stroke 2) and takes no file drops.

    GUI thread; the canvas state (with its song list and editor), the menu host and the drag
    controller outlive the frame. */
class MixSongListFrame : public QWidget, public kit::DropArea
{
public:
    static constexpr int topMargin = 8;
    static constexpr int rightMargin = 16;

    MixSongListFrame (CanvasState& canvas, kit::MenuHost& menus, editing::EditorAction remove, kit::DragController& drags,
                      QWidget* parent = nullptr);
    ~MixSongListFrame() override;

    MixSongListPanel& panel() const noexcept { return *rows; }
    const bridge::DropHint& dropHint() const noexcept { return *hint; }
    const kit::ProgressRing& busyRing() const noexcept { return *ring; }
    QScrollArea& scrollArea() const noexcept { return *scroll; }

    /** Whether the pending import waits for an analysis (the busy state). */
    bool isBusy() const noexcept { return busy; }
    /** Whether something dragged hovers over the list. */
    bool isHovered() const noexcept { return hovered; }
    /** The list's opacity now: 0.5 while busy or hovered, else 1. */
    double listOpacity() const noexcept;

    /** The number of items of a desktop drag over the list; none otherwise. */
    kit::Value<std::optional<int>> draggedFiles;

    /** Empties the music library's selection once dragged songs went in; may be empty. */
    void setClearLibrarySelection (std::function<void()> clear);

    /** Reads the list and the busy state now. */
    void refresh();

    QSize sizeHint() const override { return { 320, 400 }; }

    // kit::DropArea: songs dragged inside the app, over the part the rows leave.
    bool dragMoved (const kit::DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;
    void dragLeft() override;
    bool dropped (const kit::DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;

protected:
    void resizeEvent (QResizeEvent*) override;
    void dragEnterEvent (QDragEnterEvent* event) override;
    void dragMoveEvent (QDragMoveEvent* event) override;
    void dragLeaveEvent (QDragLeaveEvent* event) override;
    void dropEvent (QDropEvent* event) override;

private:
    void setHovered (bool now);
    void requestRefresh();
    void placeOverlays();

    CanvasState& canvas;
    kit::DragController& drags;
    MixSongListPanel* rows = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* list = nullptr;
    QGraphicsOpacityEffect* opacity = nullptr;
    bridge::DropHint* hint = nullptr;
    kit::ProgressRing* ring = nullptr;
    std::function<void()> clearLibrarySelection;
    bool busy = false;
    bool hovered = false;

    const toolkit::FrameClock::Key refreshKey = toolkit::FrameClock::nextKey();
    kit::Listening rowsChanged;
    kit::Listening libraryChanged;
};
} // namespace editor
