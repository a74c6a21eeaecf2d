#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SongSources.h"
#include "ui/kit/Notifier.h"

#include <Qt>

#include <functional>
#include <optional>
#include <vector>

namespace kit
{
class ShortcutMap;
}

namespace bridge
{
class MusicLibraryService;
class PlaylistLibraryService;

/** The selection of one song list (the library's or the decks playlist's), as a desktop file
    list selects: a click selects one song, Ctrl toggles one, Shift extends from the anchor over
    the songs between, the arrows step through the list, Ctrl+A selects every shown song, Backspace
    or Delete take the selected songs out of the shown playlist and Escape clears. Songs are the
    same when they hold the same song handle; the list's songs are read anew for every action, so
    a removed song is simply not found.

    Told (as a notifier) whenever the selection changes; `revealSong` is told whenever the list
    should scroll a song into view. Changing the shown playlist or the explicit songs leaves the
    selection as it is: the views clear it. GUI thread; the services outlive the selection. */
class SongListSelection : public kit::Notifier
{
public:
    /** The song the list should scroll into view: told on every step, also of the same song. */
    class Reveal : public kit::Notifier
    {
    public:
        const std::optional<SongRecord>& song() const noexcept { return current; }

    private:
        friend class SongListSelection;
        std::optional<SongRecord> current;
    };

    SongListSelection (MusicLibraryService& library, PlaylistLibraryService& playlists);

    const std::vector<SongRecord>& selectedSongs() const noexcept { return selected; }
    const std::optional<SongRecord>& anchorSong() const noexcept { return anchor; }
    bool isSelected (const SongRecord& song) const;

    /** What the list shows: the explicit songs when set, else the playlist's (none: the whole
        library, by its category filter). */
    const SongListSource& source() const noexcept { return shown; }
    void setShownPlaylist (Handle<PlaylistHandle> playlist) { shown.shownPlaylist = playlist; }
    void setExplicitSongs (std::optional<std::vector<SongRecord>> songs) { shown.explicitSongs = std::move (songs); }
    SongList shownSongs() const;

    /** An interaction of the list's views in progress (a drag), which Escape ends by calling
        `release` once. */
    void setPendingInteraction (std::function<void()> release) { pendingRelease = std::move (release); }
    bool hasPendingInteraction() const noexcept { return static_cast<bool> (pendingRelease); }

    void clearSelection (bool notify = true);
    /** The song alone, as the anchor; nothing is told when it already is the only selected song
        (the base of a Shift-extension is forgotten all the same). */
    void selectSingle (const SongRecord& song);
    void toggle (const SongRecord& song);
    /** The base selection plus every shown song from the anchor to `song`; `selectSingle` when
        either is not shown. The anchor stays. */
    void extendTo (const SongRecord& song);
    /** A click with the event's modifiers: Shift extends, else Ctrl toggles, else selects one. */
    void click (const SongRecord& song, Qt::KeyboardModifiers modifiers);

    // The key actions; `bindKeys` and `bindStepKeys` bind them.

    /** Arrow up or down: the song next to the anchor (with Shift, next to the moving end of the
        extension), or the first shown song when there is no anchor, clicked with the modifiers;
        then revealed. Nothing when the list shows no song. */
    void stepSelection (bool up, Qt::KeyboardModifiers modifiers);
    void selectAllShown();
    /** One engine call taking the selected songs, in selection order, out of the shown playlist,
        then a cleared selection. Nothing in the library list, or with nothing selected. */
    void removeSelectedFromPlaylist();
    /** Clears the selection (telling the listeners), then releases the pending interaction. */
    void escapeSelection();

    /** The application's keys: Escape; Backspace or Delete, alone or with Shift; Ctrl+A. */
    void bindKeys (kit::ShortcutMap& applicationKeys);
    /** The list's own keys: arrow up and down, alone or with Shift. */
    void bindStepKeys (kit::ShortcutMap& listKeys);

    Reveal revealSong;

private:
    void replace (std::vector<SongRecord> songs, std::optional<SongRecord> newAnchor, std::vector<SongRecord> newBase);
    void addToSelection (const SongRecord& song);
    void deselect (const SongRecord& song);
    std::vector<SongRecord> shownNow() const;

    MusicLibraryService& library;
    PlaylistLibraryService& playlists;
    SongListSource shown;
    std::vector<SongRecord> selected;
    std::optional<SongRecord> anchor;
    std::vector<SongRecord> base;
    std::function<void()> pendingRelease;
};
} // namespace bridge
