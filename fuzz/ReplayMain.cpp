// Runs a harness once on every file below the folders (or files) given, in name order, as
// CI's replay of the committed corpora: no mutation, no randomness. A harness that crashes on
// an input ends the process, and with it the test; so does an input that runs longer than
// libFuzzer's timeout in scripts/fuzz (20 s), rather than waiting for CTest's, and one that
// takes more than 64 MB, as libFuzzer's memory limit would stop it: through operator new
// beyond a ceiling on what it holds at once (engine/testing/AllocationCeiling); JUCE's heap
// blocks come from malloc, so also any one malloc or calloc beyond it under AddressSanitizer,
// and without sanitizers a rise of the peak resident size beyond it.

#include "fuzz/FuzzSupport.h"

#include "engine/testing/AllocationCeiling.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
    #define MIXWELL_REPLAY_SEES_MALLOC 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define MIXWELL_REPLAY_SEES_MALLOC 1
    #endif
#endif
#ifdef MIXWELL_REPLAY_SEES_MALLOC
// The sanitizers' allocator interface (GCC installs no header for it; its runtime has it).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, std::size_t),
                                                          void (*onFree) (const volatile void*));
#endif
// Without a sanitizer the resident size is the program's own; with one it also holds shadow
// memory and freed blocks kept back, so it says nothing about one input.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__) && ! defined(__has_feature)
    #define MIXWELL_REPLAY_MEASURES_RESIDENT 1
#endif

namespace
{
constexpr auto inputTimeout = std::chrono::seconds (20);
constexpr std::size_t memoryCeiling = std::size_t { 64 } << 20;

using Clock = std::chrono::steady_clock;
std::atomic<Clock::rep> inputStarted { 0 };
std::atomic<const char*> inputName { nullptr };

#ifdef MIXWELL_REPLAY_SEES_MALLOC
std::atomic<std::size_t> largestMalloc { 0 };

// Called by the sanitizer's allocator on every thread: no allocation, no lock.
void noteMalloc (const volatile void*, std::size_t size)
{
    auto seen = largestMalloc.load (std::memory_order_relaxed);
    while (seen < size && ! largestMalloc.compare_exchange_weak (seen, size, std::memory_order_relaxed)) {}
}

void noteFree (const volatile void*) {}
#endif

[[noreturn]] void outOfMemory (const char* input, const char* how, std::size_t bytes)
{
    std::fprintf (stderr, "replay: out of memory: %s %s %zu bytes (the ceiling is %zu MB)\n", input, how, bytes, memoryCeiling >> 20);
    std::abort();
}

/** Runs the harness on one input under the memory ceiling; ends the process when it is crossed. */
void runWithinCeiling (const char* input, const std::vector<char>& bytes)
{
#ifdef MIXWELL_REPLAY_SEES_MALLOC
    largestMalloc = 0;
#endif
    const kelvo::testing::AllocationCeiling ceiling (memoryCeiling);
    try
    {
        LLVMFuzzerTestOneInput (reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size());
    }
    catch (const std::bad_alloc&)
    {
        outOfMemory (input, "was refused", ceiling.largestRefused());
    }
    if (ceiling.wasHit())
        outOfMemory (input, "was refused", ceiling.largestRefused());
#ifdef MIXWELL_REPLAY_SEES_MALLOC
    if (largestMalloc > memoryCeiling)
        outOfMemory (input, "took one block of", largestMalloc);
#endif
#ifdef MIXWELL_REPLAY_MEASURES_RESIDENT
    if (const auto growth = ceiling.residentGrowth(); growth > memoryCeiling)
        outOfMemory (input, "grew the resident size by", growth);
#endif
}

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
#ifdef MIXWELL_REPLAY_SEES_MALLOC
    __sanitizer_install_malloc_and_free_hooks (noteMalloc, noteFree);
#endif
    watchInputs();
    for (const auto& path : inputs)
    {
        std::ifstream stream (path, std::ios::binary);
        const std::vector<char> bytes { std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>() };
        std::fprintf (stderr, "replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
        inputName = path.c_str();
        inputStarted = Clock::now().time_since_epoch().count();
        runWithinCeiling (path.c_str(), bytes);
        inputStarted = 0;
    }

    std::printf ("replay: %zu inputs ran\n", inputs.size());
    return 0;
}
