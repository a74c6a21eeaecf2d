#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/FrameClock.h"
#include "ui/bridge/Handle.h"
#include "ui/bridge/SongOverviewPainter.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/ThumbnailPoller.h"
#include "ui/bridge/WaveformSources.h"

#include <QWidget>

namespace bridge
{
/** One song shown whole as its overview tile (`buildSongOverviewTile`), drawn from the engine's
    thumbnail of its file. The engine fills the thumbnail on its own thread without telling, so
    while it is incomplete the view polls once per frame and redraws the tile from whatever the
    thumbnail holds so far; once complete, or while the view is hidden, it costs no frames.
    Showing the view again resumes polling if still needed.

    A thumbnail the engine could not make (a null handle) has nothing to wait for: the view
    draws no tile and never polls.

    GUI thread only. */
class SongWaveformView : public QWidget
{
public:
    explicit SongWaveformView (SongRecord song, toolkit::FrameClock& clock = toolkit::FrameClock::shared(), QWidget* parent = nullptr);
    ~SongWaveformView() override;

    /** A new configuration: another song (by handle) is loaded afresh; in every case polling is
        checked again. */
    void setSong (SongRecord song);
    const SongRecord& song() const noexcept { return shownSong; }

    /** The thumbnail record of the shown song, as the engine returned it. */
    const SongAudioThumbnail& thumbnail() const noexcept { return record; }
    /** The song's seconds shown by one pixel column: infinite for a zero width (nothing drawn). */
    double secondsPerPixel() const;
    bool isPolling() const { return poller.isPolling(); }
    bool hasTicker() const noexcept { return poller.hasTicker(); }
    /** How many times polling asked for a redraw. */
    int rebuilds() const noexcept { return rebuildCount; }

protected:
    void paintEvent (QPaintEvent* event) override;
    void showEvent (QShowEvent* event) override;
    void hideEvent (QHideEvent* event) override;

private:
    void startLoading();
    bool isLoaded() const;
    void check();
    void poll();
    /** The tile as the view draws it now, over the view's own peak sources. */
    SongOverviewTile tile();

    SongRecord shownSong;
    SongAudioThumbnail record {};
    int rebuildCount = 0;
    WaveformSources sources;
    ThumbnailPoller poller;
};
} // namespace bridge
