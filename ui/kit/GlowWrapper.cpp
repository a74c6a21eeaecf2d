/*
 * Stacks three drawings of a round control: the wrapper's own paint puts the outer shadows at the
 * back, the child comes next, and a Layer on top adds the inset shadows. resizeEvent keeps child
 * and layer at the wrapper's size and records the child's size, from which the outer circle is
 * drawn.
 */
#include "ui/kit/GlowWrapper.h"

#include <QPainter>
#include <QPainterPath>

namespace kit
{
namespace
{
    QPainterPath circleOf (QSize size)
    {
        // A size that isn't square gives an ellipse.
        QPainterPath circle;
        circle.addEllipse (QRectF (QPointF (0, 0), QSizeF (size)));
        return circle;
    }
} // namespace

// Draws the inner shadows over the child; it takes no input.
class GlowWrapper::Layer : public QWidget
{
public:
    Layer (std::vector<InsetShadow> shadows, QWidget* parent) : QWidget (parent), shadows (std::move (shadows))
    {
        // The layer covers the whole child, so without this it would take the child's clicks.
        setAttribute (Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent (QPaintEvent*) override
    {
        if (shadows.empty() || size().isEmpty())
            return;
        QPainter painter (this);
        paintInsetShadows (painter, circleOf (size()), shadows);
    }

private:
    std::vector<InsetShadow> shadows;
};

GlowWrapper::GlowWrapper (QWidget* child, std::vector<InsetShadow> outerShadows, std::vector<InsetShadow> layerShadows,
                          QWidget* parent)
    : QWidget (parent), wrapped (child), outer (std::move (outerShadows))
{
    if (wrapped != nullptr)
        wrapped->setParent (this);
    layer = new Layer (std::move (layerShadows), this);
    // Later siblings stack above earlier ones; raising makes the layer's place over the child
    // explicit.
    layer->raise();
}

QSize GlowWrapper::sizeHint() const
{
    return wrapped != nullptr ? wrapped->sizeHint() : QSize();
}

void GlowWrapper::resizeEvent (QResizeEvent*)
{
    if (wrapped != nullptr)
        wrapped->setGeometry (rect());
    layer->setGeometry (rect());
    // Read after setGeometry, because the child's minimum or maximum size can leave it at a size
    // other than the wrapper's. The glow follows the size the child really got.
    const QSize size = wrapped != nullptr ? wrapped->size() : QSize();
    if (size != measured)
    {
        measured = size;
        update();
    }
}

void GlowWrapper::paintEvent (QPaintEvent*)
{
    if (outer.empty() || measured.width() == 0 || measured.height() == 0)
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    paintOuterShadows (painter, circleOf (measured), outer);
}
} // namespace kit
