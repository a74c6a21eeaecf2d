// The "tiles" scene: each song of the library in its song waveform view, whose overview tile
// fills in as the engine reads the file; a level meter following the first song's peaks; the knob's three kinds; and
// a trim control on a clip of a new project.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SongWaveformView.h"
#include "ui/bridge/WaveformSources.h"
#include "ui/editor/ClipTrimControl.h"
#include "ui/kit/RotaryKnob.h"
#include "ui/kit/paint/MeterPainters.h"
#include "ui/preview/PreviewScenes.h"
#include "toolkit/ViewController.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace preview
{
namespace
{
    // A view without a thumbnail counts as loaded, so a song that has none cannot hold back the
    // scene's ready check.
    bool thumbnailLoaded (const bridge::SongWaveformView& view)
    {
        auto* const thumbnail = view.thumbnail().thumbnail;
        return thumbnail == nullptr || MIXWELL_ENGINE (songAudioThumbnail_isFullyLoaded) (thumbnail);
    }

    // The output meter, fed with the first song's peak over the last 50 ms as if it played.
    class LevelMeterView : public QWidget
    {
    public:
        // The peak fetcher is made once from the thumbnail and asked again on each tick, so the
        // meter can pick up peaks read after it was built. The timer is a child of the widget, so
        // its callback cannot run after the widget is gone.
        LevelMeterView (bridge::Handle<SongThumbnailHandle> thumbnail, double songLength, QWidget* parent)
            : QWidget (parent), peaks (bridge::WaveformSources::songPeakAmplitude (thumbnail)), length (songLength)
        {
            setFixedSize (420, 14);
            clock.start();
            auto* timer = new QTimer (this);
            connect (timer, &QTimer::timeout, this, [this] {
                // Loops over the song: with a length of 10 s, 23 s on the clock gives 3 s. A
                // length of zero has to be caught first, since fmod by zero yields NaN.
                const double at = length > 0.0 ? std::fmod (clock.elapsed() / 1000.0, length) : 0.0;
                // Just after the start or a wrap the window is cut at zero: at 0.02 s it covers 0
                // to 0.02. It is longer than the 33 ms tick, so successive windows overlap and a
                // short peak between ticks still shows.
                const double peak = peaks ? peaks (std::max (0.0, at - 0.05), at) : 0.0;
                // The logarithm of zero is minus infinity, so silence takes the -60 floor. A peak
                // of 0.5 gives about -6 dB; a nonzero peak under 0.001 falls below -60, as nothing
                // clamps it here.
                levelDb = peak > 0.0 ? 20.0 * std::log10 (peak) : -60.0;
                // Counts timer ticks, not paints: update() only schedules a repaint, and Qt may
                // merge several into one.
                ++frames;
                update();
            });
            timer->start (33);
        }

        int framesShown() const { return frames; }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            kit::paintLevelMeter (painter, QRectF (rect()), levelDb, QColor (0x1E, 0x22, 0x24), QColor (0xE3, 0xE8, 0xEA));
        }

    private:
        kit::WaveformColumnFetcher peaks;
        double length;
        QElapsedTimer clock;
        double levelDb = -60.0;
        int frames = 0;
    };

    // The returned box owns both the label and the content, so callers may pass a content widget
    // that has no parent yet.
    QWidget* labelled (const QString& text, QWidget* content, QWidget* parent)
    {
        auto* box = new QWidget (parent);
        auto* column = new QVBoxLayout (box);
        column->setContentsMargins (0, 0, 0, 0);
        auto* label = new QLabel (text, box);
        column->addWidget (label);
        content->setParent (box);
        column->addWidget (content);
        return box;
    }

    kit::RotaryKnob* knob (kit::RotaryKnob::Kind kind, double value, bool ring)
    {
        kit::RotaryKnob::Settings settings;
        settings.minimum = -1.0;
        settings.maximum = 1.0;
        settings.value = value;
        settings.defaultValue = 0.0;
        settings.snapTarget = 0.0;
        settings.kind = kind;
        settings.ring = ring;
        // Only the arc kind gets a highlighted range; the others keep the setting's default.
        if (kind == kit::RotaryKnob::Kind::arc)
            settings.highlightedRange = [] { return std::pair { 0.25, 0.6 }; };
        return new kit::RotaryKnob (std::move (settings));
    }

    bridge::Handle<MixClipHandle> clipOnNewProject (const SongInfo& song)
    {
        const auto mix = newPreviewMix ("Preview tiles", 1);
        if (mix.isNull())
            return {};
        return MIXWELL_ENGINE (mix_cueSong) (mix, song, TimeSpan { 0.0, 16.0 }, 0);
    }
} // namespace

bool buildTilesScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    if (songs.empty())
        return false;

    auto* scene = sceneWidget (context.host, "ui_preview tiles");
    auto* column = new QVBoxLayout (scene);
    column->setContentsMargins (24, 24, 24, 24);
    column->setSpacing (16);

    auto* tiles = new QGridLayout();
    tiles->setSpacing (16);
    std::vector<bridge::SongWaveformView*> views;
    for (std::size_t i = 0; i < songs.size(); ++i)
    {
        const auto song = bridge::SongRecord::fromInfo (songs[i]);
        auto* view = new bridge::SongWaveformView (song);
        view->setFixedSize (400, 96);
        views.push_back (view);
        // Fills two columns row by row: index 3 lands in row 1, column 1.
        tiles->addWidget (labelled (song.displayName(), view, scene), static_cast<int> (i / 2), static_cast<int> (i % 2));
    }
    column->addLayout (tiles);

    const auto firstSong = songs.front();
    const auto firstThumbnail = MIXWELL_ENGINE (songAudioThumbnail_startLoading) (firstSong.song);
    auto* meter = new LevelMeterView (bridge::Handle<SongThumbnailHandle> (firstThumbnail.thumbnail), firstThumbnail.durationSecs, nullptr);

    auto* controls = new QHBoxLayout();
    controls->setSpacing (32);
    controls->addWidget (labelled ("Output level", meter, scene), 0, Qt::AlignTop);
    controls->addWidget (labelled ("Filled", knob (kit::RotaryKnob::Kind::filled, 0.35, false), scene), 0, Qt::AlignTop);
    controls->addWidget (labelled ("Arc", knob (kit::RotaryKnob::Kind::arc, -0.4, true), scene), 0, Qt::AlignTop);
    controls->addWidget (labelled ("Plain", knob (kit::RotaryKnob::Kind::plain, 0.8, false), scene), 0, Qt::AlignTop);

    const auto clip = clipOnNewProject (firstSong);
    if (clip.isNull())
        return false;
    // The runner calls each step directly, so no edit transaction is opened here around a change
    // of the trim.
    auto* trim = new editor::ClipTrimControl (clip, [] (const std::function<void()>& step) { step(); }, scene);
    trim->knob().turnTo (-3.5);
    controls->addWidget (trim, 0, Qt::AlignTop);
    controls->addStretch();
    column->addLayout (controls);
    column->addStretch();

    // The views are captured by copy because the local vector ends with this function, while the
    // widgets live on in the scene. More than 10 ticks means at least 11, about 363 ms at 33 ms
    // each, so the meter has moved before the scene counts as ready.
    context.ready ([views, meter] {
        return meter->framesShown() > 10 && std::all_of (views.begin(), views.end(), [] (const auto* view) { return thumbnailLoaded (*view); });
    });
    return true;
}
} // namespace preview
