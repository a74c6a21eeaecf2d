#pragma once

#include "ui/kit/paint/ShapePainters.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kit
{
/** The UI's icons: our own SVG files in assets/icons, named by their asset path. A ".png" name
    is drawn from the ".svg" beside it. Icons are single-colour and drawn tinted (a few are drawn
    in their own colours); a missing or unreadable file draws nothing.

    An icon keeps its own proportions: it is scaled about the centre of the area it is given so
    that its height fills the area's height (the usual case), its width the area's width, or not
    at all (its natural size, the SVG's view box), and then by its own factor. The file says
    which, on its root element: `data-fit="height|width|none"` (height when absent) and
    `data-scale="0.9"` (1 when absent). Loaded files are kept for the life of the process.
    GUI thread. */
class Icons
{
public:
    /** How an icon asks to be drawn, read from its file. */
    struct Geometry
    {
        QSizeF natural;
        IconFit fit = IconFit::height;
        double scale = 1.0;
    };

    /** The SVG file an icon path names (".png" → ".svg"), whether or not it exists. */
    static QString sourceFile (const QString& assetPath);
    static bool exists (const QString& assetPath);

    /** The icon's geometry; none when the file is missing or unreadable. */
    static std::optional<Geometry> geometry (const QString& assetPath);

    /** An image of exactly `size` pixels with the icon placed in it as `paint` would, every
        painted pixel in `tint` with the icon's own coverage as alpha; a null image when the
        file is missing. */
    static QImage image (const QString& assetPath, QSize size, const QColor& tint);

    static void paint (QPainter& painter, const QRectF& area, const QString& assetPath, const QColor& tint);
    /** Draws the icon as `paint` places it, in the colours its file gives (the few icons that
        carry more than one colour). */
    static void paintOwnColours (QPainter& painter, const QRectF& area, const QString& assetPath);
};
} // namespace kit
