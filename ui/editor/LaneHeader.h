#pragma once

#include "ui/editor/LaneLevelMeter.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace editor
{
/** The header of one lane in the lane header column, as tall as the lane's row: the lane icon
    in a 30 px top strip (decks for a deck lane, samples otherwise; pressed while the lane is
    collapsed), and below it, unless the row is under 94 px (compact), the solo and mute buttons
    with the full meter at their right; a compact header has the thin meter at the right of its
    top strip. A soloed lane is tinted #262C0F at 150/255, else a muted one #48091A at 100/255;
    a deck lane's background is a gradient of the tint (or #1D2124), #171A1C and the tint again.

    A tap on the icon asks to collapse or expand the lane, on solo (additive while Ctrl or Meta
    is held) or mute to toggle it, on the meter to clear the lane's clipping; a secondary tap
    anywhere opens the lane menu 48 px right of the pointer. Buttons take no focus. GUI thread. */
class LaneHeader : public QWidget
{
public:
    static constexpr double compactBelow = 94.0;
    static constexpr double stripHeight = 30.0;

    /** What the header shows, read from the engine by its column at each build. */
    struct State
    {
        std::int64_t lane = 0;
        std::int64_t laneCount = 1;
        bool deckLane = false;
        double rowHeight = 0.0;
        bool collapsed = false;
        bool soloed = false;
        bool muted = false;
        LaneLevelMeter meter;

        friend bool operator== (const State&, const State&) = default;
    };

    struct Actions
    {
        std::function<void (std::int64_t lane, bool collapsed)> setCollapsed;
        std::function<void (std::int64_t lane, bool additive)> toggleSolo;
        std::function<void (std::int64_t lane)> toggleMute;
        std::function<void (std::int64_t lane)> clearClipping;
        std::function<void (std::int64_t lane, QPoint globalPosition)> openMenu;
    };

    LaneHeader (Actions actions, QWidget* parent = nullptr);

    /** Shows `state` (repainting only when it changed). */
    void setState (const State& state);
    const State& state() const noexcept { return shown; }

    bool isCompact() const noexcept { return shown.rowHeight < compactBelow; }
    /** The tint over the background, or none (transparent). */
    QColor tint() const;
    const char* iconPath() const noexcept;

    QRectF iconArea() const;
    /** Empty in a compact header. */
    QRectF soloArea() const;
    QRectF muteArea() const;
    QRectF meterArea() const;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    void paintButton (QPainter& painter, const QRectF& area, const char* icon, bool on, const QColor& onColour) const;

    Actions actions;
    State shown;
};
} // namespace editor
