// The audio harness (fuzz/AudioHarness.h) over files named as M4A files.
#include "fuzz/AudioHarness.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return kelvo::fuzz::runAudioInput (data, size, "m4a");
}
