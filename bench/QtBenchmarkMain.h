#pragma once

// The main of a benchmark of Qt code: the offscreen platform unless another is set, one
// application object for the run, then the registered benchmarks.
#include <QApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace benchqt
{
template <typename Application>
int runBenchmarksWith (int argc, char** argv)
{
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);
    Application application (argc, argv);
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/** Widgets need a QApplication. */
inline int runWidgetBenchmarks (int argc, char** argv) { return runBenchmarksWith<QApplication> (argc, argv); }

/** Painting needs the GUI classes only. */
inline int runPaintBenchmarks (int argc, char** argv) { return runBenchmarksWith<QGuiApplication> (argc, argv); }
} // namespace benchqt
