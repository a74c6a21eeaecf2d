#pragma once

#include "ui/kit/Notifier.h"

#include <QWidget>

#include <functional>

class QPainter;

namespace kit
{
/** Draws a painter at a fixed size and repaints whenever a notifier tells a change. The output
    is never cached: each paint runs the painter afresh. The notifier must outlive the view.
    GUI thread. */
class ListenablePaintView : public QWidget
{
public:
    using Painter = std::function<void (QPainter& painter, const QRectF& area)>;

    ListenablePaintView (Notifier& listenable, QSize size, Painter painter, QWidget* parent = nullptr);

    QSize sizeHint() const override { return shownSize; }
    int paintCount() const noexcept { return paints; }

protected:
    void paintEvent (QPaintEvent* event) override;

private:
    QSize shownSize;
    Painter painter;
    Listening repaintOnChange;
    int paints = 0;
};
} // namespace kit
