#pragma once

// What every harness shares: JUCE set up once with this thread as the message thread, a data
// and assets folder of the process's own (so that a harness never writes outside it), quiet
// logs, and the checks that turn a broken promise of the engine into a crash libFuzzer keeps.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace kelvo::fuzz
{
/** Sets up JUCE, the process's folders and the log once; every harness calls it first.
    Message thread only. */
void initialise();

/** The process's own temporary folder: the data folder lives below it, and it is removed at
    exit. */
const juce::File& processFolder();

/** A folder below the process folder, emptied (or created) for one input. */
juce::File freshFolder (const juce::String& name);

/** Writes the input's bytes into a file (its folder created). */
juce::File writeInput (const juce::File& file, const uint8_t* data, size_t size);

/** Whether the file holds exactly these bytes. */
bool holdsBytes (const juce::File& file, const uint8_t* data, size_t size);

/** Reports a broken promise with the harness's words and aborts, so that libFuzzer keeps the
    input as a crash. */
[[noreturn]] void fail (const juce::String& what);

inline void require (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

/** Lets the message thread run what was posted to it for up to `milliseconds`. */
void pumpMessages (int milliseconds);
} // namespace kelvo::fuzz

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
