/*
 * Asks the loader for the artwork once, at construction, and keeps the decoded picture for later
 * paints. The answer sets the state that painting reads and schedules a repaint; from then on a
 * null image selects the placeholder.
 */
#include "ui/bridge/ArtworkView.h"

#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/CoverPicture.h"
#include "ui/kit/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace bridge
{
ArtworkView::ArtworkView (Handle<SongHandle> song, ArtworkLoader& loader, QWidget* parent) : ArtworkView (song, loader, Options {}, parent)
{
}

ArtworkView::ArtworkView (Handle<SongHandle> song, ArtworkLoader& loader, Options given, QWidget* parent)
    : QWidget (parent), options (std::move (given))
{
    // The callback holds a weak reference to the guard, which dies with the view. It must test
    // that before it touches any member, since the captured pointer may dangle by then.
    loader.loadSongArtwork (song, [this, alive = std::weak_ptr<int> (guard)] (ArtworkLoader::Result bytes) {
        if (alive.expired())
            return;
        answered = true;
        if (bytes)
            image = CoverPicture::decode (*bytes);
        update();
    });
}

ArtworkView::~ArtworkView() = default;

void ArtworkView::setDimmed (bool dimmed)
{
    if (options.dimmed == dimmed)
        return;
    options.dimmed = dimmed;
    update();
}

void ArtworkView::paintEvent (QPaintEvent*)
{
    if (! answered)
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QRectF box (rect());
    QPainterPath corners;
    corners.addRoundedRect (box, options.cornerRadius, options.cornerRadius);
    painter.setClipPath (corners);

    if (! image.isNull())
    {
        painter.setRenderHint (QPainter::SmoothPixmapTransform);
        painter.setOpacity (options.dimmed ? 0.25 : 1.0);
        painter.drawImage (box, image);
        painter.setOpacity (1.0);
    }
    else
    {
        // A given background ignores dimming; only the placeholder's own colour is dimmed. The
        // opacity goes back to 1 so that the icon and the overlay are drawn in full.
        if (options.background)
            painter.fillRect (box, *options.background);
        else
        {
            painter.setOpacity (options.dimmed ? 0.25 : 1.0);
            painter.fillRect (box, placeholderBackground());
            painter.setOpacity (1.0);
        }
        // In an 80 by 60 box the icon measures 40 by 30 and starts at (20, 15).
        const QSizeF iconSize (box.width() / 2.0, box.height() / 2.0);
        const QRectF iconBox (box.center() - QPointF (iconSize.width() / 2.0, iconSize.height() / 2.0), iconSize);
        kit::Icons::paint (painter, iconBox, QString::fromLatin1 (placeholderIcon), placeholderIconColour());
    }
    if (options.overlay)
        options.overlay (painter, box);
}
} // namespace bridge
