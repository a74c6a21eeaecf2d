#pragma once

#include "ui/bridge/SortColumn.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace library
{
/** The song table's line of column heads over a divider: "#", "TITLE", "ARTIST", "DURATION",
    "TYPE", "KEY", "TEMPO" and an empty cell. Every head but "#" is a text button that sorts by
    its column when pressed ("TYPE" by the duration, as "DURATION" does) and lights up while the
    pointer is over it. GUI thread. */
class SongTableHeader : public QWidget
{
public:
    static constexpr int lineHeight = 32;
    /** The line, its divider and the gap before the rows. */
    static constexpr int totalHeight = lineHeight + 1 + 8;
    static inline const QColor headColour { 0x85, 0x94, 0x9C };
    static inline const QColor hoverColour { 0xE3, 0xE8, 0xEA };
    static inline const QColor dividerColour { 0x3C, 0x45, 0x49 };

    struct Head
    {
        QString text;
        QRectF box;
        Qt::Alignment alignment;
        std::optional<bridge::SortColumn> column;
    };

    explicit SongTableHeader (std::function<void (bridge::SortColumn)> sort, QWidget* parent = nullptr);

    /** The heads laid out over a header `width` wide. */
    static std::vector<Head> heads (double width);

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void leaveEvent (QEvent*) override;

private:
    std::optional<std::size_t> headAt (QPointF position) const;

    std::function<void (bridge::SortColumn)> sort;
    std::optional<std::size_t> hovered;
};
} // namespace library
