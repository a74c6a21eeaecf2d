// The C functions of a mix's export as the fake defines them: the progress, the finished flag and
// the timestamps read what the test scripted (a timestamp by its index), the rest are logged.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

using namespace uitest::fakecalls;

// Leaves the prepared flag alone, so a test that expects mix_isPreparedForExport to be true
// afterwards has to script it.
void mix_prepareExporter (MixHandle mix)
{
    fake().record ("mix_prepareExporter", joined (address (mix)));
}

bool mix_isPreparedForExport (MixHandle mix)
{
    fake().record ("mix_isPreparedForExport", joined (address (mix)));
    return fake().intResult ("mix_isPreparedForExport") != 0;
}

// The returned text is scripted and does not depend on the arguments; no file is written.
const char* mix_beginExport (MixHandle mix, const char* fileName, const char* folderPath, const char* format,
                             int64_t bitDepth, int64_t qualityIndex)
{
    fake().record ("mix_beginExport", joined (address (mix), fileName, folderPath, format, bitDepth, qualityIndex));
    return fake().borrowedText ("mix_beginExport");
}

// Progress is not keyed by mix and does not advance by itself; a test moves it by scripting
// another value.
float mix_exportProgress (MixHandle mix)
{
    fake().record ("mix_exportProgress", joined (address (mix)));
    return static_cast<float> (fake().realResult ("mix_exportProgress"));
}

bool mix_finishedExport (MixHandle mix)
{
    fake().record ("mix_finishedExport", joined (address (mix)));
    return fake().intResult ("mix_finishedExport") != 0;
}

// Changes neither the scripted progress nor the finished flag.
void mix_abortExport (MixHandle mix)
{
    fake().record ("mix_abortExport", joined (address (mix)));
}

void mix_clearExporter (MixHandle mix)
{
    fake().record ("mix_clearExporter", joined (address (mix)));
}

// Scripted apart from the timestamps: a count of 2 needs timestamps scripted for indexes 0 and 1.
int64_t mix_numSuspiciousZeroTimestampsInExport (MixHandle mix)
{
    fake().record ("mix_numSuspiciousZeroTimestampsInExport", joined (address (mix)));
    return fake().intResult ("mix_numSuspiciousZeroTimestampsInExport");
}

float mix_suspiciousZeroTimestampInExport (MixHandle mix, int64_t index)
{
    fake().record ("mix_suspiciousZeroTimestampInExport", joined (address (mix), index));
    // The key is the index alone, so two mixes read the same timestamp at the same index.
    return static_cast<float> (fake().realResultFor ("mix_suspiciousZeroTimestampInExport", static_cast<std::uint64_t> (index)));
}
