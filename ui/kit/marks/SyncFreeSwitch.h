#pragma once

#include "ui/kit/HoverWidget.h"

#include <QString>

#include <functional>

class QPainter;

namespace kit
{
/** The SYNC/FREE switch of a clip: a 50 × 20 box on #131517 (corner radius 4) with its label
    ("SYNC" in #C3DADE, #DFECEE while hovered; "FREE" in #FDE18A, #F9EBC7 while hovered; RobotoFlex
    11, weight 500) 6 px from the left and, 6 px from the right, two 3 × 3 dots 2 px apart: SYNC
    lights the upper one (#C3DADE glowing #1FB1FF), FREE the lower (#FDE18A glowing #FF6A00); the
    unlit dot is #3C4549. The click pointer; its tooltip after half a second; a click calls the
    tap callback. GUI thread. */
class SyncFreeSwitch : public HoverWidget
{
public:
    static constexpr QSize boxSize { 50, 20 };
    static constexpr int toolTipDelayMs = 500;

    static QString toolTipText();
    /** The upper dot's rectangle in a switch placed at `rect`; the lower lies 5 px below. */
    static QRectF upperDotRect (const QRectF& rect);
    static void paint (QPainter& painter, const QRectF& rect, bool syncOn, bool hovered);

    SyncFreeSwitch (bool syncOn, std::function<void()> onTap, QWidget* parent = nullptr);

    void setSyncOn (bool on);
    bool isSyncOn() const noexcept { return sync; }
    bool isHovered() const noexcept { return hovered(); }

    QSize sizeHint() const override { return boxSize; }

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    bool sync;
    std::function<void()> onTap;
};
} // namespace kit
