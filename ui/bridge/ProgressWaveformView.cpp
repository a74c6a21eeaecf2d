#include "ui/bridge/ProgressWaveformView.h"

#include "ui/bridge/Bound.h"

#include "ui/kit/paint/WaveformPainter.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace bridge
{
ProgressWaveformView::ProgressWaveformView (Handle<SongHandle> song, toolkit::FrameClock& clock, QWidget* parent)
    : QWidget (parent), shownSong (song), poller ([this] { poll(); }, clock)
{
    start();
}

ProgressWaveformView::~ProgressWaveformView() = default;

void ProgressWaveformView::setSong (Handle<SongHandle> song)
{
    if (song == shownSong)
    {
        poller.check (isLoaded());
        return;
    }
    shownSong = song;
    start();
}

void ProgressWaveformView::setPlayedFraction (double fraction)
{
    const double clamped = std::isnan (fraction) ? 0.0 : std::clamp (fraction, 0.0, 1.0);
    if (clamped == played)
        return;
    played = clamped;
    update();
}

void ProgressWaveformView::start()
{
    record = shownSong ? MIXWELL_ENGINE (songAudioThumbnail_startLoading) (shownSong.get()) : SongAudioThumbnail {};
    ++repaints;
    update();
    poller.check (isLoaded());
}

bool ProgressWaveformView::isLoaded() const
{
    return record.thumbnail == nullptr || MIXWELL_ENGINE (songAudioThumbnail_isFullyLoaded) (record.thumbnail);
}

void ProgressWaveformView::poll()
{
    if (! isVisible())
    {
        poller.stop();
        return;
    }
    ++repaints;
    update();
    if (isLoaded())
        poller.stop();
}

void ProgressWaveformView::showEvent (QShowEvent* event)
{
    QWidget::showEvent (event);
    poller.check (isLoaded());
}

void ProgressWaveformView::hideEvent (QHideEvent* event)
{
    QWidget::hideEvent (event);
    poller.stop();
}

void ProgressWaveformView::paintEvent (QPaintEvent* event)
{
    QPainter painter (this);
    drawWaveform (painter, rect(), event->rect());
}

void ProgressWaveformView::drawWaveform (QPainter& painter, const QRect& area, const QRect& exposed)
{
    if (record.thumbnail == nullptr || area.width() <= 0)
        return;
    kit::WaveformRequest request;
    request.start = 0.0;
    request.length = record.durationSecs;
    request.perColumn = record.durationSecs / area.width();
    request.multibandBlock = sources.songMultiband (Handle<SongThumbnailHandle> (record.thumbnail));

    // The played part in full colour, the rest dimmed.
    const int playedWidth = static_cast<int> (std::lround (played * area.width()));
    const QRect playedPart (area.left(), area.top(), playedWidth, area.height());
    const QRect restPart (area.left() + playedWidth, area.top(), area.width() - playedWidth, area.height());
    kit::WaveformStyle style;
    painter.save();
    painter.setClipRect (playedPart);
    kit::paintWaveform (painter, QRectF (area), request, style, QRectF (exposed & playedPart));
    painter.restore();
    style.active = false;
    painter.save();
    painter.setClipRect (restPart);
    kit::paintWaveform (painter, QRectF (area), request, style, QRectF (exposed & restPart));
    painter.restore();
}
} // namespace bridge
