#pragma once

#include "ui/kit/HoverWidget.h"
#include "ui/kit/PulseAnimation.h"

#include <functional>
#include <memory>

namespace editor
{
/** The stem-mode switch of the stems bar: an indicator bar (lit #C3DADE while stem mode is on,
    else dim) and the stems icon, on #282D30 while hovered; a click calls the toggle. While stem
    mode is on without stems the indicator pulses (1 to 0.3 and back, 0.8 s each way) and the
    icon is the grey one. GUI thread. */
class StemModeButton : public kit::HoverWidget
{
public:
    StemModeButton (bool modeOn, bool available, std::function<void()> onToggle, QWidget* parent = nullptr,
                    toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~StemModeButton() override;

    QString iconPath() const;
    QColor indicatorColour() const;
    bool isPulsing() const { return pulse != nullptr; }
    double indicatorOpacity() const noexcept { return opacity; }

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    bool modeOn;
    bool available;
    std::function<void()> onToggle;
    double opacity = 1.0;
    std::unique_ptr<kit::PulseAnimation> pulse;
};
} // namespace editor
