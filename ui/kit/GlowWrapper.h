#pragma once

#include "ui/kit/paint/ShapePainters.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace kit
{
/** Puts a glow behind a round control: a circle of the child's size, measured after its last
    layout, carrying the outer shadows, drawn behind the child only while that size is not zero
    either way and shadows are given; and a layer over the child that draws the second list as
    inner shadows of that circle. The wrapper owns the child and fills itself with it. GUI thread. */
class GlowWrapper : public QWidget
{
public:
    GlowWrapper (QWidget* child, std::vector<InsetShadow> outerShadows, std::vector<InsetShadow> layerShadows,
                 QWidget* parent = nullptr);

    QWidget* child() const noexcept { return wrapped.data(); }
    /** The child's size at its last layout. */
    QSize measuredSize() const noexcept { return measured; }

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void resizeEvent (QResizeEvent* event) override;

private:
    class Layer;

    QPointer<QWidget> wrapped;
    std::vector<InsetShadow> outer;
    QPointer<Layer> layer;
    QSize measured;
};
} // namespace kit
