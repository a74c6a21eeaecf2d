/*
 * Draws one tinted icon from a kept image, which paintEvent renders on demand and the setters
 * clear when the tint or path really changes.
 */
#include "ui/kit/IconView.h"

#include "ui/kit/Icons.h"

#include <QPainter>

namespace kit
{
IconView::IconView (QString assetPath, QSize size, QColor tint, QWidget* parent)
    : QWidget (parent), path (std::move (assetPath)), iconSize (size), colour (std::move (tint))
{
    setFixedSize (size);
    setAttribute (Qt::WA_TransparentForMouseEvents);
}

void IconView::setTint (const QColor& tint)
{
    if (tint == colour)
        return;
    colour = tint;
    rendered = {};
    update();
}

void IconView::setAssetPath (const QString& assetPath)
{
    if (assetPath == path)
        return;
    path = assetPath;
    rendered = {};
    update();
}

void IconView::paintEvent (QPaintEvent*)
{
    // An icon that cannot be rendered leaves the image null, so the next paint tries again and
    // finds a file that has appeared since.
    if (rendered.isNull() || rendered.size() != size())
        rendered = Icons::image (path, size(), colour);
    if (rendered.isNull())
        return;
    QPainter painter (this);
    painter.drawImage (0, 0, rendered);
}
} // namespace kit
