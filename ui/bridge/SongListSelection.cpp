/*
 * Keeps the selected songs together with an anchor and a base, and turns clicks and key presses
 * into changes of the three. Clicks and arrow steps both pass through click, which chooses between
 * extending, toggling and selecting one song. Those paths end in replace, which stores all three
 * and then tells the listeners. The anchor is where a Shift-extension starts, and the base is what
 * the extension keeps. Rows are looked up by song handle in a freshly fetched list, so no index is
 * kept between actions.
 */
#include "ui/bridge/SongListSelection.h"

#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/kit/ShortcutMap.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace bridge
{
namespace
{
    bool sameSong (const SongRecord& a, const SongRecord& b)
    {
        return a.song == b.song;
    }

    // Gives the first match's index, or -1 when there is none; callers rely on the sign to tell
    // "absent" from row 0.
    std::ptrdiff_t indexIn (const std::vector<SongRecord>& songs, const SongRecord& song)
    {
        const auto found = std::find_if (songs.begin(), songs.end(), [&] (const SongRecord& s) { return sameSong (s, song); });
        return found == songs.end() ? -1 : found - songs.begin();
    }
} // namespace

SongListSelection::SongListSelection (MusicLibraryService& library, PlaylistLibraryService& playlists)
    : library (library), playlists (playlists)
{
}

bool SongListSelection::isSelected (const SongRecord& song) const
{
    return indexIn (selected, song) >= 0;
}

SongList SongListSelection::shownSongs() const
{
    return bridge::shownSongs (shown, library, playlists);
}

// One snapshot for a whole action: indices found in it stay valid even if the library changes
// before the next action.
std::vector<SongRecord> SongListSelection::shownNow() const
{
    std::vector<SongRecord> songs;
    for (const auto& song : shownSongs())
        songs.push_back (song);
    return songs;
}

// Takes its arguments by value, so callers can work on copies of the members while these are
// overwritten. Listeners are told last, when selection, anchor and base already agree.
void SongListSelection::replace (std::vector<SongRecord> songs, std::optional<SongRecord> newAnchor, std::vector<SongRecord> newBase)
{
    selected = std::move (songs);
    anchor = std::move (newAnchor);
    base = std::move (newBase);
    notify();
}

void SongListSelection::clearSelection (bool notifyListeners)
{
    selected.clear();
    base.clear();
    anchor.reset();
    if (notifyListeners)
        notify();
}

void SongListSelection::selectSingle (const SongRecord& song)
{
    // Must come before the early return: otherwise a Shift-extension after clicking the only
    // selected song would bring back the old base.
    base.clear();
    if (selected.size() == 1 && sameSong (selected.front(), song))
        return;
    replace ({ song }, song, {});
}

void SongListSelection::toggle (const SongRecord& song)
{
    if (isSelected (song))
        deselect (song);
    else
        addToSelection (song);
}

void SongListSelection::addToSelection (const SongRecord& song)
{
    if (isSelected (song))
        return;
    auto songs = selected;
    songs.push_back (song);
    // The whole new selection becomes the base, so a later Shift-extension from this song keeps
    // what was picked one by one.
    auto newBase = songs;
    replace (std::move (songs), song, std::move (newBase));
}

void SongListSelection::deselect (const SongRecord& song)
{
    const auto index = indexIn (selected, song);
    if (index < 0)
        return;
    auto songs = selected;
    songs.erase (songs.begin() + index);
    auto newAnchor = anchor;
    // The anchor has to be a selected song. With A, B, C selected and C the anchor, removing C
    // moves the anchor to B; removing the last song leaves none.
    if (newAnchor && sameSong (*newAnchor, song))
        newAnchor = songs.empty() ? std::nullopt : std::optional<SongRecord> (songs.back());
    auto newBase = songs;
    replace (std::move (songs), std::move (newAnchor), std::move (newBase));
}

void SongListSelection::extendTo (const SongRecord& song)
{
    const auto list = shownNow();
    const auto from = anchor ? indexIn (list, *anchor) : -1;
    const auto to = indexIn (list, song);
    if (from < 0 || to < 0)
    {
        selectSingle (song);
        return;
    }
    // Starts from the base, not from the current selection, so an extension can shrink. With an
    // empty base and the anchor on row 2, extending to row 5 selects 2 to 5, and then extending to
    // row 3 leaves 2 and 3.
    auto songs = base;
    // Songs are added in list order whichever side of the anchor was clicked, and those already in
    // the base are not added twice.
    for (auto i = std::min (from, to); i <= std::max (from, to); ++i)
        if (indexIn (songs, list[static_cast<std::size_t> (i)]) < 0)
            songs.push_back (list[static_cast<std::size_t> (i)]);
    auto keptBase = base;
    replace (std::move (songs), anchor, std::move (keptBase));
}

void SongListSelection::click (const SongRecord& song, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag (Qt::ShiftModifier))
        extendTo (song);
    else if (modifiers.testFlag (kit::ShortcutMap::primary))
        toggle (song);
    else
        selectSingle (song);
}

