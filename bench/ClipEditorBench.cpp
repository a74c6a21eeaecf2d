// The clip editor's frames: its waveform area showing a whole 10-minute song (1280 beats at
// 128 BPM) zoomed out to 1200 px in three bands, with the shade outside the bounds, the bounds'
// frame and the playhead; and its song miniature, the same song as plain peaks over 440 px with
// the visible window shaded. Peaks come from fixed in-memory frames, so the numbers are the
// drawing alone. Run by hand; nothing here asserts a time.
#include "bench/MusicLikePeaks.h"
#include "bench/QtBenchmarkMain.h"
#include "ui/kit/marks/OutsideRangeShade.h"
#include "ui/kit/paint/WaveformPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double songBeats = 1280.0;

using benchpeaks::musicLikeFrames;

void waveformAreaFrame (benchmark::State& state)
{
    const auto frames = musicLikeFrames (1210, 3);
    QImage frame (1200, 260, QImage::Format_ARGB32_Premultiplied);
    kit::WaveformRequest request;
    request.start = 0.0;
    request.length = songBeats;
    request.perColumn = songBeats / 1200.0;
    request.multibandBlock = [&frames] (double, double, int count) {
        return std::span<const float> (frames.data(), std::min (frames.size(), static_cast<std::size_t> (count * 3)));
    };
    const kit::WaveformStyle style;
    const double boundsLeft = 300.0, boundsRight = 420.0;
    for (auto _ : state)
    {
        frame.fill (QColor (0x17, 0x1A, 0x1C));
        QPainter painter (&frame);
        painter.fillRect (QRectF (0, 28, 1200, 24), QColor (0x3C, 0x45, 0x49, 217));
        kit::paintWaveform (painter, QRectF (0, 52, 1200, 180), request, style, QRectF (0, 52, 1200, 180));
        painter.fillRect (QRectF (0, 26.5, boundsLeft, 207), QColor (0x17, 0x1A, 0x1C, 128));
        painter.fillRect (QRectF (boundsRight, 26.5, 1200 - boundsRight, 207), QColor (0x17, 0x1A, 0x1C, 128));
        painter.setPen (QColor (0xE3, 0xE8, 0xEA, 128));
        painter.drawRect (QRectF (boundsLeft + 0.5, 28.5, boundsRight - boundsLeft - 1, 203));
        painter.fillRect (QRectF (512, 52, 1, 200), QColor (0xE3, 0xE8, 0xEA));
        painter.end();
        benchmark::DoNotOptimize (frame.constBits());
    }
    state.SetLabel ("1280 beats in 1200 px, three bands");
}
BENCHMARK (waveformAreaFrame)->Unit (benchmark::kMillisecond);

// While the song plays only the playhead's line moves: Qt repaints the 1 px it left and the one
// it entered, and the painter draws only the columns exposed there.
void playheadFrame (benchmark::State& state)
{
    const auto frames = musicLikeFrames (1210, 3);
    QImage frame (1200, 260, QImage::Format_ARGB32_Premultiplied);
    kit::WaveformRequest request;
    request.length = songBeats;
    request.perColumn = songBeats / 1200.0;
    request.multibandBlock = [&frames] (double, double, int count) {
        return std::span<const float> (frames.data(), std::min (frames.size(), static_cast<std::size_t> (count * 3)));
    };
    const kit::WaveformStyle style;
    double x = 100.0;
    for (auto _ : state)
    {
        QPainter painter (&frame);
        const QRectF exposed (x - 1.0, 52, 3.0, 180);
        painter.setClipRect (exposed);
        painter.fillRect (exposed, QColor (0x17, 0x1A, 0x1C));
        kit::paintWaveform (painter, QRectF (0, 52, 1200, 180), request, style, exposed);
        painter.fillRect (QRectF (x, 52, 1, 200), QColor (0xE3, 0xE8, 0xEA));
        painter.end();
        x = x > 1100.0 ? 100.0 : x + 1.0;
        benchmark::DoNotOptimize (frame.constBits());
    }
    state.SetLabel ("the playhead's 3 px");
}
BENCHMARK (playheadFrame)->Unit (benchmark::kMillisecond);

void miniatureFrame (benchmark::State& state)
{
    QImage frame (440, 23, QImage::Format_ARGB32_Premultiplied);
    kit::WaveformRequest request;
    request.start = 0.0;
    request.length = songBeats;
    request.perColumn = songBeats / 440.0;
    request.monoColumn = [] (double from, double) { return static_cast<float> (0.5 + 0.4 * std::sin (from * 0.05)); };
    kit::WaveformStyle style;
    style.solidColour = QColor (0x85, 0x94, 0x9C);
    for (auto _ : state)
    {
        frame.fill (Qt::transparent);
        QPainter painter (&frame);
        kit::paintWaveform (painter, QRectF (0, 2, 440, 19), request, style);
        kit::OutsideRangeShade { 300.0, 120.0, songBeats }.paint (painter, QRectF (0, 0, 440, 23));
        painter.end();
        benchmark::DoNotOptimize (frame.constBits());
    }
    state.SetLabel ("1280 beats in 440 px, plain");
}
BENCHMARK (miniatureFrame)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runPaintBenchmarks (argc, argv);
}
