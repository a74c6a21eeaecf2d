#pragma once

#include "ui/kit/HoverWidget.h"

#include <functional>

namespace kit
{
class DelayedToolTip;

/** The ellipsis button of rows and cards: the "more" icon, 24 × 24, white while hovered and
    grey otherwise; its tooltip appears after the pointer rests 1 s, never without a text. A
    click runs the action with the pointer's global position (a menu opens there). GUI thread. */
class MoreButton : public HoverWidget
{
public:
    static constexpr const char* icon = "assets/icons/more.svg";
    static constexpr int buttonSize = 24;

    MoreButton (std::function<void (QPoint globalPosition)> action, QString toolTip = {}, QWidget* parent = nullptr);

    QColor iconColour() const;
    DelayedToolTip* toolTip() const noexcept { return tip; }

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    std::function<void (QPoint)> action;
    DelayedToolTip* tip = nullptr;
};
} // namespace kit
