/*
 * Shows a song's overview while the engine is still filling its thumbnail. Loading stores the
 * thumbnail record, `check` hands its state to the poller, and each poll of a visible view
 * requests a repaint that builds the tile anew.
 */
#include "ui/bridge/SongWaveformView.h"

#include "ui/bridge/Bound.h"

#include <QPainter>

#include <limits>
#include <utility>

namespace bridge
{
SongWaveformView::SongWaveformView (SongRecord song, toolkit::FrameClock& clock, QWidget* parent)
    : QWidget (parent), shownSong (std::move (song)), poller ([this] { poll(); }, clock)
{
    // Loading comes first: until then the record is empty and would count as loaded, so no polling
    // would be asked for.
    startLoading();
    check();
}

SongWaveformView::~SongWaveformView() = default;

void SongWaveformView::setSong (SongRecord song)
{
    // Compared before the move overwrites the old song. The same handle keeps its thumbnail, while
    // the rest of the record is still replaced.
    const bool another = song.song != shownSong.song;
    shownSong = std::move (song);
    if (another)
    {
        startLoading();
        update();
    }
    check();
}

double SongWaveformView::secondsPerPixel() const
{
    // Also avoids dividing by zero; 180 seconds over 600 pixels give 0.3.
    if (width() <= 0)
        return std::numeric_limits<double>::infinity();
    return record.durationSecs / width();
}

void SongWaveformView::startLoading()
{
    record = shownSong.song ? MIXWELL_ENGINE (songAudioThumbnail_startLoading) (shownSong.song.get()) : SongAudioThumbnail {};
}

bool SongWaveformView::isLoaded() const
{
    return record.thumbnail == nullptr || MIXWELL_ENGINE (songAudioThumbnail_isFullyLoaded) (record.thumbnail);
}

void SongWaveformView::check()
{
    poller.check (isLoaded());
}

void SongWaveformView::poll()
{
    if (! isVisible())
    {
        poller.stop();
        return;
    }
    // Polling stops here, but the redraw below still runs, so the finished thumbnail gets painted.
    if (isLoaded())
        poller.stop();
    ++rebuildCount;
    update();
}

void SongWaveformView::showEvent (QShowEvent* event)
{
    QWidget::showEvent (event);
    check();
}

void SongWaveformView::hideEvent (QHideEvent* event)
{
    QWidget::hideEvent (event);
    poller.stop();
}

SongOverviewTile SongWaveformView::tile()
{
    return buildSongOverviewTile ({ shownSong, record.durationSecs, Handle<SongThumbnailHandle> (record.thumbnail), &sources });
}

void SongWaveformView::paintEvent (QPaintEvent*)
{
    if (record.thumbnail == nullptr)
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    tile().paint (painter, QRectF (rect()));
}
} // namespace bridge
