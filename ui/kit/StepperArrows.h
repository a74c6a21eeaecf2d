#pragma once

#include "ui/kit/HoverWidget.h"

#include <functional>

namespace kit
{
/** An up arrow over a down arrow, for stepping a number field; each half runs its action when
    clicked. The background is lighter while highlighted (the field is hovered or focused).
    GUI thread. */
class StepperArrows : public HoverWidget
{
public:
    static constexpr int arrowsWidth = 16;
    static constexpr int arrowsHeight = 24;

    StepperArrows (std::function<void()> up, std::function<void()> down, bool highlighted = false, QWidget* parent = nullptr);

    void setHighlighted (bool highlighted);
    bool isHighlighted() const noexcept { return lit; }
    QColor backgroundColour() const;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    std::function<void()> up;
    std::function<void()> down;
    bool lit;
};

} // namespace kit
