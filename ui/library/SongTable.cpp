/*
 * Draws and drives a list of songs without a widget per row: `shown` holds the records, and each
 * row's place follows from its index and the scroll bar. showSongs() replaces the list and sets
 * the scroll range, and paintEvent() reads the state of the visible rows afresh. The mouse
 * handlers test against the same rectangles that painting uses and turn a press into selection,
 * playback, a filter, the menu or a drag. Drags run through the shared drag object in the
 * settings, with `draggingHere` marking those begun here; sorting and reordering leave through the
 * settings' actions.
 */
#include "ui/library/SongTable.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/LibrarySongFilter.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/SongPlayerService.h"
#include "ui/kit/AppPalette.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/library/SongDragImage.h"
#include "ui/library/SongTableHeader.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <map>

namespace library
{
namespace
{
    const QColor numberColour { 0xCA, 0xD4, 0xD7 };
    const QColor numberHovered { 0xE3, 0xE8, 0xEA };
    const QColor missingNumber { 0xFD, 0xE1, 0x8A };
    const QColor playingMark { 0x89, 0xE1, 0xFA };
    const QColor tickBox { 0x99, 0xBE, 0xC7 };
    const QColor tickBoxHovered { 0xB8, 0xD6, 0xDD };
    const QColor tickMark { 0x13, 0x15, 0x17 };

    constexpr const char* waveIcon = "assets/icons/wave.png";
    constexpr const char* checkmarkIcon = "assets/icons/checkmark.svg";
    constexpr const char* menuIcon = "assets/icons/more.svg";

    // Covers are cached by the address of the engine's song, so records with the same address
    // share one picture.
    std::uintptr_t keyOf (const bridge::SongRecord& song)
    {
        return static_cast<std::uintptr_t> (song.song.address());
    }

    /** The scroll positions of the tables by their persistent keys. GUI thread. */
    std::map<QString, int>& storedPositions()
    {
        // The map lives as long as the process, which lets a table built later under the same key
        // find the position an earlier one left.
        static std::map<QString, int> positions;
        return positions;
    }
} // namespace

// The actions hold references, so the library and the selection have to outlive the table they are
// given to. Sorting clears the selection itself; after a reorder dropped() does that.
SongTable::Actions SongTable::libraryActions (bridge::MusicLibraryService& library, bridge::SongListSelection& selection)
{
    return { [&library, &selection] (bridge::SortColumn column) {
                selection.clearSelection();
                library.sort (column);
            },
             [&library] (std::span<const bridge::SongRecord> songs, const bridge::SongRecord& target, bool after) {
                 library.reorderSongs (songs, target, after);
             } };
}

// The playlist handle is captured by value, while both services are held by reference and must
// outlive the actions.
SongTable::Actions SongTable::playlistActions (bridge::PlaylistLibraryService& playlists, bridge::Handle<PlaylistHandle> playlist,
                                               bridge::SongListSelection& selection)
{
    return { [&playlists, &selection, playlist] (bridge::SortColumn column) {
                selection.clearSelection();
                playlists.sort (playlist, column);
            },
             [&playlists, playlist] (std::span<const bridge::SongRecord> songs, const bridge::SongRecord& target, bool after) {
                 playlists.reorderSongs (playlist, songs, target, after);
             } };
}

QString SongTable::playlistViewKey (bridge::Handle<PlaylistHandle> playlist)
{
    // An address of 496 gives "PlaylistView:0x1f0".
    return QStringLiteral ("PlaylistView:0x%1").arg (static_cast<qulonglong> (playlist.address()), 0, 16);
}

SongTable::SongTable (Config config, QWidget* parent) : QAbstractScrollArea (parent), settings (std::move (config))
{
    setFrameShape (QFrame::NoFrame);
    setHorizontalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    // The margin keeps a strip above the viewport free for the header, which is a child of the
    // table itself and therefore does not scroll with the rows.
    setViewportMargins (0, SongTableHeader::totalHeight, 0, 0);
    viewport()->setMouseTracking (true);
    viewport()->setAutoFillBackground (false);
    heads = new SongTableHeader ([this] (bridge::SortColumn column) { sortBy (column); }, this);
    verticalScrollBar()->setSingleStep (rowPitch());
    settings.drags.registerArea (*viewport(), *this);
    // A drag can also end without a release over this table, for example by a cancel. The flag and
    // the drag image have to go then too, or the next mouse move would still be taken for a drag.
    dragChanges = settings.drags.changed.listen ([this] {
        if (draggingHere && ! settings.drags.isDragging())
            endOwnDrag();
    });
    if (auto* player = settings.player)
    {
        // The playing mark follows the song player.
        playStatus = player->playStatusNotifier.listen ([this] { viewport()->update(); });
        loadedSong = player->loadedSongNotifier.listen ([this] { viewport()->update(); });
    }
    if (! settings.persistentKey.isEmpty())
        QObject::connect (verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] (int position) {
            // Until the stored position has been brought back, a movement of the bar must not
            // overwrite it.
            if (positionRestored)
                storedPositions()[settings.persistentKey] = position;
        });
    // The timer is only set up here; paintEvent() starts and stops it. At 50 ms it asks for twenty
    // repaints a second.
    pulseTimer.setInterval (50);
    QObject::connect (&pulseTimer, &QTimer::timeout, viewport(), [this] { viewport()->update(); });
    // One clock serves all rows, so their pulses and rings run in step.
    pulseClock.start();
}

