#include "ui/kit/Icons.h"

#include "ui/kit/AssetLocation.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace kit
{
QString Icons::sourceFile (const QString& assetPath)
{
    auto path = assetPath;
    if (path.endsWith (".png"))
        path.replace (path.size() - 4, 4, ".svg");
    return AssetLocation::file (path);
}

bool Icons::exists (const QString& assetPath)
{
    return QFileInfo (sourceFile (assetPath)).isFile();
}

QImage Icons::image (const QString& assetPath, QSize size, const QColor& tint)
{
    const auto file = sourceFile (assetPath);
    if (! QFileInfo (file).isFile())
        return {};
    QSvgRenderer renderer (file);
    if (! renderer.isValid() || size.isEmpty())
        return {};

    QImage image (size, QImage::Format_ARGB32_Premultiplied);
    image.fill (Qt::transparent);
    QPainter painter (&image);
    painter.setRenderHint (QPainter::Antialiasing);
    renderer.render (&painter, QRectF (QPointF (0, 0), size));
    // Keep the drawing's coverage, replace its colour.
    painter.setCompositionMode (QPainter::CompositionMode_SourceIn);
    painter.fillRect (image.rect(), tint);
    return image;
}

void Icons::paint (QPainter& painter, const QRectF& area, const QString& assetPath, const QColor& tint)
{
    const auto pixels = area.size().toSize();
    const auto rendered = image (assetPath, pixels, tint);
    if (! rendered.isNull())
        painter.drawImage (area.topLeft(), rendered);
}
} // namespace kit
