/*
 * Turns image assets into mouse cursors for a device pixel ratio and keeps them in one
 * process-wide cache. make looks there first and otherwise calls build, which draws the image,
 * passes it through PNG and scales the hot spot; if build throws, nothing is cached. The cache
 * also remembers each asset's hot spot, so that a ratio change can rebuild the cursors, and which
 * entry is the zoom cursor. It has no lock, so all calls belong on one thread.
 */
#include "ui/kit/Cursors.h"

#include "ui/kit/AssetLocation.h"
#include "ui/kit/Icons.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>
#include <stdexcept>
#include <tuple>

namespace kit
{
namespace
{
    struct Key
    {
        QString assetPath;
        double ratio;
        // Ratios are compared exactly, so 1.25 and 1.5 are separate entries. A NaN would break
        // this ordering; make rejects it before it builds a key.
        bool operator< (const Key& other) const { return std::tie (assetPath, ratio) < std::tie (other.assetPath, other.ratio); }
    };

    struct Cache
    {
        std::map<Key, Cursors::Made> made;
        // Kept unscaled, so that a rebuild rounds from the logical point and not from one already
        // rounded for another ratio.
        std::map<QString, QPoint> hotSpots;   // each asset's logical hot spot
        std::optional<QString> zoomKey;
        double zoomRatio = 1.0;
    };

    Cache& cache()
    {
        static Cache shared;
        return shared;
    }

    std::runtime_error failure (const QString& text)
    {
        return std::runtime_error (text.toStdString());
    }

    // Returns a null image when the file is missing or unreadable, which build turns into an
    // exception. An SVG is rendered directly at the target size (24 × 24 at 1.5 gives 36 × 36) and
    // stays sharp; other formats are decoded first and then resampled.
    QImage drawn (const QString& assetPath, double ratio)
    {
        const QString file = Icons::sourceFile (assetPath);
        if (! QFileInfo (file).isFile())
            return {};
        if (file.endsWith (QStringLiteral (".svg")))
        {
            QSvgRenderer renderer (file);
            if (! renderer.isValid())
                return {};
            const QSize pixels (static_cast<int> (std::lround (renderer.defaultSize().width() * ratio)),
                                static_cast<int> (std::lround (renderer.defaultSize().height() * ratio)));
            QImage image (pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill (Qt::transparent);
            QPainter painter (&image);
            painter.setRenderHint (QPainter::Antialiasing);
            renderer.render (&painter, QRectF (QPointF (0, 0), QSizeF (pixels)));
            return image;
        }
        QImage image (AssetLocation::file (assetPath));
        if (image.isNull())
            return {};
        return image.scaled (image.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
} // namespace

Cursors::Made Cursors::build (const Source& source, double ratio)
{
    if (! std::isfinite (ratio) || ratio <= 0.0)
        throw failure (QStringLiteral ("Unknown DevicePixelRatio in asset"));
    const QImage image = drawn (source.assetPath, ratio);
    if (image.isNull())
        throw failure (QStringLiteral ("Unable to load asset: ") + source.assetPath);

    QByteArray png;
    QBuffer buffer (&png);
    buffer.open (QIODevice::WriteOnly);
    if (! image.save (&buffer, "PNG") || png.isEmpty())
        throw failure (QStringLiteral ("Error converting ui.Image ") + source.assetPath + QStringLiteral (" to PNG format using .toByteData() "));

    QPixmap bitmap;
    bitmap.loadFromData (png, "PNG");
    // The hot spot is scaled like the image, so it stays on the same spot of the drawing: (4, 8)
    // at 1.3 is (5.2, 10.4), rounded to (5, 10).
    const QPoint hotSpot (static_cast<int> (std::lround (source.hotSpot.x() * ratio)), static_cast<int> (std::lround (source.hotSpot.y() * ratio)));
    return { QCursor (bitmap, hotSpot.x(), hotSpot.y()), bitmap.size(), hotSpot, ratio };
}

const Cursors::Made& Cursors::make (const QString& assetPath, QPoint hotSpot, double ratio)
{
    if (! std::isfinite (ratio) || ratio <= 0.0)
        throw failure (QStringLiteral ("Unknown DevicePixelRatio in asset"));
    auto& shared = cache();
    // The hot spot is not part of the key: a hit returns the cursor with the hot spot it was first
    // made with, whatever this call passes.
    const Key key { assetPath, ratio };
    if (const auto found = shared.made.find (key); found != shared.made.end())
        return found->second;
    auto made = build ({ assetPath, hotSpot }, ratio);
    shared.hotSpots[assetPath] = hotSpot;
    // Map entries do not move when others are added, so the returned reference stays valid until
    // devicePixelRatioChanged or forgetForTesting replaces the entries.
    return shared.made.emplace (key, std::move (made)).first->second;
}

const Cursors::Made& Cursors::makeZoom (double ratio)
{
    const auto& made = make (zoomAsset, zoomHotSpot, ratio);
    // Recorded only after make has returned, so a throw leaves the earlier zoom cursor in use.
    cache().zoomKey = zoomAsset;
    cache().zoomRatio = ratio;
    return made;
}

std::optional<Cursors::Made> Cursors::zoomCursor()
{
    const auto& shared = cache();
    if (! shared.zoomKey)
        return std::nullopt;
    const auto found = shared.made.find ({ *shared.zoomKey, shared.zoomRatio });
    if (found == shared.made.end())
        return std::nullopt;
    return found->second;
}

QCursor Cursors::zoom()
{
    if (const auto made = zoomCursor())
        return made->cursor;
    return QCursor (Qt::CrossCursor);
}

void Cursors::devicePixelRatioChanged (double ratio)
{
    auto& shared = cache();
    // The new entries gather in a second map, so the loop never changes the map it walks. An asset
    // held at two ratios ends as one entry if both can be rebuilt, since emplace keeps the first.
    std::map<Key, Made> rebuilt;
    for (auto& [key, made] : shared.made)
    {
        if (key.ratio == ratio)
        {
            rebuilt.emplace (key, made);
            continue;
        }
        try
        {
            rebuilt.emplace (Key { key.assetPath, ratio }, build ({ key.assetPath, shared.hotSpots[key.assetPath] }, ratio));
        }
        catch (const std::exception&)
        {
            rebuilt.emplace (key, made);
        }
    }
    shared.made = std::move (rebuilt);
    // The zoom ratio moves on only if an entry for the new ratio exists. After a failed rebuild
    // the old ratio still finds the old bitmap.
    if (shared.zoomKey && shared.made.contains ({ *shared.zoomKey, ratio }))
        shared.zoomRatio = ratio;
}

void Cursors::forgetForTesting()
{
    cache() = {};
}
} // namespace kit