SongTable::~SongTable()
{
    // Cancelled while the area is still registered, so that no drag begun here outlasts the table.
    if (draggingHere)
        settings.drags.cancel();
    settings.drags.unregisterArea (*viewport());
}

void SongTable::showSongs (const std::vector<bridge::SongRecord>& songs, const bridge::SongListSelection&)
{
    // Rows read their state when painted; the list is all a rebuild copies.
    shown = songs;
    // With row 4 hovered, a new list of three songs would leave the index past the end.
    if (hoveredRow.has_value() && *hoveredRow >= static_cast<int> (shown.size()))
        hoveredRow.reset();
    // The range comes before the position: the bar clamps a value to its current maximum, so
    // restoring first would end at the old, shorter range.
    updateScrollRange();
    // Only the first list with songs restores; later ones leave the bar where it is, within the
    // new range. An empty key neither stores nor restores.
    if (! positionRestored && ! shown.empty())
    {
        // The first rows come back where the table under this key was left.
        positionRestored = true;
        if (const auto found = storedPositions().find (settings.persistentKey); ! settings.persistentKey.isEmpty() && found != storedPositions().end())
            verticalScrollBar()->setValue (found->second);
    }
    viewport()->update();
}

void SongTable::revealRow (int row)
{
    // Rows outside the list are ignored, so a caller may pass an index that no longer exists.
    if (row < 0 || row >= static_cast<int> (shown.size()))
        return;
    auto* bar = verticalScrollBar();
    const int top = row * rowPitch();
    bar->setValue (positionShowingRow (top, top + rowPitch(), bar->value(), viewport()->height(), bar->maximum()));
}

void SongTable::updateScrollRange()
{
    const int rows = static_cast<int> (shown.size());
    // The spacer counts only when there are rows. Content 900 high in a viewport of 600 gives a
    // maximum of 300; content of 400 gives 0, and nothing scrolls.
    const int content = rows * rowPitch() + (rows > 0 ? spacerHeight : 0) + bottomPadding;
    verticalScrollBar()->setPageStep (viewport()->height());
    verticalScrollBar()->setRange (0, std::max (0, content - viewport()->height()));
}

QRect SongTable::rowRect (int row) const
{
    // In viewport coordinates: a row scrolled out at the top has a negative y.
    return { 0, row * rowPitch() - verticalScrollBar()->value(), viewport()->width(), rowPitch() };
}

