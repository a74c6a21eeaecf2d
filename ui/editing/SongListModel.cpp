/*
 * Keeps a play-ordered list of the mix's songs, a table of tempo targets per row, and a row
 * selection stored as indices into that list. Engine reports only mark the list stale and request
 * one frame notice; the rebuild waits for the next read or selection change, each of which goes
 * through rebuildIfStale(). refresh() rebuilds rows and targets together and drops the selection,
 * because the old indices may point at other songs. Selection changes end in setSelection() or
 * clearRowSelection(), which tell the listeners.
 */
#include "ui/editing/SongListModel.h"

#include "ui/bridge/Bound.h"

#include <algorithm>

namespace editing
{
SongListModel::SongListModel (bridge::Handle<MixHandle> mix) : mix (mix)
{
    refresh();
    subscription.subscribeToMix (
        mix, [this] { mixChanged (true); }, [this] { mixChanged (true); }, [this] { mixChanged (false); });
}

SongListModel::~SongListModel()
{
    // The pending frame callback captures this, so it must not outlive the model.
    toolkit::FrameClock::shared().cancelFrame (noticeKey);
}

void SongListModel::mixChanged (bool songsMayHaveChanged)
{
    if (songsMayHaveChanged)
        stale = true;
    // The subscription runs each of its callbacks at a frame of its own key: one request of the
    // model's key gathers them into one notice.
    toolkit::FrameClock::shared().requestFrame (noticeKey, [this] { changed.notify(); });
}

void SongListModel::rebuildIfStale()
{
    if (stale)
        refresh();
}

const std::vector<SongListModel::Row>& SongListModel::rows()
{
    rebuildIfStale();
    return songRows;
}

const std::vector<std::size_t>& SongListModel::selectedRows()
{
    rebuildIfStale();
    return selection;
}

std::optional<std::size_t> SongListModel::anchor()
{
    rebuildIfStale();
    return anchorRow;
}

void SongListModel::refresh()
{
    // Cleared before the rebuild, so a listener told by the clear at the end can read the list
    // without starting another rebuild.
    stale = false;
    songRows.clear();
    for (auto& lane : buildSongs (mix))
        for (auto& song : lane)
        {
            // The range is read before the song is moved into its row.
            const auto range = songRange (song);
            songRows.push_back ({ std::move (song), range });
        }
    // Songs that start on the same beat are ordered by lane, which keeps row numbers repeatable
    // between rebuilds.
    std::stable_sort (songRows.begin(), songRows.end(), [] (const Row& a, const Row& b) {
        if (a.range.start != b.range.start)
            return a.range.start < b.range.start;
        return a.song.lane < b.song.lane;
    });

    rowTargets.assign (songRows.size(), {});
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    const auto targetCount = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    for (std::int64_t i = 0; i < targetCount; ++i)
    {
        const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i);
        if (! target)
            continue;
        const double position = MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target);
        std::optional<std::size_t> first, last;
        for (std::size_t row = 0; row < songRows.size(); ++row)
            if (songRows[row].range.start < position && position < songRows[row].range.end)
            {
                if (! first)
                    first = row;
                last = row;
            }
        if (! first)
            continue;
        // With rows at 0-100 and 80-180, a target at 90 lies in both: a ramp goes to the second
        // row, any other target to the first.
        const auto owner = MIXWELL_ENGINE (mixTempoTarget_isRamp) (target) ? *last : *first;
        rowTargets[owner].push_back (target);
    }

    // The selection names rows by index, and after a rebuild an index may name another song (an
    // undo, a removal above it): it goes, and its listeners hear of it when it held anything.
    if (! selection.empty() || anchorRow || ! baseRows.empty())
        clearRowSelection();
}

void SongListModel::setSelection (std::vector<std::size_t> rows, std::optional<std::size_t> anchor, std::vector<std::size_t> base)
{
    selection = std::move (rows);
    anchorRow = anchor;
    baseRows = std::move (base);
    selectionChanged.notify();
}

void SongListModel::selectAllRows()
{
    rebuildIfStale();
    std::vector<std::size_t> all (songRows.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    setSelection (all, all.empty() ? std::nullopt : std::optional<std::size_t> (0), all);
}

// With notify set, listeners are told even when nothing was selected; refresh() therefore checks
// first.
void SongListModel::clearRowSelection (bool notify)
{
    selection.clear();
    anchorRow.reset();
    baseRows.clear();
    if (notify)
        selectionChanged.notify();
}

void SongListModel::selectRow (std::size_t index)
{
    rebuildIfStale();
    if (selection.size() == 1 && selection.front() == index)
        return;
    setSelection ({ index }, index, {});
}

// The range is always rebuilt from the base rows and the anchor, so it can shrink again. With
// anchor 4 and no base, extending to 6 gives 4, 5, 6, and then to 3 gives 3, 4. After
// selectAllRows() the base holds every row, so nothing drops out.
void SongListModel::extendRowSelection (std::size_t index)
{
    rebuildIfStale();
    if (! anchorRow)
    {
        selectRow (index);
        return;
    }
    std::vector<std::size_t> rows = baseRows;
    for (auto row = std::min (*anchorRow, index); row <= std::max (*anchorRow, index); ++row)
        rows.push_back (row);
    std::sort (rows.begin(), rows.end());
    rows.erase (std::unique (rows.begin(), rows.end()), rows.end());
    setSelection (std::move (rows), anchorRow, baseRows);
}

void SongListModel::step (bool up, bool shift)
{
    rebuildIfStale();
    if (songRows.empty())
        return;
    // Without an anchor the step lands on row 0, whichever the direction.
    std::optional<std::size_t> movingEnd = anchorRow;
    if (shift && anchorRow && ! selection.empty())
    {
        // The end away from the anchor moves: with rows 2-5 selected and the anchor at 2, Shift+Up
        // moves 5 to 4.
        const auto [lowest, highest] = std::minmax_element (selection.begin(), selection.end());
        movingEnd = *anchorRow == *lowest ? *highest : *lowest;
    }
    std::size_t next = 0;
    if (movingEnd)
    {
        const auto last = songRows.size() - 1;
        next = up ? (*movingEnd == 0 ? 0 : *movingEnd - 1) : std::min (*movingEnd + 1, last);
    }
    if (shift)
        extendRowSelection (next);
    else
        selectRow (next);

    // Runs even when the step was clamped at the first or last row, so the song is revealed again.
    const auto& row = songRows[next];
    if (revealRange)
        revealRange (row.range);
    if (setRangeSelection)
        setRangeSelection (row.song.lane, row.range.start);
    if (rowStepped)
        rowStepped (next);
}

const std::vector<bridge::Handle<TempoTargetHandle>>& SongListModel::tempoTargetsOfRow (std::size_t row)
{
    rebuildIfStale();
    // A row past the end gets a reference to this shared empty list, which stays valid.
    static const std::vector<bridge::Handle<TempoTargetHandle>> none;
    return row < rowTargets.size() ? rowTargets[row] : none;
}
} // namespace editing
