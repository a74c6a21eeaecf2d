#pragma once

#include "ui/kit/HoverWidget.h"

#include <QString>

#include <functional>

namespace kit
{
/** A small icon button: a 12 px icon in a 20 × 20 box with corner radius 2, filled white at
    10 % while hovered; the icon light while hovered or active, grey otherwise; the tooltip
    carries its text; a click calls `onTap`. The cursor stays the plain arrow. GUI thread. */
class SmallIconButton : public HoverWidget
{
public:
    static constexpr int side = 20;
    static constexpr double iconSide = 12.0;

    SmallIconButton (QString icon, QString toolTip, bool active, std::function<void()> onTap, QWidget* parent = nullptr);

    void setActive (bool isActive);
    bool isActive() const noexcept { return active; }
    bool isHovered() const noexcept { return hovered(); }

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    QString icon;
    bool active;
    std::function<void()> onTap;
};
} // namespace kit
