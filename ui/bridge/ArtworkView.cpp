#include "ui/bridge/ArtworkView.h"

#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/CoverPicture.h"

#include <QPainter>

namespace bridge
{
ArtworkView::ArtworkView (Handle<SongHandle> song, ArtworkLoader& loader, QWidget* parent) : QWidget (parent)
{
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

void ArtworkView::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    if (image.isNull())
    {
        painter.fillRect (rect(), QColor (0x2A, 0x2A, 0x2E));
        return;
    }
    painter.setRenderHint (QPainter::SmoothPixmapTransform);
    painter.drawImage (QRectF (rect()), image);
}
} // namespace bridge
