#pragma once

#include "ui/bridge/Handle.h"

#include <QRect>
#include <QWidget>

#include <optional>

namespace transitions
{
/** The five intensity levels of a structure interval as a row of buttons 8 px apart, the
    interval's own level marked (its colour full and ringed; the others dimmed). A click sets the
    level, in an undo step of its own, and marks it. Over a button the pointer is the pointing
    hand. GUI thread; `forget` before the interval leaves the mix. */
class IntensitySelector : public QWidget
{
public:
    static constexpr int levelCount = 5;
    static constexpr int buttonSide = 24;
    static constexpr int gap = 8;

    IntensitySelector (bridge::Handle<MixHandle> mix, bridge::Handle<StructureIntervalHandle> interval, QWidget* parent = nullptr);

    /** Reads the interval's level again. */
    void refresh();
    /** Lets go of the interval: nothing reaches it afterwards. */
    void forget();

    std::optional<int> markedLevel() const noexcept { return marked; }
    QRect buttonRect (int level) const;
    /** Sets the level, as a click on its button does. */
    void choose (int level);

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    std::optional<int> levelAt (QPoint point) const;

    bridge::Handle<MixHandle> mix;
    bridge::Handle<StructureIntervalHandle> interval;
    std::optional<int> marked;
};
} // namespace transitions
