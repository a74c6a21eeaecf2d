/*
 * Drives the export of a mix and its master settings for the C interface. mix_prepareExporter has
 * the engine set up an exporter, mix_beginExport starts it, the progress and finished functions
 * are polled, and mix_clearExporter has the engine take it away. The calls in between find it
 * through the mix's exporter pointer and fall back to a neutral result while there is none. Unlike
 * the clip functions, these accept a null mix.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_mix_export.h"

#include "engine/core/Log.h"
#include "engine/mix/Mix.h"
#include "engine/playback/AudioExporter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using kelvo::mix::AudioExporter;
using kelvo::mix::Mix;

namespace
{
Mix* mixOf (MixHandle handle) { return reinterpret_cast<Mix*> (handle); }

// Null for a null mix as well as for one without an exporter, so callers need a single test.
AudioExporter* exporterOf (MixHandle handle)
{
    auto* mix = mixOf (handle);
    return mix != nullptr ? mix->exporter.get() : nullptr;
}

int limitedToInt (int64_t value)
{
    // A plain cast would wrap: 4294967320 would turn into 24 and pass for a real value, while
    // clamping gives 2147483647.
    return static_cast<int> (std::clamp<int64_t> (value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The master properties have no undo context of their own: a user's change goes through the
// mix's history like any other edit.
template <typename Property, typename Value>
void setMaster (MixHandle handle, Property Mix::* property, Value value)
{
    // A null mix drops the change silently.
    if (auto* mix = mixOf (handle))
        (mix->*property).setValue (value, mix->undoContext.effectiveUndoManager());
}
} // namespace

void mix_prepareExporter (MixHandle mix)
{
    auto* engine = kelvo::capi::currentEngine();
    if (engine != nullptr && mix != nullptr)
        engine->prepareExporter (*mixOf (mix));
}

bool mix_isPreparedForExport (MixHandle mix) { return exporterOf (mix) != nullptr; }

const char* mix_beginExport (MixHandle mix, const char* fileName, const char* folderPath, const char* format,
                             int64_t bitDepth, int64_t qualityIndex)
{
    // All arguments are read before any is judged, so each text that is not valid UTF-8 gets its
    // own log line, even when no exporter is ready.
    auto* exporter = exporterOf (mix);
    const auto folder = kelvo::capi::fileFromAbsolutePath (folderPath);
    const auto name = kelvo::capi::textFromCaller (fileName).value_or (juce::String());
    const auto formatName = kelvo::capi::textFromCaller (format).value_or (juce::String());

    // A relative folder such as "Music/Out" arrives as the empty file and is refused here, as are
    // null or empty names.
    if (exporter == nullptr || folder == juce::File() || name.isEmpty() || formatName.isEmpty())
        return "";

    exporter->beginExport (name, folder, formatName, limitedToInt (bitDepth), limitedToInt (qualityIndex));
    return exporter->getOutputPath().toRawUTF8();
}

float mix_exportProgress (MixHandle mix)
{
    const auto* exporter = exporterOf (mix);
    // A negative value sets a missing exporter apart from an export that stands at 0.
    return exporter != nullptr ? exporter->progress() : -1.0f;
}

bool mix_finishedExport (MixHandle mix)
{
    const auto* exporter = exporterOf (mix);
    return exporter != nullptr && exporter->isFinished();
}

void mix_abortExport (MixHandle mix)
{
    if (auto* exporter = exporterOf (mix))
        exporter->abortExport();
    else
        kelvo::core::trace ("::MixAudioExporter: Tried to abort but already stopped");
}

void mix_clearExporter (MixHandle mix)
{
    auto* engine = kelvo::capi::currentEngine();
    if (engine != nullptr && exporterOf (mix) != nullptr)
        engine->clearExporter (*mixOf (mix));
}

int64_t mix_numSuspiciousZeroTimestampsInExport (MixHandle mix)
{
    const auto* exporter = exporterOf (mix);
    return exporter != nullptr ? static_cast<int64_t> (exporter->getSuspiciousZeroTimestamps().size()) : 0;
}

float mix_suspiciousZeroTimestampInExport (MixHandle mix, int64_t index)
{
    const auto* exporter = exporterOf (mix);
    // Rejected before the cast below, which would turn a negative index into a huge unsigned one.
    if (exporter == nullptr || index < 0)
        return 0.0f;

    const auto& timestamps = exporter->getSuspiciousZeroTimestamps();
    // Past the end the answer is 0, which may look like a real entry, so callers should take the
    // count first.
    return static_cast<uint64_t> (index) < timestamps.size() ? timestamps[static_cast<size_t> (index)] : 0.0f;
}

// A null mix reads as 0 or false in these four getters.
float mix_gaindB (MixHandle mix) { return mix != nullptr ? mixOf (mix)->gaindB.get() : 0.0f; }
float mix_targetLufs (MixHandle mix) { return mix != nullptr ? mixOf (mix)->targetLufs.get() : 0.0f; }
bool mix_autoGainEnabled (MixHandle mix) { return mix != nullptr && mixOf (mix)->autoGain.get(); }
bool mix_limiterEnabled (MixHandle mix) { return mix != nullptr && mixOf (mix)->limiterEnabled.get(); }

// A NaN target would make every automatically gained clip NaN, an infinite gain the whole output.
void mix_changeGaindB (MixHandle mix, float gaindB)
{
    if (std::isfinite (gaindB))
        setMaster (mix, &Mix::gaindB, gaindB);
}

void mix_setTargetLufs (MixHandle mix, float targetLufs)
{
    if (std::isfinite (targetLufs))
        setMaster (mix, &Mix::targetLufs, targetLufs);
}

void mix_setAutoGainEnabled (MixHandle mix, bool enabled) { setMaster (mix, &Mix::autoGain, enabled); }
void mix_setLimiterEnabled (MixHandle mix, bool enabled) { setMaster (mix, &Mix::limiterEnabled, enabled); }
