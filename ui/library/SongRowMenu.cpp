/*
 * Builds the context menu for the selected songs and carries out its choices. open() makes the
 * entries afresh from the selection and the engine's state, so what is offered depends on how many
 * songs are selected, whether the file is on disk and what its analysis is doing. Most actions
 * hold a copy of the songs taken at that moment. Removal is the exception: it looks at the
 * selection again when chosen, and outside a playlist goes through confirmRemoval() to
 * removeFromLibrary(). `alive` is handed to the menu and guards the dialog's action, as that
 * dialog can outlast this object.
 */
#include "ui/library/SongRowMenu.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/SongStems.h"
#include "ui/bridge/Utf8Arg.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/UiTasks.h"
#include "ui/library/FileRelocationService.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace library
{
namespace
{
    const QColor removeRed { 0xE7, 0x35, 0x50 };
    const QColor relocateYellow { 0xFD, 0xE1, 0x8A };

    // An empty `action` is used for entries that only open a submenu, and an empty `icon` for
    // those that set a `leadingPainter`.
    kit::MenuEntry item (const QString& label, const QString& icon, std::function<void()> action)
    {
        kit::MenuEntry entry;
        entry.label = label;
        entry.leadingIcon = icon;
        entry.action = std::move (action);
        return entry;
    }

    kit::MenuEntry coloured (kit::MenuEntry entry, const QColor& colour)
    {
        entry.textColour = colour;
        entry.iconTint = colour;
        return entry;
    }

    // An arrow pointing up inside a circle, 15 × 15.
    void paintMoveToFront (QPainter& painter, const QRectF& box, const QColor& colour)
    {
        const QRectF circle (box.center() - QPointF (7.0, 7.0), QSizeF (14.0, 14.0));
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        painter.setPen (QPen (colour, 1.2));
        painter.setBrush (Qt::NoBrush);
        painter.drawEllipse (circle);
        // The arrow is a shaft 7 high through the centre, with two strokes from its tip that go 3
        // out and 3 down.
        const auto c = circle.center();
        painter.drawLine (QPointF (c.x(), c.y() + 3.5), QPointF (c.x(), c.y() - 3.5));
        painter.drawLine (QPointF (c.x() - 3.0, c.y() - 0.5), QPointF (c.x(), c.y() - 3.5));
        painter.drawLine (QPointF (c.x() + 3.0, c.y() - 0.5), QPointF (c.x(), c.y() - 3.5));
        painter.restore();
    }

    // A cross, 12 × 12.
    void paintCross (QPainter& painter, const QRectF& box, const QColor& colour)
    {
        const QRectF cross (box.center() - QPointF (4.0, 4.0), QSizeF (8.0, 8.0));
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        painter.setPen (QPen (colour, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine (cross.topLeft(), cross.bottomRight());
        painter.drawLine (cross.topRight(), cross.bottomLeft());
        painter.restore();
    }

    std::uint8_t statusOf (const bridge::SongRecord& song)
    {
        return MIXWELL_ENGINE (songInfo_annotationStatus) (song.song);
    }

    std::vector<bridge::Handle<SongHandle>> handlesOf (const std::vector<bridge::SongRecord>& songs)
    {
        return bridge::songHandlesOf (songs);
    }
} // namespace

SongRowMenu::SongRowMenu (Context contextToUse) : context (std::move (contextToUse)) {}

// A count of 1 gives "Remove 1 song from music library", 3 gives "Remove 3 songs from music
// library". The first arg() fills %1 and the second %2.
QString SongRowMenu::removalTitle (std::size_t count)
{
    return QStringLiteral ("Remove %1 %2 from music library").arg (count).arg (count == 1 ? QStringLiteral ("song") : QStringLiteral ("songs"));
}

bool SongRowMenu::showsPlaylist() const
{
    return static_cast<bool> (context.selection.source().shownPlaylist);
}

std::vector<kit::MenuEntry> SongRowMenu::entries()
{
    const auto songs = context.selection.selectedSongs();
    const auto count = songs.size();
    std::vector<kit::MenuEntry> rows;

    // The count is tested first throughout this method, because front() of an empty selection is
    // undefined. The entry also needs a relocation service, which may be null.
    if (count == 1 && context.relocation != nullptr && ! bridge::existsOnDisk (songs.front()))
    {
        const auto song = songs.front().song;
        rows.push_back (coloured (item (QStringLiteral ("Relocate file..."), QStringLiteral ("assets/icons/audio_file.svg"),
                                        [relocation = context.relocation, song] { relocation->relocateSong (song); }),
                                  relocateYellow));
        rows.push_back (kit::MenuEntry::divider());
    }

    auto playlistsEntry = item (QStringLiteral ("Add to playlist"), QStringLiteral ("assets/icons/plus.svg"), {});
    // The action keeps the playlist's index, not the playlist; addToPlaylist() looks it up again
    // when the entry is chosen.
    for (std::int64_t i = 0, playlists = context.playlists.nrOfPlaylists(); i < playlists; ++i)
        playlistsEntry.submenu.push_back (item (context.playlists.name (context.playlists.playlist (i)), {},
                                                [this, i, songs] { addToPlaylist (i, songs); }));
    // With no playlists the entry stays in its place but cannot be opened.
    if (playlistsEntry.submenu.empty())
        playlistsEntry.enabled = false;
    rows.push_back (std::move (playlistsEntry));

    const bool sample = count == 1 && MIXWELL_ENGINE (songInfo_isSample) (songs.front().song);
    // Captures by reference, which is fine as it is called only within entries(). The action it
    // makes runs later and so copies the songs and the flag.
    const auto typeEntry = [&] (const QString& label, const QString& icon, bool asSample) {
        auto entry = item (label, icon, [this, songs, asSample] {
            for (const auto& song : songs)
                MIXWELL_ENGINE (songInfo_setIsSampleState) (song.song, asSample);
            // Notified once after the loop, so listeners do not run for every song of a large
            // selection.
            context.selection.notify();
        });
        entry.checkable = true;
        entry.mark = kit::MenuEntry::Mark::checkMark;
        // One selected sample ticks "Sample", one plain song ticks "Song". For several songs
        // neither is ticked, even if they are of the same type.
        entry.checked = count == 1 && sample == asSample;
        return entry;
    };
    auto type = item (QStringLiteral ("Type"), QStringLiteral ("assets/icons/edit.png"), {});
    type.submenu = { typeEntry (QStringLiteral ("Song"), QStringLiteral ("assets/icons/music.svg"), false),
                     typeEntry (QStringLiteral ("Sample"), QStringLiteral ("assets/icons/samples.svg"), true) };
    rows.push_back (std::move (type));

    // Offered for one song that is still waiting; an analysis that has begun has another status.
    if (count == 1 && statusOf (songs.front()) == SONG_ANNOTATION_QUEUED)
    {
        auto front = item (QStringLiteral ("Move to front of queue"), {},
                           [library = &context.library, song = songs.front()] { library->moveFileToFrontOfAnalysisQueue (song); });
        front.leadingPainter = paintMoveToFront;
        front.iconSize = QSize (15, 15);
        rows.push_back (std::move (front));
    }

    // Revealed after the menu has closed: the file manager takes the focus.
    rows.push_back (item (QStringLiteral ("Show in Folder"), QStringLiteral ("assets/icons/folder.svg"), [songs] {
        // The task is given the application object and its own copy of the songs, so it uses
        // nothing of this menu by the time it runs.
        kit::UiTasks::after (0, QCoreApplication::instance(), [songs] {
            for (const auto& song : songs)
            {
                const bridge::EngineText path (MIXWELL_ENGINE (songInfo_path) (song.song));
                // The temporary argument lives until the end of the full expression, so its text
                // is valid throughout the call.
                MIXWELL_ENGINE (kelvo_revealFileToUser) (bridge::Utf8Arg (path.text()));
            }
        });
    }));
    rows.push_back (kit::MenuEntry::divider());

    // Stems are offered for a single song whose file is present. The divider is added only after
    // at least one entry, so that two dividers do not follow each other.
    if (count == 1 && bridge::existsOnDisk (songs.front()))
        if (auto stems = stemsEntries (songs.front()); ! stems.empty())
        {
            for (auto& entry : stems)
                rows.push_back (std::move (entry));
            rows.push_back (kit::MenuEntry::divider());
        }

    // Whether a playlist is shown is asked when the entry is chosen, not when the menu is built.
    auto remove = coloured (item (QStringLiteral ("Remove"), QStringLiteral ("assets/icons/bin.png"), [this, songs] {
                                if (showsPlaylist())
                                {
                                    // The owner's callback, when given, replaces the direct
                                    // removal from the playlist.
                                    if (context.removeFromPlaylist)
                                        context.removeFromPlaylist();
                                    else
                                        context.selection.removeSelectedFromPlaylist();
                                    // Ends here so that removal from a playlist does not go on to
                                    // the library.
                                    return;
                                }
                                if (context.dialogs != nullptr)
                                    confirmRemoval();
                            }),
                            removeRed);
    remove.hint = kit::linuxShortcutHint (QString::fromUtf8 ("\u232B"));
    // The menu can be built for an empty selection, and then there is nothing to remove.
    remove.enabled = count >= 1;
    rows.push_back (std::move (remove));
    return rows;
}

// The four tests are independent, so a song can get entries from more than one of them, or none.
// The actions hold the song, the record or a service pointer and not `this`.
std::vector<kit::MenuEntry> SongRowMenu::stemsEntries (const bridge::SongRecord& record)
{
    const auto song = record.song;
    std::vector<kit::MenuEntry> rows;
    // A stem is not split again, nor is a song whose stems have been analysed; one that is queued
    // or being analysed has to become idle first.
    if (! MIXWELL_ENGINE (songInfo_isStem) (song) && ! MIXWELL_ENGINE (songInfo_hasAnalysedStems) (song) && statusOf (record) == SONG_ANNOTATION_IDLE)
        rows.push_back (item (QStringLiteral ("Split stems"), QStringLiteral ("assets/icons/stems.svg"),
                              [song] { MIXWELL_ENGINE (songInfo_analyseStems) (song); }));
    if (MIXWELL_ENGINE (songInfo_isAnalysingStems) (song))
    {
        auto abort = coloured (item (QStringLiteral ("Abort stem splitting"), {},
                                     [library = &context.library, record] { library->abortAnalysisOf (record); }),
                               removeRed);
        abort.leadingPainter = paintCross;
        abort.iconSize = QSize (12, 12);
        rows.push_back (std::move (abort));
    }
    if (MIXWELL_ENGINE (songInfo_areStemsAvailable) (song))
    {
        rows.push_back (item (QStringLiteral ("View stems"), QStringLiteral ("assets/icons/stems.svg"),
                              [library = &context.library, record] { library->songFilter.showStemsOf (record); }));
        rows.push_back (coloured (item (QStringLiteral ("Delete stem files"), QStringLiteral ("assets/icons/stems-delete.svg"),
                                        [song] { bridge::deleteStemFilesOf (song); }),
                                  removeRed));
    }
    if (MIXWELL_ENGINE (songInfo_hasMissingStems) (song))
    {
        // Analysing again needs no relocation service, so it is offered even where the folder
        // cannot be relocated.
        rows.push_back (coloured (item (QStringLiteral ("Re-analyse stems"), QStringLiteral ("assets/icons/stems.svg"),
                                        [song] { MIXWELL_ENGINE (songInfo_analyseStems) (song); }),
                                  relocateYellow));
        if (context.relocation != nullptr)
            rows.push_back (coloured (item (QString::fromUtf8 ("Relocate stems folder\u2026"), QStringLiteral ("assets/icons/folder.svg"),
                                            [relocation = context.relocation, song, view = context.view] { relocation->relocateStems (song, view); }),
                                      relocateYellow));
    }
    return rows;
}

int SongRowMenu::open (QPoint globalPosition)
{
    return kit::showContextMenu (context.menus, entries(), globalPosition, alive);
}

// Adds the songs by their index in the library, which the playlist service asks for. The library
// is walked once to map handles to indices, instead of once per song. A playlist that can no
// longer be found, or an empty list, changes nothing.
void SongRowMenu::addToPlaylist (std::int64_t playlistIndex, const std::vector<bridge::SongRecord>& songs)
{
    const auto playlist = context.playlists.playlist (playlistIndex);
    if (! playlist || songs.empty())
        return;
    // The library's index of each song, read once for the batch.
    std::unordered_map<SongHandle, std::int64_t> indices;
    for (std::int64_t i = 0, count = context.library.numberOfSongs(); i < count; ++i)
        indices.emplace (context.library.songInfo (i).song.get(), i);
    // Songs that are no longer in the library are left out; the rest keep the order of `songs`.
    std::vector<std::int64_t> found;
    for (const auto& song : songs)
        if (const auto it = indices.find (song.song.get()); it != indices.end())
            found.push_back (it->second);
    // The last argument is true for the final song only: indices 4, 9, 2 are sent with false,
    // false, true. It is worked out from `found`, not `songs`, so it is still sent when the last
    // selected song was left out.
    for (std::size_t i = 0; i < found.size(); ++i)
        context.playlists.addSongFromUserMusicLibrary (playlist, found[i], i + 1 == found.size());
}

// Removes the songs together with their stems in a single engine call, then clears the selection,
// which would otherwise still name the removed songs.
void SongRowMenu::removeFromLibrary (const std::vector<bridge::SongRecord>& songs)
{
    const auto selected = handlesOf (songs);
    const auto stems = bridge::takeStemsOf (selected);
    std::vector<SongHandle> handles;
    for (const auto song : selected)
        handles.push_back (song.get());
    for (const auto stem : stems)
        if (std::find (handles.begin(), handles.end(), stem.get()) == handles.end())
            handles.push_back (stem.get());
    MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (handles.data(), static_cast<std::int32_t> (handles.size()));
    context.selection.clearSelection();
}

// Needs `context.dialogs`, which the menu's action tests before calling. The songs are copied when
// the dialog is built, so the number in the title and the songs removed agree even if the
// selection changes while it is open.
kit::DialogFrame* SongRowMenu::confirmRemoval()
{
    const auto songs = context.selection.selectedSongs();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout (body);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (24);
    auto* text = new QLabel (QStringLiteral ("This will remove the reference from Mixwell to the files, not delete the files from your "
                                             "filesystem. Mixes containing these songs will be not affected.\n\nThis action cannot be undone."));
    text->setWordWrap (true);
    text->setAlignment (Qt::AlignHCenter);
    text->setFont (kit::Fonts::roboto (13));
    text->setStyleSheet (QStringLiteral ("color: %1;").arg (kit::controlColours::lightGrey.name()));
    column->addWidget (text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing (12);
    column->addLayout (buttons);

    kit::DialogFrame::Options options;
    options.title = removalTitle (songs.size());
    options.leadingIcon = QStringLiteral ("assets/icons/bin.png");
    options.minimumSize = QSize (400, 260);
    options.maximumSize = QSize (600, 560);
    auto* frame = new kit::DialogFrame (body, std::move (options));

    // Used only while the dialog is being built, hence the capture by reference; the click handler
    // takes copies of the frame pointer and the action.
    const auto button = [&] (const QString& label, kit::AppButton::Style style, std::function<void()> action) {
        kit::AppButton::Options choice;
        choice.label = label;
        choice.style = style;
        choice.size = QSize (120, 32);
        // The red is chosen by the label's text, so changing that text in the call below without
        // changing it here loses the colour.
        if (label == QStringLiteral ("Remove"))
            choice.colours = kit::AppButton::Colours { removeRed, removeRed, kit::controlColours::white, kit::controlColours::white, {}, {}, {}, {} };
        choice.onClick = [frame, action = std::move (action)] (QPoint) {
            // "Cancel" passes an empty action and merely closes the dialog. For "Remove" the
            // action runs first and the dialog closes after it.
            if (action)
                action();
            frame->close();
        };
        auto* widget = new kit::AppButton (std::move (choice));
        widget->setObjectName (label);
        buttons->addWidget (widget);
    };
    button (QStringLiteral ("Cancel"), kit::AppButton::Style::bordered, {});
    // The guard is weak so that the dialog does not itself keep `alive` going. If this object has
    // been destroyed, the click removes nothing and the dialog still closes.
    button (QStringLiteral ("Remove"), kit::AppButton::Style::raised,
            [this, songs, guard = std::weak_ptr<const int> (alive)] {
                if (! guard.expired())
                    removeFromLibrary (songs);
            });
    // Raised to the minimum, then cut to the maximum: a hint of 380 by 300 becomes 400 by 300, and
    // 700 by 300 becomes 600 by 300.
    frame->resize (frame->sizeHint().expandedTo (QSize (400, 260)).boundedTo (QSize (600, 560)));
    return context.dialogs->open (frame, kit::DialogHost::Kind::notice);
}
} // namespace library
