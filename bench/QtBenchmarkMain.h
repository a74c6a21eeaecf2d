#pragma once

// The main of a benchmark of widgets: the offscreen platform unless another is set, one
// QApplication for the run, then the registered benchmarks.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace benchqt
{
inline int runWidgetBenchmarks (int argc, char** argv)
{
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application (argc, argv);
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace benchqt
