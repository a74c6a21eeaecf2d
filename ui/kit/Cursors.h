#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>

#include <map>
#include <optional>

namespace kit
{
/** The app's own mouse cursors, made from image assets: each is made once for the display's
    device pixel ratio and kept for the life of the process; the zoom cursor is the one the
    start makes (over the clip editor's zoom area). GUI thread. */
class Cursors
{
public:
    static constexpr const char* zoomAsset = "assets/icons/zoom_cursor.png";
    static constexpr QPoint zoomHotSpot { 4, 8 };

    /** A cursor as it was made: the platform cursor, its bitmap's size and hot spot in device
        pixels, and the ratio it was made for. */
    struct Made
    {
        QCursor cursor;
        QSize pixels;
        QPoint hotSpot;
        double ratio = 1.0;
    };

    /** Makes (or takes from the cache) the cursor of `assetPath` for `ratio`, its hot spot given
        in logical pixels and scaled by the ratio, rounded (x = round(4 × ratio)). The image is
        drawn at its own size times the ratio. Throws std::runtime_error: "Unknown
        DevicePixelRatio in asset" for a ratio that is not a positive number, "Unable to load
        asset: <path>" for a missing or unreadable image, "Error converting ui.Image <path> to
        PNG format using .toByteData() " when its bitmap cannot be encoded. */
    static const Made& make (const QString& assetPath, QPoint hotSpot, double ratio);

    /** Makes the zoom cursor for `ratio` and keeps it (throws as `make`). */
    static const Made& makeZoom (double ratio);

    /** The zoom cursor; the cross cursor until it has been made (or when it could not be). */
    static QCursor zoom();
    static std::optional<Made> zoomCursor();

    /** The display's ratio changed: every cursor made is made again for it (the old one is
        dropped first). A cursor that cannot be made again keeps its old bitmap. */
    static void devicePixelRatioChanged (double ratio);

    /** Tests: forgets every cursor made. */
    static void forgetForTesting();

private:
    struct Source
    {
        QString assetPath;
        QPoint hotSpot;
    };
    static Made build (const Source& source, double ratio);
};
} // namespace kit
