// The painters' cost of one frame: 20 three-band clips 400 px wide, a 2000 px stem waveform and a
// blurred 300 × 80 tile, each into an offscreen image as a view would paint. The peaks come from
// fixed in-memory frames, so the numbers are the drawing alone. Run by hand; nothing here
// asserts a time.
#include "bench/MusicLikePeaks.h"
#include "bench/QtBenchmarkMain.h"
#include "ui/kit/RaisedTile.h"
#include "ui/kit/paint/PaintRoutines.h"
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
// Frames shaped like music: a slow swell with a beat on every eighth frame.
using benchpeaks::musicLikeFrames;

kit::WaveformBlockFetcher fetcherOver (const std::vector<float>& frames, int width)
{
    return [&frames, width] (double, double, int count) {
        return std::span<const float> (frames.data(), std::min (frames.size(), static_cast<std::size_t> (count * width)));
    };
}

void threeBandClips (benchmark::State& state)
{
    const auto frames = musicLikeFrames (410, 3);
    QImage frame (8400, 80, QImage::Format_ARGB32_Premultiplied);
    kit::WaveformRequest request;
    request.length = 64.0;
    request.perColumn = 64.0 / 400.0;
    request.multibandBlock = fetcherOver (frames, 3);
    const kit::WaveformStyle style;
    for (auto _ : state)
    {
        frame.fill (Qt::black);
        QPainter painter (&frame);
        for (int clip = 0; clip < 20; ++clip)
            kit::paintWaveform (painter, QRectF (clip * 420.0, 4.0, 400.0, 70.0), request, style);
        painter.end();
        benchmark::DoNotOptimize (frame.constBits());
    }
    state.SetLabel ("20 clips x 400 px");
}
BENCHMARK (threeBandClips)->Unit (benchmark::kMillisecond);

void stemWaveform (benchmark::State& state)
{
    const auto frames = musicLikeFrames (2010, 8);
    QImage frame (2000, 120, QImage::Format_ARGB32_Premultiplied);
    kit::WaveformRequest request;
    request.length = 512.0;
    request.perColumn = 512.0 / 2000.0;
    request.stemBlock = fetcherOver (frames, 8);
    kit::WaveformStyle style;
    for (auto _ : state)
    {
        frame.fill (Qt::black);
        QPainter painter (&frame);
        kit::paintWaveform (painter, QRectF (0.0, 60.0, 2000.0, 58.0), request, style);
        painter.end();
        benchmark::DoNotOptimize (frame.constBits());
    }
    state.SetLabel ("2000 px, four stems");
}
BENCHMARK (stemWaveform)->Unit (benchmark::kMillisecond);

void blurredTile (benchmark::State& state)
{
    const kit::RaisedTile tile = kit::RaisedTile::ghostTile();
    QImage frame (340, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        frame.fill (Qt::transparent);
        QPainter painter (&frame);
        tile.paint (painter, QRectF (20.0, 16.0, 300.0, 80.0),
                    [] (QPainter& content, const QRectF& area) { content.fillRect (area, QColor (0x28, 0x2D, 0x30)); });
        painter.end();
        benchmark::DoNotOptimize (frame.constBits());
    }
    state.SetLabel ("300 x 80, elevation 8");
}
BENCHMARK (blurredTile)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runPaintBenchmarks (argc, argv);
}
