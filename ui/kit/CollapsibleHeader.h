#pragma once

#include "ui/kit/HoverWidget.h"

#include <QString>

#include <functional>

namespace kit
{
/** A header over a part that folds away: its icon, its title, and a chevron pointing down while
    expanded and right while collapsed. A click calls `onToggle` with the negated state; the
    owner sets the new one. GUI thread. */
class CollapsibleHeader : public HoverWidget
{
public:
    static constexpr const char* chevronIcon = "assets/icons/chevron_down.svg";
    static constexpr int headerHeight = 32;

    CollapsibleHeader (QString icon, QString title, bool collapsed, std::function<void (bool collapsed)> onToggle,
                       QWidget* parent = nullptr);

    void setCollapsed (bool collapsed);
    bool isCollapsed() const noexcept { return folded; }
    /** The chevron's turn in degrees: 0 expanded, −90 collapsed. */
    double chevronRotation() const noexcept { return folded ? -90.0 : 0.0; }

    QSize sizeHint() const override { return { 200, headerHeight }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    QString icon;
    QString title;
    bool folded;
    std::function<void (bool)> onToggle;
};
} // namespace kit
