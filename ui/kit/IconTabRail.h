#pragma once

#include "ui/kit/Value.h"

#include <QMargins>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace kit
{
/** The icon tab rail of the editor's bottom panel: one 32 × 36 tile (corner radius 4) per icon,
    spread evenly along the rail, the tile of the selected index filled dark, a hovered one that
    is not selected white at 8 %. An ".svg" icon is tinted light grey; any other icon light when
    its tile is selected and mid grey when not. A click sets the selected index and tells its
    listeners, also when the tile was selected already. The index is shared with the view that
    shows the tab's content and must outlive the rail. GUI thread. */
class IconTabRail : public QWidget
{
public:
    static constexpr QSize tileSize { 32, 36 };

    IconTabRail (QStringList icons, Value<int>& selected, QMargins padding = {}, Qt::Orientation direction = Qt::Vertical,
                 QWidget* parent = nullptr);

    /** The tile of each icon, in the rail's coordinates. */
    QRect tileRect (int index) const;
    std::optional<int> hoveredIndex() const noexcept { return hovered; }

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void leaveEvent (QEvent* event) override;

private:
    std::optional<int> tileAt (QPoint point) const;
    void setHovered (std::optional<int> index);

    QStringList icons;
    Value<int>& selected;
    QMargins padding;
    Qt::Orientation direction;
    std::optional<int> hovered;
    Listening repaintOnChange;
};
} // namespace kit
