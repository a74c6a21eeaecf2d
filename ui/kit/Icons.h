#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace kit
{
/** The UI's icons: our own SVG files in assets/icons, named by their asset path. A ".png" name
    is drawn from the ".svg" beside it. Icons are single-colour and drawn tinted; a missing or
    unreadable file draws nothing. GUI thread. */
class Icons
{
public:
    /** The SVG file an icon path names (".png" → ".svg"), whether or not it exists. */
    static QString sourceFile (const QString& assetPath);
    static bool exists (const QString& assetPath);

    /** The icon rendered at `size` pixels, every painted pixel in `tint` with the icon's own
        coverage as alpha; a null image when the file is missing. */
    static QImage image (const QString& assetPath, QSize size, const QColor& tint);

    static void paint (QPainter& painter, const QRectF& area, const QString& assetPath, const QColor& tint);
};
} // namespace kit
