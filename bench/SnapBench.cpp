// Snapping a dragged clip on a busy mix: 500 item-edge snap points (250 clips' starts and ends)
// under 50 songs' grid sections, at pointer positions walking along the mix, alone and with a
// multi-item selection (two more edges to pair). Then building the guide lines of a step that
// tied on many edges. Run by hand; nothing here asserts a time.
#include "ui/editor/SnapDraggedClip.h"
#include "ui/editor/SnapGuides.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using editing::SnapPoint;
using editing::SongGridSection;

constexpr int snapPointCount = 500;
constexpr int sectionCount = 50;
constexpr double songBeats = 64.0;

struct SnapScene
{
    std::vector<SongGridSection> sections;
    std::vector<double> songEnds;
    std::vector<SnapPoint> snapPoints;

    SnapScene()
    {
        for (int i = 0; i < sectionCount; ++i)
        {
            SongGridSection section;
            section.start = i * songBeats;
            section.innerStart = 0.25 * (i % 4);
            sections.push_back (section);
            songEnds.push_back (section.start + songBeats);
        }
        // Clips 12.8 beats apart, each 11.3 long: edges off the grid, so scores differ.
        for (int i = 0; i < snapPointCount / 2; ++i)
        {
            snapPoints.push_back ({ i * 12.8, SnapPoint::Kind::itemEdge });
            snapPoints.push_back ({ i * 12.8 + 11.3, SnapPoint::Kind::itemEdge });
        }
    }

    editor::ClipSnapContext context() const
    {
        editor::ClipSnapContext made;
        made.sections = sections;
        made.songEnds = songEnds;
        made.visibleBeats = 40;
        made.snapPoints = snapPoints;
        return made;
    }
};

const SnapScene& scene()
{
    static const SnapScene shared;
    return shared;
}

void snapAlongTheMix (benchmark::State& state, bool multiSelection)
{
    auto context = scene().context();
    if (multiSelection)
        context.selectionEdges = bridge::TimeRange { 100.0, 180.0 };
    SongGridSection clipGrid;
    clipGrid.innerStart = 2.5;
    double position = 0.0;
    std::size_t guides = 0;
    for (auto _ : state)
    {
        const auto snapped = editor::snapDraggedClip (context, clipGrid, position, 16.0);
        guides += snapped.guides.size();
        benchmark::DoNotOptimize (snapped.start);
        position += 0.37;
        if (position > sectionCount * songBeats)
            position = 0.0;
    }
    state.counters["guides per snap"] = benchmark::Counter (static_cast<double> (guides), benchmark::Counter::kAvgIterations);
}

void BM_SnapDraggedClip (benchmark::State& state)
{
    snapAlongTheMix (state, false);
}
BENCHMARK (BM_SnapDraggedClip)->Unit (benchmark::kMicrosecond);

void BM_SnapDraggedClipWithSelection (benchmark::State& state)
{
    snapAlongTheMix (state, true);
}
BENCHMARK (BM_SnapDraggedClipWithSelection)->Unit (benchmark::kMicrosecond);

void BM_BuildSnapGuides (benchmark::State& state)
{
    const auto& points = scene().snapPoints;
    for (auto _ : state)
    {
        const auto lines = editor::buildSnapGuides (points, 12.0, 800.0);
        benchmark::DoNotOptimize (lines.data());
    }
    state.counters["lines"] = static_cast<double> (points.size());
}
BENCHMARK (BM_BuildSnapGuides)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
