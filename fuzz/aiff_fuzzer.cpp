// The audio harness (fuzz/AudioHarness.h) over files named as AIFF files.
#include "fuzz/AudioHarness.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return kelvo::fuzz::runAudioInput (data, size, "aiff");
}
