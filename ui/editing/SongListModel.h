#pragma once

#include "toolkit/FrameClock.h"
#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"
#include "ui/kit/Notifier.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace editing
{
/** The mix's song list: its songs in play order (by start), the row selection with its anchor
    and the base that a Shift-extension starts from, the keyboard step, and the table of which
    row each tempo target belongs to.

    It follows the mix through its own subscription: when the mix reports items added or removed,
    or ranges changed, the list turns stale and `changed` is told once, at a frame after the
    engine's report, however many reports came in between; a report of the tempo timeline only
    tells `changed`. Nothing is rebuilt while the engine reports (its calls may come inline, in
    the middle of a command): the first read once stale rebuilds. Returned references stay valid
    until the next read after a change; a command that changes the mix while it iterates the rows
    iterates a copy. The subscription ends with the model, and a report after that does nothing.
    GUI thread. */
class SongListModel
{
public:
    struct Row
    {
        Song song;
        bridge::TimeRange range;
    };

    /** Builds the rows and subscribes to the mix's changes. */
    explicit SongListModel (bridge::Handle<MixHandle> mix);
    /** Ends the subscription and drops a notice not yet given. */
    ~SongListModel();
    SongListModel (const SongListModel&) = delete;
    SongListModel& operator= (const SongListModel&) = delete;

    /** Rebuilds the rows and the tempo table from the mix now and empties the row selection
        (its indices may name other songs now), telling `selectionChanged` when it held rows. */
    void refresh();
    /** Whether the mix changed since the last rebuild (the next read rebuilds). */
    bool isStale() const noexcept { return stale; }

    // Reads: each first rebuilds a stale list.
    const std::vector<Row>& rows();
    const std::vector<std::size_t>& selectedRows();
    std::optional<std::size_t> anchor();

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
    const std::vector<bridge::Handle<TempoTargetHandle>>& tempoTargetsOfRow (std::size_t row);

    /** Told whenever the row selection changes. */
    kit::Notifier selectionChanged;
    /** Told once at a frame after the mix reported changes. */
    kit::Notifier changed;

    // What the step and the panel's row clicks drive outside the list, set by the editor's
    // canvas while it lives: scrolling it to a song (centred when it was out of view), the range
    // selection, and who follows the stepped row.
    std::function<void (bridge::TimeRange songRange)> revealRange;
    std::function<void (std::int64_t lane, double position)> setRangeSelection;
    std::function<void (std::size_t row)> rowStepped;

private:
    void setSelection (std::vector<std::size_t> rows, std::optional<std::size_t> anchor, std::vector<std::size_t> base);
    void rebuildIfStale();
    void mixChanged (bool songsMayHaveChanged);

    bridge::Handle<MixHandle> mix;
    bool stale = false;
    const toolkit::FrameClock::Key noticeKey = toolkit::FrameClock::nextKey();
    std::vector<Row> songRows;
    std::vector<std::vector<bridge::Handle<TempoTargetHandle>>> rowTargets;
    std::vector<std::size_t> selection;
    std::optional<std::size_t> anchorRow;
    std::vector<std::size_t> baseRows;

    // The subscription's callbacks reach the model only while this guard lives; it ends after
    // the subscription (declared later, destroyed first).
    std::shared_ptr<const int> alive = std::make_shared<const int> (0);
    bridge::EngineSubscription subscription { alive };
};
} // namespace editing