std::optional<int> SongTable::rowAt (QPointF position) const
{
    // The inverse of rowRect(). Negative positions are refused before the division, because the
    // cast cuts towards zero and would turn a point just above the content into row 0. Points
    // below the last row give no row.
    const double content = position.y() + verticalScrollBar()->value();
    if (content < 0.0 || position.x() < 0.0 || position.x() >= viewport()->width())
        return std::nullopt;
    const int row = static_cast<int> (content / rowPitch());
    return row < static_cast<int> (shown.size()) ? std::optional<int> (row) : std::nullopt;
}

QRectF SongTable::trailingRect (int row) const
{
    const auto rect = rowRect (row);
    const double width = 1.3 * sizeUnit();
    // QRect::right() is the last pixel inside, hence the + 1. In a viewport 500 wide with a size
    // unit of 40, the box is 52 wide and runs from 440 to 492.
    return { rect.right() + 1 - 8.0 - width, rect.top() + 4.0, width, double (sizeUnit()) };
}

// `row` must be a valid index into `shown`; callers take it from rowAt() or from the paint loop.
// The cells fill the space between the leading number and the trailing box, so painting and hit
// tests agree on every icon.
SongRowCells::Layout SongTable::cellsLayout (int row) const
{
    const auto rect = rowRect (row);
    const auto trailing = trailingRect (row);
    const QRectF cells (8.0 + leadingWidth, rect.top() + 4.0, trailing.left() - 8.0 - leadingWidth, sizeUnit());
    const auto& song = shown[static_cast<std::size_t> (row)];
    // Only the title and the status change where cells lie; both are cheap to read.
    SongRowCells::Facts facts;
    facts.hasOwnTitle = ! song.title.isEmpty();
    // A record without an engine song counts as status 0 and never reaches the engine call.
    facts.status = song.song.isNull() ? 0 : MIXWELL_ENGINE (songInfo_annotationStatus) (song.song.get());
    return SongRowCells::layout (cells, settings.compact, facts);
}

void SongTable::resizeEvent (QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent (event);
    heads->setGeometry (0, 0, width(), SongTableHeader::totalHeight);
    // The viewport's height goes into the maximum, so a resize has to work it out again.
    updateScrollRange();
}

void SongTable::scrollContentsBy (int, int)
{
    // Rows take their place from the scroll bar when painted, so a repaint is all that scrolling
    // needs.
    viewport()->update();
}

void SongTable::hideEvent (QHideEvent* event)
{
    // The next paint that shows an analysed row starts the pulse again.
    pulseTimer.stop();
    QAbstractScrollArea::hideEvent (event);
}

void SongTable::sortBy (bridge::SortColumn column)
{
    // Back to the top first, so the newly ordered list shows from its first row.
    verticalScrollBar()->setValue (0);
    if (settings.actions.sort)
        settings.actions.sort (column);
}

bool SongTable::isPlayingHere (const bridge::SongRecord& song) const
{
    auto* player = settings.player;
    return player != nullptr && player->isPlaying() && player->loadedSong().song == song.song.get();
}

// A press on the playing song stops it. On another song it stops whatever plays, loads the new one
// and plays; on the loaded but stopped song it plays without loading again.
void SongTable::pressPlay (const bridge::SongRecord& song)
{
    auto* player = settings.player;
    if (player == nullptr)
        return;
    // Both answers are taken before stop() is called, so the later decisions do not depend on what
    // stopping changes in the player.
    const bool playing = player->isPlaying();
    const bool loadedHere = player->loadedSong().song == song.song.get();
    if (loadedHere && playing)
        return player->stop();
    if (playing)
        player->stop();
    if (! loadedHere)
        player->loadSong (bridge::songInfoArgument (song));
    player->play();
}

void SongTable::pressType (const SongRowCells::Facts& facts)
{
    if (settings.filter == nullptr)
        return;
    switch (SongRowCells::typeAction (facts))
    {
        case SongRowCells::TypeAction::stemsOfSong: settings.filter->showStemsOf (facts.song); break;
        // Dereferencing relies on typeAction() answering stemKind only when the facts hold a kind.
        case SongRowCells::TypeAction::stemKind: settings.filter->showStemKind (*facts.stemKind); break;
        case SongRowCells::TypeAction::none: break;
    }
}

