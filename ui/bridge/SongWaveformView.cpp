#include "ui/bridge/SongWaveformView.h"

#include "ui/bridge/Bound.h"

#include "ui/kit/paint/WaveformPainter.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace bridge
{
SongWaveformView::SongWaveformView (Handle<SongHandle> song, toolkit::FrameClock& clock, QWidget* parent)
    : QWidget (parent), shownSong (song), poller ([this] { poll(); }, clock)
{
    startLoading();
    check();
}

SongWaveformView::~SongWaveformView() = default;

void SongWaveformView::setSong (Handle<SongHandle> song)
{
    if (song != shownSong)
    {
        shownSong = song;
        startLoading();
    }
    check();
}

double SongWaveformView::secondsPerPixel() const
{
    if (width() <= 0)
        return std::numeric_limits<double>::infinity();
    return record.durationSecs / width();
}

void SongWaveformView::startLoading()
{
    record = shownSong ? MIXWELL_ENGINE (songAudioThumbnail_startLoading) (shownSong.get()) : SongAudioThumbnail {};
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

void SongWaveformView::paintEvent (QPaintEvent* event)
{
    QPainter painter (this);
    drawWaveform (painter, rect(), event->rect());
}

void SongWaveformView::drawWaveform (QPainter& painter, const QRect& area, const QRect& exposed)
{
    if (record.thumbnail == nullptr || ! std::isfinite (secondsPerPixel()))
        return;
    kit::WaveformRequest request;
    request.start = 0.0;
    request.length = record.durationSecs;
    request.perColumn = secondsPerPixel();
    request.multibandBlock = sources.songMultiband (Handle<SongThumbnailHandle> (record.thumbnail));
    kit::paintWaveform (painter, QRectF (area), request, kit::WaveformStyle {}, QRectF (exposed));
}
} // namespace bridge
