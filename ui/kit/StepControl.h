#pragma once

#include "ui/kit/TimedTransition.h"

#include "ui/kit/HoverWidget.h"

#include <functional>

class QMouseEvent;

namespace kit
{
/** A signed whole number in a 52 × 24 box ("+2", "0", "-1"), with an up arrow over a down arrow
    on its right. A press on the number starts its owner's drag (the owner turns the vertical
    movement into steps) and grows the number and arrows to 1.1 over 75 ms, the release shrinks
    them back; a click on an arrow is a step. The control only reports. GUI thread. */
class StepControl : public kit::HoverWidget
{
public:
    struct Handlers
    {
        std::function<void (QMouseEvent&)> onDown;
        std::function<void (QMouseEvent&)> onMove;
        std::function<void (QMouseEvent&)> onUp;
        std::function<void()> onStepUp;
        std::function<void()> onStepDown;
    };

    static constexpr QSize boxSize { 52, 24 };
    static constexpr int arrowsWidth = 14;
    static constexpr double pressedScale = 1.1;
    static constexpr double scaleMs = 75.0;

    explicit StepControl (Handlers handlers, QWidget* parent = nullptr, toolkit::FrameClock& clock = toolkit::FrameClock::shared());

    void setValue (int value);
    int value() const noexcept { return shown; }
    /** Which arrow marks show. */
    void setArrows (bool up, bool down);

    /** "+" before values of 1 or more; others as they are. */
    static QString labelFor (int value);
    QString label() const { return labelFor (shown); }
    double scale() const noexcept { return currentScale; }
    bool isPressed() const noexcept { return pressed; }
    bool isHovered() const noexcept { return hovered(); }
    QRect upArrowRect() const;
    QRect downArrowRect() const;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    void scaleTo (double target);

    Handlers handlers;
    int shown = 0;
    bool showUp = true;
    bool showDown = true;
    bool pressed = false;
    double currentScale = 1.0;
    double scaleFrom = 1.0;
    double scaleTarget = 1.0;
    TimedTransition scaling;
};
} // namespace kit