void SongListSelection::stepSelection (bool up, Qt::KeyboardModifiers modifiers)
{
    const auto list = shownNow();
    if (list.empty())
        return;
    auto at = anchor ? indexIn (list, *anchor) : -1;

    if (modifiers.testFlag (Qt::ShiftModifier) && at >= 0)
    {
        // The extension's moving end: the far end, from the anchor, of the songs that the
        // extension added to the base.
        auto lowest = at;
        auto highest = at;
        for (const auto& song : selected)
        {
            // Base songs say nothing about how far the extension reaches, so they are skipped, as
            // are selected songs that are no longer shown.
            if (indexIn (base, song) >= 0)
                continue;
            const auto index = indexIn (list, song);
            if (index < 0)
                continue;
            lowest = std::min (lowest, index);
            highest = std::max (highest, index);
        }
        // With the anchor on row 2 and rows 2 to 5 selected over an empty base, lowest stays 2 and
        // the moving end is 5: down extends to 6, up shrinks to 4.
        at = lowest == at ? highest : lowest;
    }

    const auto last = static_cast<std::ptrdiff_t> (list.size()) - 1;
    // At either end of the list the step stays on the same row, which is clicked and revealed
    // again.
    const auto target = at < 0 ? 0 : std::clamp (up ? at - 1 : at + 1, std::ptrdiff_t { 0 }, last);
    const auto song = list[static_cast<std::size_t> (target)];
    click (song, modifiers);
    // Set before telling, so that a listener reading song() finds the new one.
    revealSong.current = song;
    revealSong.notify();
}

void SongListSelection::selectAllShown()
{
    auto list = shownNow();
    if (list.empty())
        return;
    // Copied out before the list is moved from. The first song becomes the anchor and the whole
    // list the base, so a Shift-extension right after this drops nothing.
    auto first = list.front();
    auto newBase = list;
    replace (std::move (list), std::move (first), std::move (newBase));
}

void SongListSelection::removeSelectedFromPlaylist()
{
    if (shown.shownPlaylist.isNull() || selected.empty())
        return;
    // The call may tell views that rebuild and change the selection: it passes a copy.
    const auto songs = selected;
    playlists.removeSongs (shown.shownPlaylist, songs);
    clearSelection (true);
}

void SongListSelection::escapeSelection()
{
    clearSelection (true);
    // The exchange empties pendingRelease before the call, so a release that itself comes back
    // here is not run twice.
    if (auto release = std::exchange (pendingRelease, {}))
        release();
}

void SongListSelection::bindKeys (kit::ShortcutMap& applicationKeys)
{
    applicationKeys.bind (Qt::Key_Escape, Qt::NoModifier, [this] { escapeSelection(); });
    for (const int key : { Qt::Key_Backspace, Qt::Key_Delete })
        for (const auto modifiers : { Qt::KeyboardModifiers (Qt::NoModifier), Qt::KeyboardModifiers (kit::ShortcutMap::second) })
            applicationKeys.bind (key, modifiers, [this] { removeSelectedFromPlaylist(); });
    applicationKeys.bind (Qt::Key_A, kit::ShortcutMap::primary, [this] { selectAllShown(); });
}

void SongListSelection::bindStepKeys (kit::ShortcutMap& listKeys)
{
    // The direction and modifiers are captured by value because the loop variables are gone when a
    // key is pressed; the selection itself is captured by pointer and must outlive any use of the
    // bindings.
    for (const bool up : { true, false })
        for (const auto modifiers : { Qt::KeyboardModifiers (Qt::NoModifier), Qt::KeyboardModifiers (kit::ShortcutMap::second) })
            listKeys.bind (up ? Qt::Key_Up : Qt::Key_Down, modifiers, [this, up, modifiers] { stepSelection (up, modifiers); });
}
} // namespace bridge
