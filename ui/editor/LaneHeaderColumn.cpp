/*
 * Keeps a column of child widgets level with the canvas's rows and fills them from the engine.
 * `refresh` does the work: it matches the number of headers and dividers to the lanes, reads each
 * lane's flags and levels, then places and stacks the children. Solo, mute and clearing the
 * clipping change the engine and call `refresh` again with the stored layout, while collapsing,
 * removing and resizing go to the owner's callbacks. `paintEvent` draws only the background and
 * the icon rows, from what the last `refresh` stored.
 */
#include "ui/editor/LaneHeaderColumn.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editor/BeatsDivisionMenu.h"
#include "ui/editor/LaneHeader.h"
#include "ui/editor/LaneMenu.h"
#include "ui/editor/LaneResizeDivider.h"
#include "ui/kit/Icons.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace editor
{
namespace
{
    const QColor columnBackground (0x13, 0x15, 0x17);
    const QColor rowIconBackground (0x17, 0x1A, 0x1C);
    const QColor rowIcon (0x45, 0x50, 0x54);
    constexpr double rowIconSize = 18.0;

    // Rounds outwards to whole pixels: top 10.4 with height 20.2 becomes 10 to 31. Neighbouring
    // rows may thus overlap by a pixel but leave no gap between them.
    QRect pixelRect (double left, double top, double width, double height)
    {
        return QRectF (left, top, width, height).toAlignedRect();
    }

    // The player takes lanes and channels as 16-bit indexes.
    bool fitsPlayer (std::int64_t lane)
    {
        // Has to hold before a lane is narrowed: 32767 is the last that fits, and 32768 would wrap
        // to −32768.
        return lane >= 0 && lane <= std::numeric_limits<std::int16_t>::max();
    }

    // The second argument of the player's calls is the channel, 0 for left and 1 for right. A lane
    // the player cannot address gets a default meter.
    LaneLevelMeter meterOf (std::int64_t lane)
    {
        LaneLevelMeter meter;
        if (! fitsPlayer (lane))
            return meter;
        const auto index = static_cast<std::int16_t> (lane);
        meter.leftDb = MIXWELL_ENGINE (mixPlayer_lastLeveldBForLane) (index, 0);
        meter.rightDb = MIXWELL_ENGINE (mixPlayer_lastLeveldBForLane) (index, 1);
        meter.leftClipping = MIXWELL_ENGINE (mixPlayer_wasClippingForLane) (index, 0);
        meter.rightClipping = MIXWELL_ENGINE (mixPlayer_wasClippingForLane) (index, 1);
        return meter;
    }

    void paintRowIcon (QPainter& painter, const CanvasRect& row, const char* icon)
    {
        // Written as a negation so that a height that is not a number is skipped along with zero
        // and negative ones.
        if (! (row.height() > 0.0))
            return;
        const QRectF area (0.0, row.top, LaneHeaderColumn::columnWidth, row.height());
        painter.fillRect (area, rowIconBackground);
        const QRectF box (area.center().x() - rowIconSize / 2.0, area.center().y() - rowIconSize / 2.0, rowIconSize, rowIconSize);
        kit::Icons::paint (painter, box, QString::fromUtf8 (icon), rowIcon);
    }
} // namespace

// Makes no headers yet; they appear with the first `refresh`.
LaneHeaderColumn::LaneHeaderColumn (bridge::Handle<MixHandle> mix, LaneHeaderCallbacks callbacks, QWidget* parent)
    : QWidget (parent), editedMix (mix), laneCallbacks (std::move (callbacks))
{
    setFixedWidth (columnWidth);
    setFocusPolicy (Qt::NoFocus);
}

// Nothing is deleted by hand: the headers, the dividers and the division button are children of
// this widget, and Qt deletes them with it.
LaneHeaderColumn::~LaneHeaderColumn() = default;

void LaneHeaderColumn::setServices (kit::MenuHost* menus, bridge::UiPreferences* preferences)
{
    if (menus == menuHost && preferences == uiPreferences)
        return;
    menuHost = menus;
    uiPreferences = preferences;
    // The button keeps the host and the preferences it was made with.
    delete std::exchange (division, nullptr);
    // `division` is already null here, so when either service is missing the column goes on
    // without the button.
    if (menus != nullptr && preferences != nullptr)
    {
        division = new BeatsDivisionMenu (*menus, *preferences, this);
        division->show();
    }
    // Gives a new button its place, since only `refresh` sets its geometry.
    refresh (layout);
}

void LaneHeaderColumn::openLaneMenu (std::int64_t lane, QPoint position)
{
    if (menuHost == nullptr)
        return;
    // Read as the menu opens, so it reflects the current number of lanes; a mix's only lane is
    // passed as not removable.
    const bool removable = MIXWELL_ENGINE (mix_numLanes) (editedMix) > 1;
    showLaneMenu (*menuHost, position, lane, editedMix, laneCallbacks.removeLane, removable);
}

void LaneHeaderColumn::refresh (const CanvasLayout& canvasLayout)
{
    // Calls from within the class pass `layout` itself, so this may be a self-assignment. The rest
    // of the method reads the member.
    layout = canvasLayout;
    // The engine's lane count and the layout's rows can differ, and the smaller one counts: five
    // lanes with four rows give four headers, so `laneRows[i]` below stays in range.
    const auto lanes = std::min<std::int64_t> (MIXWELL_ENGINE (mix_numLanes) (editedMix),
                                               static_cast<std::int64_t> (layout.laneRows.size()));
    const bool deckPair = MIXWELL_ENGINE (mix_deckPairEnabled) (editedMix);
    intervalsShown = MIXWELL_ENGINE (mix_intervalsEnabled) (editedMix);
    const auto count = static_cast<std::size_t> (std::max<std::int64_t> (lanes, 0));

    // Headers and dividers shrink and grow together, so index i means lane i in both lists.
    // Removing from the back leaves the widgets of the remaining lanes in place.
    while (laneHeaders.size() > count)
    {
        delete laneHeaders.back();
        laneHeaders.pop_back();
        delete laneDividers.back();
        laneDividers.pop_back();
    }
    const auto mix = editedMix;
    while (laneHeaders.size() < count)
    {
        // The actions receive the lane as an argument, from the state the header shows, and so
        // capture no index.
        LaneHeader::Actions actions;
        actions.setCollapsed = [this] (std::int64_t lane, bool collapsed) {
            // Calling an empty `std::function` throws, so the owner's optional callbacks are
            // tested first. No `refresh` follows here: the header shows the collapsed state once
            // the next one reads it from the engine.
            if (laneCallbacks.setLaneCollapsed)
                laneCallbacks.setLaneCollapsed (lane, collapsed);
        };
        actions.toggleSolo = [this, mix] (std::int64_t lane, bool additive) {
            editing::toggleSolo (mix, lane, additive);
            // Reads all lanes again, so solo flags that changed on other lanes show as well.
            refresh (layout);
        };
        actions.toggleMute = [this, mix] (std::int64_t lane) {
            editing::toggleMute (mix, lane);
            refresh (layout);
        };
        actions.clearClipping = [this] (std::int64_t lane) {
            if (! fitsPlayer (lane))
                return;
            MIXWELL_ENGINE (mixPlayer_clearClippingForLane) (static_cast<std::int16_t> (lane), 0);
            MIXWELL_ENGINE (mixPlayer_clearClippingForLane) (static_cast<std::int16_t> (lane), 1);
            refresh (layout);
        };
        actions.openMenu = [this] (std::int64_t lane, QPoint position) { openLaneMenu (lane, position); };
        auto* header = new LaneHeader (std::move (actions), this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        header->show();
        laneHeaders.push_back (header);

        LaneResizeDivider::Callbacks resize;
        // The resize callbacks carry no lane, so the owner is not told which divider is dragged.
        resize.start = [this] {
            if (laneCallbacks.startLaneResize)
                laneCallbacks.startLaneResize();
        };
        resize.update = [this] (double dy) {
            if (laneCallbacks.updateLaneResize)
                laneCallbacks.updateLaneResize (dy);
        };
        auto* divider = new LaneResizeDivider (std::move (resize), this);
        divider->show();
        laneDividers.push_back (divider);
    }

    for (std::size_t i = 0; i < count; ++i)
    {
        const auto lane = static_cast<std::int64_t> (i);
        const auto& row = layout.laneRows[i];
        LaneHeader::State state;
        state.lane = lane;
        state.laneCount = lanes;
        // The deck pair is lanes 0 and 1; without it no lane is drawn as a deck.
        state.deckLane = deckPair && lane <= 1;
        state.rowHeight = row.height();
        state.collapsed = MIXWELL_ENGINE (mix_laneCollapsedState) (editedMix, lane);
        state.soloed = MIXWELL_ENGINE (mix_laneSoloState) (editedMix, lane);
        state.muted = MIXWELL_ENGINE (mix_laneMuteState) (editedMix, lane);
        state.meter = meterOf (lane);
        laneHeaders[i]->setGeometry (pixelRect (0.0, row.top, columnWidth, row.height()));
        laneHeaders[i]->setState (state);
        laneDividers[i]->setGeometry (pixelRect (0.0, row.top - LaneResizeDivider::height / 2.0, columnWidth, LaneResizeDivider::height));
    }
    // Dividers take the pointer before the headers they overlap.
    for (auto* divider : laneDividers)
        divider->raise();
    if (division != nullptr)
    {
        // With a content height of 600 the button lies at x 4, y 576, 40 px wide and 20 high. It
        // is raised after the dividers and so ends up above them.
        division->setGeometry (pixelRect (4.0, layout.height - 32.0 + 8.0, columnWidth - 8.0, 36.0 - 16.0));
        division->raise();
    }
    // The column paints the icon rows itself, so a changed row or intervals flag would not show
    // through the children's own updates.
    update();
}

void LaneHeaderColumn::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.fillRect (rect(), columnBackground);
    painter.setRenderHint (QPainter::Antialiasing);
    // The flag comes from the last `refresh`, so painting makes no engine call.
    if (intervalsShown)
        paintRowIcon (painter, layout.intervalsRow, "assets/icons/intervals_lane.svg");
    // Needs no flag: `paintRowIcon` draws nothing for a row without height.
    paintRowIcon (painter, layout.tempoRow, "assets/icons/metronome.png");
}
} // namespace editor
