#pragma once

#include "ui/bridge/SongRecord.h"
#include "ui/kit/MenuEntry.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace bridge
{
class MusicLibraryService;
class PlaylistLibraryService;
class SongListSelection;
} // namespace bridge

namespace kit
{
class DialogFrame;
class DialogHost;
class MenuHost;
} // namespace kit

namespace library
{
class FileRelocationService;

/** The menu a secondary click on a song row (or its menu button) opens for the songs selected in
    that list: relocating a missing file, adding to a playlist, the song or sample type, moving a
    queued song to the front of the analysis queue, revealing the files, the stems actions, and
    removing. Each entry appears only where it can apply; the entries are built for the
    selection at the moment the menu opens.

    In the music library "Remove" confirms in a dialog and removes the selected songs with their
    stems (the files stay on disk); in a playlist it runs the list's own removal. GUI thread; the
    context's objects outlive the menu, and its actions run only while the menu object lives. */
class SongRowMenu
{
public:
    struct Context
    {
        bridge::SongListSelection& selection;
        bridge::MusicLibraryService& library;
        bridge::PlaylistLibraryService& playlists;
        kit::MenuHost& menus;
        /** The removal's confirmation and the relocation's failure; without, nothing confirms. */
        kit::DialogHost* dialogs = nullptr;
        /** "Relocate file..." and "Relocate stems folder…"; left out without. */
        FileRelocationService* relocation = nullptr;
        /** The enclosing playlist list's removal; the selection's own without. */
        std::function<void()> removeFromPlaylist;
        /** The list the menu belongs to: the stems message shows over it. */
        QWidget* view = nullptr;
    };

    explicit SongRowMenu (Context context);

    /** The entries for the selection now. */
    std::vector<kit::MenuEntry> entries();
    /** Opens the entries at `globalPosition`; returns the menu's token. */
    int open (QPoint globalPosition);

    /** The confirmation "Remove <N> song(s) from music library"; "Remove" removes the selected
        songs and their stems in one call (the selected first) and clears the selection. */
    kit::DialogFrame* confirmRemoval();

    static QString removalTitle (std::size_t count);

private:
    bool showsPlaylist() const;
    std::vector<kit::MenuEntry> stemsEntries (const bridge::SongRecord& song);
    void addToPlaylist (std::int64_t playlistIndex, const std::vector<bridge::SongRecord>& songs);
    void removeFromLibrary (const std::vector<bridge::SongRecord>& songs);

    Context context;
    std::shared_ptr<const int> alive = std::make_shared<int> (0);
};
} // namespace library
