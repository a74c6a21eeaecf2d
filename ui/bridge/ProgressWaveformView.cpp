/*
 * Loads one song's thumbnail from the engine and paints it in two passes, full colour up to the
 * played fraction and dimmed after it. A new song handle goes through start(), which fetches the
 * record and hands its loaded state to the poller; each poll then repaints until the thumbnail is
 * complete. Hiding the view stops the polling and showing it checks again, so the record survives
 * while hidden.
 */
#include "ui/bridge/ProgressWaveformView.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/kit/paint/SongWaveformPainter.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace bridge
{
ProgressWaveformView::ProgressWaveformView (SongRecord song, toolkit::FrameClock& clock, QWidget* parent)
    : QWidget (parent), shownSong (std::move (song)), poller ([this] { poll(); }, clock)
{
    start();
}

ProgressWaveformView::~ProgressWaveformView() = default;

void ProgressWaveformView::setSong (SongRecord song)
{
    // Compared before the move, which overwrites the old handle. For the same handle the thumbnail
    // record is kept and no new load is started.
    const bool same = song.song == shownSong.song;
    shownSong = std::move (song);
    if (same)
    {
        poller.check (isLoaded());
        return;
    }
    start();
}

void ProgressWaveformView::setBackground (const QColor& colour)
{
    if (colour == background)
        return;
    background = colour;
    update();
}

void ProgressWaveformView::setPlayedFraction (double fraction)
{
    // NaN is caught first: std::clamp would pass it through, it would never equal `played`, and
    // rounding it to a pixel width has no defined result.
    const double clamped = std::isnan (fraction) ? 0.0 : std::clamp (fraction, 0.0, 1.0);
    if (clamped == played)
        return;
    played = clamped;
    update();
}

void ProgressWaveformView::start()
{
    record = shownSong.song ? MIXWELL_ENGINE (songAudioThumbnail_startLoading) (shownSong.song.get()) : SongAudioThumbnail {};
    ++repaints;
    update();
    poller.check (isLoaded());
}

bool ProgressWaveformView::isLoaded() const
{
    // A null thumbnail counts as loaded, so the engine is never asked about it and there is
    // nothing to wait for.
    return record.thumbnail == nullptr || MIXWELL_ENGINE (songAudioThumbnail_isFullyLoaded) (record.thumbnail);
}

void ProgressWaveformView::poll()
{
    if (! isVisible())
    {
        poller.stop();
        return;
    }
    // Repaints before testing for completion, so the frame that finds the thumbnail complete still
    // draws its last data.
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
    kit::SongWaveformPainter waveform;
    waveform.background = background;
    if (record.thumbnail != nullptr)
    {
        const auto thumbnail = Handle<SongThumbnailHandle> (record.thumbnail);
        waveform.lengthInSeconds = record.durationSecs;
        if (const auto stem = stemKind (shownSong))
        {
            waveform.stem = static_cast<kit::WaveformStem> (*stem);
            waveform.peakAmplitude = WaveformSources::songPeakAmplitude (thumbnail);
        }
        else
            waveform.multiband = sources.songMultiband (thumbnail);
    }

    // The played part in full colour, the rest dimmed.
    const int playedWidth = static_cast<int> (std::lround (played * area.width()));
    // The two parts share one rounded edge, so they neither overlap nor leave a gap: with a width
    // of 200 and 0.333 played, 66.6 rounds to 67 and the rest takes 133.
    const QRect playedPart (area.left(), area.top(), playedWidth, area.height());
    const QRect restPart (area.left() + playedWidth, area.top(), area.width() - playedWidth, area.height());
    for (const auto& [part, dimmed] : { std::pair { playedPart, false }, std::pair { restPart, true } })
    {
        if (part.isEmpty())
            continue;
        waveform.dimmed = dimmed;
        painter.save();
        painter.setClipRect (part);
        // Both passes get the whole area, so the waveform keeps one scale across the edge; only
        // the clip and the exposed part differ.
        waveform.paint (painter, QRectF (area), QRectF (exposed & part));
        painter.restore();
    }
}
} // namespace bridge