// Returns the cached cover, or an empty image while it is still being fetched; the repaint
// requested on arrival then finds it in the cache.
QImage SongTable::artworkOf (const bridge::SongRecord& song)
{
    const auto key = keyOf (song);
    if (const auto found = covers.find (key); found != covers.end())
        return found->second;
    // The insertion succeeds only once per key, so repeated paints of a row do not ask the loader
    // again.
    if (settings.artwork != nullptr && coversAsked.insert (key).second)
    {
        const int side = 2 * sizeUnit();
        // The loader may answer after the table is gone. The weak pointer tells, and the callback
        // returns before it touches `this`.
        settings.artwork->loadSongArtwork (song.song, [this, key, side, weak = std::weak_ptr<int> (guard)] (bridge::ArtworkLoader::Result bytes) {
            if (weak.expired())
                return;
            // Scaling by expanding makes the shorter side fit: with a side of 80, a cover of 200
            // by 100 becomes 160 by 80.
            auto picture = bytes.has_value() ? QImage::fromData (*bytes) : QImage();
            if (! picture.isNull())
                picture = picture.scaled (side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            // An empty picture is stored as well, so a song without usable artwork is settled
            // after one request.
            covers[key] = picture;
            viewport()->update();
        });
    }
    return {};
}

void SongTable::paintEvent (QPaintEvent*)
{
    QPainter painter (viewport());
    painter.fillRect (viewport()->rect(), kit::AppPalette::current().background);
    if (shown.empty())
        return;
    // Only rows touching the viewport are painted. Scrolled to 100 with a pitch of 48 and a height
    // of 480, that is rows 2 to 12, cut at the end of the list.
    const int first = std::max (0, verticalScrollBar()->value() / rowPitch());
    const int last = std::min (static_cast<int> (shown.size()) - 1, (verticalScrollBar()->value() + viewport()->height()) / rowPitch());
    const double seconds = pulseClock.elapsed() / 1000.0;
    bool anyPulse = false;
    for (int row = first; row <= last; ++row)
    {
        const auto& song = shown[static_cast<std::size_t> (row)];
        const auto rect = rowRect (row);
        const auto facts = SongRowCells::read (song);
        const bool selected = settings.selection.isSelected (song);
        const bool dragOver = dropRow == row;
        // This flag governs the tint alone. The leading number, the cells and the trailing box
        // also react to the pointer on a selected row, so they are given a wider test below.
        const bool hovered = hoveredRow == row && ! dragOver && ! selected;
        if (selected)
            painter.fillRect (rect, selectedTint);
        else if (hovered)
            painter.fillRect (rect, hoverTint);
        // The line lies on the row's last pixel, or on its first when inserting above. Selected
        // rows show none.
        if (dragOver && ! selected)
            painter.fillRect (QRect (rect.left(), insertAbove ? rect.top() : rect.bottom(), rect.width(), 1), dropLine);

        paintLeading (painter, row, rect, facts, hoveredRow == row && ! dragOver);

        const auto layout = cellsLayout (row);
        SongRowCells::Look look;
        look.compact = settings.compact;
        look.hovered = hoveredRow == row && ! dragOver;
        look.active = settings.isActive && settings.isActive (song);
        look.typeHovered = look.hovered && layout.typeIcon.contains (hoverPosition);
        look.pulseSeconds = seconds;
        // Artwork is not requested for a song whose file is missing.
        if (facts.existsOnDisk)
            look.artwork = artworkOf (song);
        look.playOverlay = look.hovered && settings.player != nullptr;
        SongRowCells::paint (painter, layout, facts, look);
        // Only painted rows count, so an analysis further down the list does not keep the timer
        // running.
        anyPulse = anyPulse || facts.status == SONG_ANNOTATION_ANALYSING;

        paintTrailing (painter, row, selected, hoveredRow == row && ! dragOver);
    }
    // Each paint decides about the next ones: the timer starts when an analysed row comes into
    // view and stops at the first paint without one.
    if (anyPulse && ! pulseTimer.isActive())
        pulseTimer.start();
    else if (! anyPulse && pulseTimer.isActive())
        pulseTimer.stop();
}

// One of three marks, in this order: the turning ring during analysis, the wave for the playing
// song, otherwise the row number.
void SongTable::paintLeading (QPainter& painter, int row, const QRect& rect, const SongRowCells::Facts& facts, bool hovered)
{
    const QRectF box (8.0, rect.top() + 4.0, leadingWidth, sizeUnit());
    const QColor grey = hovered ? numberHovered : numberColour;
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    if (facts.status == SONG_ANNOTATION_ANALYSING && facts.existsOnDisk)
    {
        // A turning ring, 16 across with a stroke of 2.
        const QRectF ring (box.center() - QPointF (7, 7), QSizeF (14, 14));
        painter.setPen (QPen (grey, 2.0, Qt::SolidLine, Qt::RoundCap));
        // 0.36 degrees per millisecond is one turn a second. drawArc() counts in sixteenths of a
        // degree, so 250 ms gives 90 degrees or 1440; the minus sign turns it clockwise, and the
        // span of 270 degrees leaves a quarter open.
        const int start = static_cast<int> (std::fmod (pulseClock.elapsed() * 0.36, 360.0) * 16);
        painter.drawArc (ring, -start, 270 * 16);
    }
    else if (isPlayingHere (facts.song))
    {
        kit::Icons::paint (painter, QRectF (box.center() - QPointF (8, 8), QSizeF (16, 16)), waveIcon, playingMark);
    }
    else
    {
        painter.setFont (kit::Fonts::flex (14, 300, 90));
        painter.setPen (facts.existsOnDisk ? grey : missingNumber);
        // Rows count from 0, the numbers shown from 1; one too long for the column is elided.
        const QString number = QString::number (row + 1);
        painter.drawText (box, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF (painter.font()).elidedText (number, Qt::ElideRight, box.width()));
    }
    painter.restore();
}

// With several songs selected, each selected row shows a tick; otherwise the selected or hovered
// row shows the menu icon. mousePressEvent() makes the same distinction, so the two have to change
// together.
void SongTable::paintTrailing (QPainter& painter, int row, bool selected, bool hovered)
{
    const auto box = trailingRect (row);
    const bool several = settings.selection.selectedSongs().size() > 1;
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    if (selected && several)
    {
        const QRectF tick (box.center() - QPointF (7, 7), QSizeF (14, 14));
        painter.setPen (Qt::NoPen);
        // Only the tick's own square lights up, though a press anywhere in the trailing box
        // counts.
        painter.setBrush (hovered && tick.contains (hoverPosition) ? tickBoxHovered : tickBox);
        painter.drawRoundedRect (tick, 3.0, 3.0);
        kit::Icons::paint (painter, tick.adjusted (2, 2, -2, -2), checkmarkIcon, tickMark);
    }
    else if (selected || hovered)
    {
        kit::Icons::paint (painter, QRectF (box.center() - QPointF (8, 8), QSizeF (16, 16)), menuIcon, numberHovered);
    }
    painter.restore();
}

QString SongTable::toolTipAt (QPointF position) const
{
    const auto row = rowAt (position);
    // Only the type icon has a tooltip, and only while the engine reports missing stems.
    if (! row.has_value() || ! cellsLayout (*row).typeIcon.contains (position))
        return {};
    const auto& song = shown[static_cast<std::size_t> (*row)];
    const bool missingStems = ! song.song.isNull() && MIXWELL_ENGINE (songInfo_hasMissingStems) (song.song.get());
    return missingStems ? QString::fromLatin1 (SongRowCells::missingStemsTooltip) : QString();
}

bool SongTable::viewportEvent (QEvent* event)
{
    // There is no return here: the base class still gets the leave event.
    if (event->type() == QEvent::Leave)
        setHovered (std::nullopt, {});
    if (event->type() == QEvent::ToolTip)
    {
        const auto* help = static_cast<QHelpEvent*> (event);
        const auto text = toolTipAt (help->pos());
        // Hides a tooltip still open from a place that had a text.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText (help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent (event);
}

void SongTable::setHovered (std::optional<int> row, QPointF position)
{
    hoverPosition = position;
    // Moving within one row repaints too, because the type icon and the tick light up by the exact
    // position. Only moving from no row to no row is skipped.
    if (row != hoveredRow || row.has_value())
    {
        hoveredRow = row;
        viewport()->update();
    }
}

void SongTable::mousePressEvent (QMouseEvent* event)
{
    const auto row = rowAt (event->position());
    // Cleared first, so a press handled by the menu button, the artwork or the type icon leaves
    // nothing for the release to treat as a click.
    press.reset();
    if (! row.has_value())
        return;
    // A copy: the selection's listeners may hand the table a new list of rows.
    const auto song = shown[static_cast<std::size_t> (*row)];
    const auto global = event->globalPosition().toPoint();
    const bool selected = settings.selection.isSelected (song);
    const bool several = settings.selection.selectedSongs().size() > 1;
    const auto trailing = trailingRect (*row);

    if (event->button() == Qt::RightButton)
    {
        // A right click on an unselected row selects it first; on a selected row it keeps the
        // whole selection for the menu.
        if (! selected)
            settings.selection.click (song, event->modifiers());
        if (settings.openRowMenu)
            settings.openRowMenu (global);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (trailing.contains (event->position()))
    {
        // With several selected the box is a tick, and pressing it takes just this song out of the
        // selection.
        if (selected && several)
            return settings.selection.toggle (song);
        // The menu button, shown on the hovered or the only selected row, opens on the press.
        settings.selection.selectSingle (song);
        if (settings.openRowMenu)
            settings.openRowMenu (global);
        return;
    }
    const auto layout = cellsLayout (*row);
    if (layout.artwork.contains (event->position()) && settings.player != nullptr)
    {
        const auto facts = SongRowCells::read (song);
        // A song with a missing file or one being analysed falls through, so its artwork acts like
        // the rest of the row.
        if (facts.existsOnDisk && ! facts.anatomyAnalysing)
            return pressPlay (song);
    }
    if (layout.typeIcon.contains (event->position()))
    {
        const auto facts = SongRowCells::read (song);
        if (SongRowCells::typeAction (facts) != SongRowCells::TypeAction::none)
            return pressType (facts);
    }
    // The selection waits for the release. Changing it now would reduce several selected songs to
    // one before a drag could carry them all.
    press = Press { *row, event->position().toPoint(), true };
}

void SongTable::mouseMoveEvent (QMouseEvent* event)
{
    if (draggingHere)
    {
        // An unselected dragged song becomes the selection at every move.
        if (press.has_value() && press->row < static_cast<int> (shown.size()))
        {
            const auto song = shown[static_cast<std::size_t> (press->row)];
            if (! settings.selection.isSelected (song))
                settings.selection.selectSingle (song);
        }
        if (image != nullptr)
            image->follow (event->globalPosition().toPoint());
        settings.drags.moveTo (event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    // A drag begins only once the pointer has travelled the platform's start distance with the
    // left button held; until then the movement just hovers. The row is checked again because the
    // list may have shrunk since the press.
    if (press.has_value() && press->startsDrag && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - press->position).manhattanLength() >= QApplication::startDragDistance()
        && press->row < static_cast<int> (shown.size()))
    {
        beginDrag (*press);
        settings.drags.moveTo (event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    setHovered (rowAt (event->position()), event->position());
}

void SongTable::mouseReleaseEvent (QMouseEvent* event)
{
    if (draggingHere)
    {
        // The drop runs while the drag is still this table's, so its own rows accept it.
        settings.drags.drop (event->globalPosition().toPoint(), event->modifiers());
        endOwnDrag();
        press.reset();
        return;
    }
    if (event->button() == Qt::LeftButton && press.has_value() && press->row < static_cast<int> (shown.size()))
    {
        const auto song = shown[static_cast<std::size_t> (press->row)];
        // The click held back by mousePressEvent() happens here, with the modifiers held at the
        // release.
        settings.selection.click (song, event->modifiers());
    }
    press.reset();
}

void SongTable::beginDrag (const Press& from)
{
    const auto song = shown[static_cast<std::size_t> (from.row)];
    std::vector<bridge::SongRecord> carried;
    if (settings.selection.isSelected (song))
    {
        // Walking the shown rows puts the carried songs in list order, whatever order they were
        // selected in.
        for (const auto& each : shown)
            if (settings.selection.isSelected (each))
                carried.push_back (each);
    }
    else
        carried.push_back (song);
    const auto title = SongRowCells::read (song).displayTitle;
    // The cover may still be empty here if it has not been loaded yet.
    image = std::make_unique<SongDragImage> (carried.size(), title, artworkOf (song));
    image->follow (QCursor::pos());
    image->show();
    settings.drags.begin ({ songsKind, std::move (carried), {} });
    draggingHere = true;
    // The dragged song comes first to the selection: the table's own drop then moves it.
    if (! settings.selection.isSelected (song))
        settings.selection.selectSingle (song);
}

// Harmless when repeated: a drop can come here both from the release and from the drag listener.
void SongTable::endOwnDrag()
{
    draggingHere = false;
    image.reset();
}

bool SongTable::acceptsDrop (const kit::DragData& data) const
{
    // Only this table's own rows move: another list's drag would move whatever this list has
    // selected, songs unrelated to what the user dragged.
    return data.kind == songsKind && draggingHere;
}

bool SongTable::dragMoved (const kit::DragData& data, QPointF local, QPointF, Qt::KeyboardModifiers)
{
    // A drag this table refuses also loses any drop mark left in it.
    if (! acceptsDrop (data))
    {
        dragLeft();
        return false;
    }
    const auto row = rowAt (local);
    // Remembers the old mark, so a movement within the same half of a row causes no repaint.
    const auto before = std::make_pair (dropRow, insertAbove);
    dropRow = row;
    // Every other gap is the underside of the row above it, so only row 0 needs an "above". With a
    // size unit of 40, a pointer 12 below its top inserts above the row, and one 25 below inserts
    // after it.
    insertAbove = row == 0 && local.y() - rowRect (0).top() < sizeUnit() / 2.0;
    hoveredRow = row;
    if (before != std::make_pair (dropRow, insertAbove))
        viewport()->update();
    return row.has_value();
}

void SongTable::dragLeft()
{
    if (dropRow.has_value())
    {
        dropRow.reset();
        viewport()->update();
    }
}

bool SongTable::dropped (const kit::DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers)
{
    // Works the target out again from the release position, which may differ from the last move.
    // Without a row under the pointer nothing is dropped.
    if (! dragMoved (data, local, global, modifiers) || ! dropRow.has_value())
        return false;
    // A copy, because reordering may hand the table a new list while the target is still in use.
    const auto target = shown[static_cast<std::size_t> (*dropRow)];
    const bool after = ! insertAbove;
    dropRow.reset();
    std::vector<bridge::SongRecord> moving;
    // What moves is the current selection in list order, not the songs carried in the drag data;
    // beginDrag() and mouseMoveEvent() therefore keep the dragged song selected.
    for (const auto& song : shown)
        if (settings.selection.isSelected (song))
            moving.push_back (song);
    if (! moving.empty() && settings.actions.reorder)
        settings.actions.reorder (moving, target, after);
    // Cleared even when there was nothing to reorder.
    settings.selection.clearSelection();
    viewport()->update();
    return true;
}
} // namespace library
