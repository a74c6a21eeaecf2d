#pragma once

#include "ui/kit/HoverWidget.h"

#include <QString>

#include <functional>

namespace editor
{
/** A reveal-on-hover shortcut of the mix editor: a strip with 4 px corners and a gradient from
    EFFFAE to transparent, left to right, at 40 % while the pointer is away and showing nothing
    else; under the pointer the gradient at full strength with the icon (tinted AFB9BD), 2 px and
    the label if any (Roboto 14, E3E8EA, right-aligned), all moved right by the offset. The
    pointer shows the click cursor; a click runs the action. GUI thread. */
class HoverTile : public kit::HoverWidget
{
public:
    static constexpr int iconSize = 16;

    struct Options
    {
        QString icon;
        QString label;
        double offset = 0.0;
        std::function<void()> action;
    };

    explicit HoverTile (Options options, QWidget* parent = nullptr);

    const Options& options() const noexcept { return settings; }
    /** The gradient's opacity now: 0.4 at rest, 1 hovered. */
    double gradientOpacity() const noexcept { return hovered() ? 1.0 : 0.4; }

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    Options settings;
};
} // namespace editor
