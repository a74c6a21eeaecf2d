#pragma once

#include "ui/kit/HoverWidget.h"

#include <functional>

namespace editor
{
/** The round master-tempo button of the clip editor, 24 × 24: a disc (#282D30, #363E43 while
    hovered) around a 12 px dot that glows blue (#A0B6C0) while master tempo is on and is dark
    (#131517) while it is off. A tap hands the opposite of the shown value to the change
    handler; the toggle keeps no state but the value it is given and its hover. GUI thread. */
class MasterTempoToggle : public kit::HoverWidget
{
public:
    static constexpr int side = 24;
    static constexpr int dotSide = 12;

    static QString toolTipText();

    MasterTempoToggle (bool on, std::function<void (bool)> onChange, QWidget* parent = nullptr);

    void setOn (bool on);
    bool isOn() const noexcept { return enabled; }
    bool isHovered() const noexcept { return hovered(); }

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    bool enabled;
    std::function<void (bool)> onChange;
};
} // namespace editor
