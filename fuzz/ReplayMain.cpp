// Runs a harness once on every file below the folders (or files) given, in name order, as
// CI's replay of the committed corpora: no mutation, no randomness. A harness that crashes on
// an input ends the process, and with it the test; so does an input that runs longer than
// libFuzzer's timeout in scripts/fuzz (20 s), rather than waiting for CTest's.

#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr auto inputTimeout = std::chrono::seconds (20);

using Clock = std::chrono::steady_clock;
std::atomic<Clock::rep> inputStarted { 0 };
std::atomic<const char*> inputName { nullptr };

/** Ends the process when one input has run for longer than the timeout. */
void watchInputs()
{
    std::thread ([] {
        for (;;)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            const auto started = inputStarted.load();
            if (started != 0 && Clock::now().time_since_epoch().count() - started > Clock::duration (inputTimeout).count())
            {
                std::fprintf (stderr, "replay: timeout: %s ran longer than %lld s\n", inputName.load(),
                              static_cast<long long> (inputTimeout.count()));
                std::abort();
            }
        }
    }).detach();
}
} // namespace

int main (int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const fs::path given (argv[i]);
        if (fs::is_directory (given))
        {
            for (const auto& entry : fs::recursive_directory_iterator (given))
                if (entry.is_regular_file())
                    inputs.push_back (entry.path());
        }
        else if (fs::is_regular_file (given))
            inputs.push_back (given);
        else
        {
            std::fprintf (stderr, "replay: no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }

    if (inputs.empty())
    {
        std::fprintf (stderr, "replay: no inputs\n");
        return 2;
    }

    std::sort (inputs.begin(), inputs.end());
    watchInputs();
    for (const auto& path : inputs)
    {
        std::ifstream stream (path, std::ios::binary);
        const std::vector<char> bytes { std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>() };
        std::fprintf (stderr, "replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
        inputName = path.c_str();
        inputStarted = Clock::now().time_since_epoch().count();
        LLVMFuzzerTestOneInput (reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size());
        inputStarted = 0;
    }

    std::printf ("replay: %zu inputs ran\n", inputs.size());
    return 0;
}
