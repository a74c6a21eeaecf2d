// The import's folder scan over 20 000 files: 200 folders of 100 files each, one in two an audio
// file (mixed-case extensions), three folders deep, listed and tested as the folder prompt and
// the relocation's candidate search do. Run by hand; nothing here asserts a time.
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/SupportedAudioFiles.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int folders = 200;
constexpr int filesPerFolder = 100;

// The tree, made once per process under the temporary folder and removed at exit.
struct ScanTree
{
    fs::path root = fs::temp_directory_path() / ("mixwell-scan-bench-" + std::to_string (::getpid()));

    ScanTree()
    {
        const char* extensions[] = { ".wav", ".txt", ".MP3", ".jpg" };
        for (int f = 0; f < folders; ++f)
        {
            const auto folder = root / ("artist " + std::to_string (f % 20)) / ("album " + std::to_string (f)) / "disc";
            fs::create_directories (folder);
            for (int i = 0; i < filesPerFolder; ++i)
                std::ofstream (folder / ("track " + std::to_string (i) + extensions[i % 4]));
        }
    }
    ~ScanTree()
    {
        std::error_code ignored;
        fs::remove_all (root, ignored);
    }
};

ScanTree& tree()
{
    static ScanTree made;
    return made;
}

void scanTwentyThousandFiles (benchmark::State& state)
{
    const auto folder = QString::fromStdString (tree().root.string());
    const bridge::SupportedAudioFiles types ("wav;mp3;flac;aiff;m4a");
    qsizetype found = 0;
    for (auto _ : state)
    {
        const auto files = bridge::AudioImportService::scanAudioFolder (folder, types);
        found = files.size();
        benchmark::DoNotOptimize (files.data());
    }
    state.counters["audio_files"] = static_cast<double> (found);
    state.counters["files"] = folders * filesPerFolder;
}
BENCHMARK (scanTwentyThousandFiles)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
