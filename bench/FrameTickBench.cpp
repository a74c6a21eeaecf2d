// The frame clock's own cost per frame, what every visible meter, playhead and view refresh
// pays on top of its work: one frame of three running tickers and twenty refresh requests.

#include "toolkit/FrameClock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void oneFrameOfThreeTickersAndTwentyRefreshes (benchmark::State& state)
{
    toolkit::FrameClock clock;
    clock.setManual (true);

    std::int64_t work = 0;
    std::vector<std::unique_ptr<toolkit::FrameTicker>> tickers;
    for (int i = 0; i < 3; ++i)
    {
        tickers.push_back (std::make_unique<toolkit::FrameTicker> ([&work] { ++work; }, clock));
        tickers.back()->start();
    }

    std::vector<toolkit::FrameClock::Key> keys;
    for (int i = 0; i < 20; ++i)
        keys.push_back (toolkit::FrameClock::nextKey());

    for (auto _ : state)
    {
        // Each view asks twice in a frame, as a burst of engine callbacks would.
        for (int repeat = 0; repeat < 2; ++repeat)
            for (auto key : keys)
                clock.requestFrame (key, [&work] { ++work; });
        clock.runFrame();
    }
    benchmark::DoNotOptimize (work);
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (oneFrameOfThreeTickersAndTwentyRefreshes);
} // namespace

BENCHMARK_MAIN();
