#include "ui/editor/LaneHeaderColumn.h"

#include <QColor>
#include <QPainter>

namespace editor
{
LaneHeaderColumn::LaneHeaderColumn (bridge::Handle<MixHandle> mix, LaneHeaderCallbacks callbacks, QWidget* parent)
    : QWidget (parent), editedMix (mix), laneCallbacks (std::move (callbacks))
{
    setFixedWidth (columnWidth);
}

void LaneHeaderColumn::refresh (const CanvasLayout& canvasLayout)
{
    layout = canvasLayout;
    update();
}

void LaneHeaderColumn::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.fillRect (rect(), QColor (0x13, 0x15, 0x17));
}
} // namespace editor
