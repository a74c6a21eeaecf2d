#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"
#include "ui/kit/Notifier.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace editing
{
/** The mix's song list: its songs in play order (by start), the row selection with its anchor
    and the base that a Shift-extension starts from, the keyboard step, and the table of which
    row each tempo target belongs to. `refresh` reads the mix anew; nothing here listens to the
    engine. GUI thread. */
class SongListModel
{
public:
    struct Row
    {
        Song song;
        bridge::TimeRange range;
    };

    explicit SongListModel (bridge::Handle<MixHandle> mix);

    /** Rebuilds the rows and the tempo table from the mix; the selection keeps only rows that
        still exist. */
    void refresh();

    const std::vector<Row>& rows() const noexcept { return songRows; }
    const std::vector<std::size_t>& selectedRows() const noexcept { return selection; }
    std::optional<std::size_t> anchor() const noexcept { return anchorRow; }

    void selectAllRows();
    void clearRowSelection (bool notify = true);
    /** That row alone, as the anchor; nothing when it already is the only selected row. */
    void selectRow (std::size_t index);
    /** Shift+click: the base rows plus every row from the anchor to `index` (as `selectRow`
        without an anchor). */
    void extendRowSelection (std::size_t index);

    /** The arrow keys: moves the anchor (or, with Shift, the selection's far end) one row up or
        down, clamped to the rows, then reveals the row's song, puts the range selection at its
        start on its lane and tells `rowStepped`. */
    void step (bool up, bool shift);

    /** The tempo targets of each row: a target belongs to the rows whose range holds its
        position strictly inside; among several, a ramp to the last and any other to the first. */
    const std::vector<bridge::Handle<TempoTargetHandle>>& tempoTargetsOfRow (std::size_t row) const;

    /** Told whenever the row selection changes. */
    kit::Notifier selectionChanged;

    // What the step drives outside the list, set by the editor: scrolling the canvas to a song
    // (centred when it was out of view), the range selection, and who follows the stepped row.
    std::function<void (bridge::TimeRange songRange)> revealRange;
    std::function<void (std::int64_t lane, double position)> setRangeSelection;
    std::function<void (std::size_t row)> rowStepped;

private:
    void setSelection (std::vector<std::size_t> rows, std::optional<std::size_t> anchor, std::vector<std::size_t> base);

    bridge::Handle<MixHandle> mix;
    std::vector<Row> songRows;
    std::vector<std::vector<bridge::Handle<TempoTargetHandle>>> rowTargets;
    std::vector<std::size_t> selection;
    std::optional<std::size_t> anchorRow;
    std::vector<std::size_t> baseRows;
};
} // namespace editing
