/*
 * Gives the song table tests numbered songs, colour probes for rendered images and a fixture that
 * drives a real table over the fake engine. A song's number n links its record, its handle, its
 * key in the fake and the text it is logged with, so all of these have to keep the same base of
 * 0x100. The fixture resets and scripts the engine before it builds the selection and the table.
 * Tests then send events at points in table coordinates, render, and read the selection back as
 * numbers.
 */
#pragma once

#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/kit/AppPalette.h"
#include "ui/kit/DragController.h"
#include "ui/library/SongTable.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace librarytest
{
using bridge::SongRecord;
using uitest::FakeEngine;

/** Song n is the handle 0x100 + n, "Title n" by "Artist n", n × 10 + 5 seconds long. */
inline SongHandle handleOf (int n)
{
    return reinterpret_cast<SongHandle> (std::uintptr_t (0x100 + n));
}

// The fake files its answers for a song under the handle's number, so this must give the same
// value as handleOf: song 3 is 0x103 in both.
inline std::uint64_t keyOf (int n)
{
    return 0x100u + static_cast<std::uint64_t> (n);
}

inline std::string hex (int n)
{
    std::ostringstream out;
    out << static_cast<const void*> (handleOf (n));
    return out.str();
}

inline SongRecord song (int n, QString title = {}, QString artist = {})
{
    SongRecord record;
    // Null, not empty, decides here: an empty title that is not null is kept, which is how a test
    // gets a song without a title.
    record.title = title.isNull() ? QStringLiteral ("Title %1").arg (n) : title;
    record.artist = artist.isNull() ? QStringLiteral ("Artist %1").arg (n) : artist;
    record.lengthInSeconds = n * 10.0 + 5.0;
    record.song = bridge::Handle<SongHandle> (handleOf (n));
    record.namesSong = true;
    return record;
}

inline std::vector<SongRecord> songs (int count)
{
    std::vector<SongRecord> all;
    for (int n = 0; n < count; ++n)
        all.push_back (song (n));
    return all;
}

/** Every song exists on disk and is analysed (its status idle) unless a test says otherwise. */
inline void scriptSongs (int count)
{
    auto& fake = FakeEngine::instance();
    for (int n = 0; n < count; ++n)
    {
        fake.setIntFor ("songInfo_existsOnDisk", keyOf (n), 1);
        fake.setIntFor ("songInfo_annotationStatus", keyOf (n), SONG_ANNOTATION_IDLE);
    }
}

/** The colour `tint` of `alpha` laid over `base`. */
inline QColor over (const QColor& base, const QColor& tint)
{
    // Each channel is a weighted mean rounded to the nearest whole number: from 40 to 200 at an
    // alpha of 0.25 gives 30 + 50 = 80. The result is opaque.
    const double a = tint.alphaF();
    auto mix = [a] (int from, int to) { return static_cast<int> (std::lround (from * (1.0 - a) + to * a)); };
    return QColor (mix (base.red(), tint.red()), mix (base.green(), tint.green()), mix (base.blue(), tint.blue()));
}

/** Whether some pixel of `area` is `colour`, each channel within `tolerance`. */
inline bool holdsColour (const QImage& image, const QRect& area, const QColor& colour, int tolerance = 8)
{
    // The area is clipped to the image, so one that is empty or lies outside finds nothing and
    // gives false. QRect's bottom and right are the last pixels inside, hence the <= in both
    // loops.
    for (int y = std::max (0, area.top()); y <= std::min (image.height() - 1, area.bottom()); ++y)
        for (int x = std::max (0, area.left()); x <= std::min (image.width() - 1, area.right()); ++x)
        {
            const QColor found = image.pixelColor (x, y);
            if (std::abs (found.red() - colour.red()) <= tolerance && std::abs (found.green() - colour.green()) <= tolerance
                && std::abs (found.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

/** The pointer enters the widget (at its centre) or leaves it. */
inline void hover (QWidget& widget, bool inside)
{
    if (inside)
    {
        const QPointF centre (widget.width() / 2.0, widget.height() / 2.0);
        QEnterEvent enter (centre, centre, widget.mapToGlobal (centre));
        QCoreApplication::sendEvent (&widget, &enter);
    }
    else
    {
        QEvent leave (QEvent::Leave);
        QCoreApplication::sendEvent (&widget, &leave);
    }
}

/** A library table of `count` songs, 800 × 400, laid out and shown; the fake engine reset. */
struct TableFixture
{
    explicit TableFixture (int count, bool compact = false, std::function<void (QPoint)> menu = {})
    {
        // The services and the drag controller are members and exist before this body runs; the
        // selection and the table are held by pointer so that they can be made after the reset and
        // the script.
        FakeEngine::instance().reset();
        scriptSongs (count);
        selection = std::make_unique<bridge::SongListSelection> (library, playlists);
        // What a Shift-click extends over: the songs the list shows.
        selection->setExplicitSongs (songs (count));
        table = std::make_unique<library::SongTable> (library::SongTable::Config { .selection = *selection,
                                                                                    .actions = library::SongTable::libraryActions (library, *selection),
                                                                                    .drags = drags,
                                                                                    .compact = compact,
                                                                                    .filter = &library.songFilter,
                                                                                    .openRowMenu = std::move (menu) });
        table->setGeometry (0, 0, 800, 400);
        table->show();
        table->showSongs (songs (count), *selection);
        // Handles the events that showing and filling the table have posted, so that tests start
        // from settled geometry.
        uitest::UiTestApp::processEvents();
    }

    ~TableFixture()
    {
        // The table goes first, while the engine still holds its script; the selection and the
        // services follow as members after the engine is cleared.
        table.reset();
        FakeEngine::instance().reset();
    }

    QImage render() { return uitest::UiTestApp::render (*table, table->size()); }

    /** A point of row `row` at height `y` within it, in the table's own coordinates (above
        the viewport lies the header). */
    QPointF inRow (int row, double y = 20.0, double x = 300.0) const
    {
        return QPointF (x, table->rowRect (row).top() + table->viewport()->y() + y);
    }
    /** The same point in the viewport's coordinates. */
    QPointF onViewport (QPointF inTable) const { return table->viewport()->mapFrom (table.get(), inTable); }

    void send (QEvent::Type type, QPointF inTable, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        auto* viewport = table->viewport();
        // A scroll area gets its mouse events through the viewport, so the point is moved from
        // table to viewport coordinates before sending.
        const QPointF local = onViewport (inTable);
        QMouseEvent event (type, local, viewport->mapToGlobal (local), button, buttons, modifiers);
        QCoreApplication::sendEvent (viewport, &event);
    }
    void click (QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send (QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        send (QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    /** Presses on `from`, drags over `to` and releases there. */
    void drag (QPointF from, QPointF to)
    {
        send (QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A short move of 12 pixels comes before the long one, so the table sees the drag begin
        // near the pressed point.
        send (QEvent::MouseMove, from + QPointF (0, 12), Qt::NoButton, Qt::LeftButton);
        send (QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send (QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    std::vector<int> selected() const
    {
        std::vector<int> rows;
        // Turns a handle back into its number, 0x102 into 2. That equals the row as long as the
        // table shows the songs in number order.
        for (const auto& each : selection->selectedSongs())
            rows.push_back (static_cast<int> (each.song.address() - 0x100));
        return rows;
    }

    QColor background() const { return kit::AppPalette::current().background; }

    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    kit::DragController drags;
    std::unique_ptr<bridge::SongListSelection> selection;
    std::unique_ptr<library::SongTable> table;
};
} // namespace librarytest
