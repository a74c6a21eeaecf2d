#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/FrameClock.h"
#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/ThumbnailPoller.h"
#include "ui/bridge/WaveformSources.h"

#include <QColor>
#include <QWidget>

namespace bridge
{
/** The song player bar's waveform: one song's thumbnail across the view over its background,
    the played part in full colour and the rest dimmed (`kit::SongWaveformPainter`: a stem in its
    stem's colour, any other song in three bands). It polls the thumbnail once per frame while it
    is incomplete, like `SongWaveformView`, and counts its repaints (at each start and each
    polled frame) so that the painter redraws only when something may have changed.

    A poll that finds the view no longer shown stops polling at once rather than ticking on for
    nothing; showing it again checks afresh. A null thumbnail never polls.

    GUI thread only. */
class ProgressWaveformView : public QWidget
{
public:
    explicit ProgressWaveformView (SongRecord song, toolkit::FrameClock& clock = toolkit::FrameClock::shared(), QWidget* parent = nullptr);
    ~ProgressWaveformView() override;

    /** Another song (by handle) starts afresh; the same one only checks again. */
    void setSong (SongRecord song);
    const SongRecord& song() const noexcept { return shownSong; }

    /** What the waveform is drawn over (the bar's surface, #282D30 unless set). */
    void setBackground (const QColor& colour);

    /** The played part, 0 to 1 (position ÷ length); other values are clamped, NaN is 0. */
    void setPlayedFraction (double fraction);
    double playedFraction() const noexcept { return played; }

    int repaintCounter() const noexcept { return repaints; }
    bool isPolling() const { return poller.isPolling(); }
    bool hasTicker() const noexcept { return poller.hasTicker(); }

protected:
    void paintEvent (QPaintEvent* event) override;
    void showEvent (QShowEvent* event) override;
    void hideEvent (QHideEvent* event) override;

private:
    void start();
    bool isLoaded() const;
    void poll();
    void drawWaveform (QPainter& painter, const QRect& area, const QRect& exposed);

    SongRecord shownSong;
    SongAudioThumbnail record {};
    QColor background { 0x28, 0x2D, 0x30 };
    double played = 0.0;
    int repaints = 0;
    WaveformSources sources;
    ThumbnailPoller poller;
};
} // namespace bridge
