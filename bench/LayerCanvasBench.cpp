// The layer canvas on a 500-clip list (four lanes, every clip in view, each with a translucent
// title child): one rebuild through the frame clock, one paint of a 1920 x 400 frame, and hit
// tests along the lanes. Run by hand; nothing here asserts a time.
#include "toolkit/FrameClock.h"
#include "ui/kit/LayerCanvas.h"
#include "QtBenchmarkMain.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// 500 clips in 4 lanes make 125 columns of 15 px, 1875 px in all, which fits the 1920 px canvas.
constexpr int clipCount = 500;
constexpr int lanes = 4;
constexpr double clipWidth = 15.0;
constexpr double laneHeight = 100.0;

// The rectangle passed in is ignored: the full list comes back whatever area is asked for.
std::vector<kit::CanvasElement> buildClips (const QRectF&)
{
    std::vector<kit::CanvasElement> list;
    list.reserve (clipCount + 1);
    kit::CanvasElement background;
    background.key = "Background";
    background.rect = QRectF (0, 0, 1920, lanes * laneHeight);
    background.hit = kit::HitKind::opaque;
    background.paint = [] (QPainter& painter, const kit::CanvasElement& self)
    { painter.fillRect (self.rect, QColor (0x20, 0x24, 0x26)); };
    list.push_back (std::move (background));
    for (int clip = 0; clip < clipCount; ++clip)
    {
        kit::CanvasElement element;
        element.key = "MixClip_" + std::to_string (clip);
        // Integer division picks the column and the remainder the lane: clip 7 lands in column 1,
        // lane 3, at x 15, y 300. The height of 96 leaves a 4 px gap below each clip.
        element.rect = QRectF ((clip / lanes) * clipWidth, (clip % lanes) * laneHeight, clipWidth, laneHeight - 4);
        element.hit = kit::HitKind::opaque;
        element.takesHover = true;
        element.clip = true;
        // Captures nothing and reads the rectangle from the element handed in, since the local one
        // is moved into the list below.
        element.paint = [] (QPainter& painter, const kit::CanvasElement& self)
        {
            painter.fillRect (self.rect, QColor (0x3A, 0x6E, 0x8C));
            painter.setPen (QColor (0xE3, 0xE8, 0xEA));
            // Inset by half a pixel so that the outline falls on pixel centres inside the clip.
            painter.drawRect (self.rect.adjusted (0.5, 0.5, -0.5, -0.5));
        };
        element.onPointer = [] (const kit::CanvasPointerEvent&) { return true; };
        kit::CanvasElement title;
        // Derived from the clip's key, so it has to be read before the element is moved away.
        title.key = element.key + "_Title";
        title.rect = QRectF (element.rect.left(), element.rect.top(), clipWidth, 18);
        title.hit = kit::HitKind::translucent;
        title.paint = [] (QPainter& painter, const kit::CanvasElement& self)
        { painter.fillRect (self.rect, QColor (0, 0, 0, 64)); };
        element.children.push_back (std::move (title));
        list.push_back (std::move (element));
    }
    return list;
}

struct Canvas
{
    kit::LayerCanvas canvas;

    Canvas()
    {
        // Manual before the builder is set, so that frames come from the runFrame() calls here.
        // BM_Paint and BM_HitTests run no frame themselves, so work left for the first one must be
        // done in this constructor.
        toolkit::FrameClock::shared().setManual (true);
        canvas.resize (1920, int (lanes * laneHeight));
        canvas.setBuilder (buildClips);
        toolkit::FrameClock::shared().runFrame();
    }
};

void BM_Rebuild (benchmark::State& state)
{
    Canvas fixture;
    for (auto _ : state)
    {
        fixture.canvas.requestRebuild();
        toolkit::FrameClock::shared().runFrame();
    }
}
BENCHMARK (BM_Rebuild)->Unit (benchmark::kMicrosecond);

void BM_Paint (benchmark::State& state)
{
    Canvas fixture;
    // Allocated once and painted over in each pass, which keeps the allocation out of the timing.
    QImage frame (fixture.canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        fixture.canvas.render (&frame);
        benchmark::DoNotOptimize (frame.constBits());
    }
}
BENCHMARK (BM_Paint)->Unit (benchmark::kMicrosecond);

// 1000 points spread over the lanes, title strips included.
void BM_HitTests (benchmark::State& state)
{
    Canvas fixture;
    std::size_t receivers = 0;
    for (auto _ : state)
    {
        // Reset in each pass, so the counter reports one pass's total however many iterations run.
        receivers = 0;
        // Point 41 is at x 77.9, y 10: column 5, lane 0, inside the title of clip 20. The y
        // offsets within a lane run from 0 to 90, so no point falls into the gap; from point 987
        // on, x lies beyond the last column.
        for (int point = 0; point < 1000; ++point)
            receivers += fixture.canvas.receiversAt ({ point * 1.9, (point % 40) * 10.0 }).size();
        benchmark::DoNotOptimize (receivers);
    }
    state.counters["receivers"] = double (receivers);
}
BENCHMARK (BM_HitTests)->Unit (benchmark::kMicrosecond);
} // namespace

// Qt needs its application object before a widget is made, which is why each benchmark creates its
// canvas in its own body and not as a global.
int main (int argc, char** argv)
{
    return benchqt::runWidgetBenchmarks (argc, argv);
}
