/*
 * Loads SVG icons, places them in an area by the fit and scale their files ask for, and draws them
 * tinted or in their own colours. Each drawing call goes through load, which resolves the path and
 * keeps a parsed renderer with its geometry, and then through placement, so an icon sits alike
 * whichever call draws it. Tinting needs an image of its own, made by renderTinted; own colours
 * are rendered straight to the painter.
 */
#include "ui/kit/Icons.h"

#include "ui/kit/AssetLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <memory>

namespace kit
{
namespace
{
    struct LoadedIcon
    {
        std::unique_ptr<QSvgRenderer> renderer;
        Icons::Geometry geometry;
    };

    // The fit and scale the file asks for, from its root element's attributes.
    Icons::Geometry geometryOf (const QString& file, const QSvgRenderer& renderer)
    {
        Icons::Geometry geometry;
        geometry.natural = renderer.viewBoxF().size();
        // An SVG without a usable view box falls back to the renderer's default size.
        if (geometry.natural.isEmpty())
            geometry.natural = renderer.defaultSize();

        QFile source (file);
        if (! source.open (QIODevice::ReadOnly))
            return geometry;
        // QSvgRenderer gives no access to custom attributes, so the file is read again as XML,
        // only as far as its first element. If that fails, the icon keeps its natural size with
        // the default fit and scale.
        QXmlStreamReader xml (&source);
        while (! xml.atEnd() && ! xml.isStartElement())
            xml.readNext();
        if (! xml.isStartElement())
            return geometry;

        const auto attributes = xml.attributes();
        const auto fit = attributes.value ("data-fit");
        if (fit == QLatin1String ("width"))
            geometry.fit = IconFit::width;
        else if (fit == QLatin1String ("none"))
            geometry.fit = IconFit::none;
        bool read = false;
        const double scale = attributes.value ("data-scale").toDouble (&read);
        // Text that is no number, zero, negative and non-finite values all leave the scale at 1.
        if (read && std::isfinite (scale) && scale > 0.0)
            geometry.scale = scale;
        return geometry;
    }

    // Files that loaded, by their full path; a missing file is looked for again next time.
    const LoadedIcon* load (const QString& assetPath)
    {
        // Keyed by the resolved file, so a ".png" name and its ".svg" share one entry. Entries are
        // not erased and std::map does not move its nodes, so the returned pointers stay valid as
        // more icons load.
        static std::map<QString, LoadedIcon> loaded;
        const auto file = Icons::sourceFile (assetPath);
        if (const auto found = loaded.find (file); found != loaded.end())
            return &found->second;
        if (! QFileInfo (file).isFile())
            return nullptr;

        auto renderer = std::make_unique<QSvgRenderer> (file);
        if (! renderer->isValid())
            return nullptr;
        const auto geometry = geometryOf (file, *renderer);
        if (geometry.natural.isEmpty())
            return nullptr;
        // The entry is made only after every check has passed; a failed load leaves nothing behind
        // that a later lookup would take for an icon.
        auto& icon = loaded[file];
        icon.renderer = std::move (renderer);
        icon.geometry = geometry;
        return &icon;
    }

    // Renders the icon at `target` (in the image's pixels) and tints it, keeping its coverage.
    void renderTinted (QImage& image, const LoadedIcon& icon, const QRectF& target, const QColor& tint)
    {
        // A new QImage holds undefined pixels, and the tint step depends on the alpha being zero
        // outside the icon.
        image.fill (Qt::transparent);
        QPainter painter (&image);
        painter.setRenderHint (QPainter::Antialiasing);
        icon.renderer->render (&painter, target);
        // SourceIn replaces the colour and multiplies the tint's alpha by the alpha already there:
        // a pixel half covered by the icon ends up with half the tint's opacity, an empty one
        // stays empty.
        painter.setCompositionMode (QPainter::CompositionMode_SourceIn);
        painter.fillRect (image.rect(), tint);
    }
} // namespace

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

std::optional<Icons::Geometry> Icons::geometry (const QString& assetPath)
{
    if (const auto* icon = load (assetPath))
        return icon->geometry;
    return std::nullopt;
}

namespace
{
    QRectF placement (const Icons::Geometry& geometry, const QRectF& area)
    {
        return fittedIconRect (area, geometry.natural, geometry.fit, geometry.scale);
    }
} // namespace

QImage Icons::image (const QString& assetPath, QSize size, const QColor& tint)
{
    const auto* icon = load (assetPath);
    if (icon == nullptr || size.isEmpty())
        return {};
    const QRectF target = placement (icon->geometry, QRectF (QPointF (0, 0), size));
    if (target.isEmpty())
        return {};
    // The image has the requested size, so any part of the placement outside it is cut off,
    // whereas paint sizes its image to the placement.
    QImage image (size, QImage::Format_ARGB32_Premultiplied);
    renderTinted (image, *icon, target, tint);
    return image;
}

void Icons::paint (QPainter& painter, const QRectF& area, const QString& assetPath, const QColor& tint)
{
    const auto* icon = load (assetPath);
    if (icon == nullptr || area.isEmpty())
        return;
    // Drawn through an image of whole pixels that holds the placed icon, so that the tint
    // touches only the icon's own pixels.
    const QRectF target = placement (icon->geometry, area);
    // Rounded outwards to whole pixels: a target of 20 × 20 at (10.3, 5.5) gives 21 × 21 pixels at
    // (10, 5), and the icon is rendered at (0.3, 0.5) inside them, which keeps its fractional
    // position.
    const QRect pixels = target.toAlignedRect();
    if (pixels.isEmpty())
        return;
    QImage image (pixels.size(), QImage::Format_ARGB32_Premultiplied);
    renderTinted (image, *icon, target.translated (-pixels.topLeft()), tint);
    painter.drawImage (pixels.topLeft(), image);
}

void Icons::paintOwnColours (QPainter& painter, const QRectF& area, const QString& assetPath)
{
    const auto* icon = load (assetPath);
    if (icon == nullptr || area.isEmpty())
        return;
    icon->renderer->render (&painter, placement (icon->geometry, area));
}
} // namespace kit
