#pragma once

#include "engine/mir/Ebu128LoudnessMeter.h"
#include "engine/mir/LoadedAudioFileBuffer.h"

#include <memory>

namespace kelvo::mir
{
/** How loud a whole song gets: its highest short-term and momentary loudness (LUFS) and its
    highest sample peak (dBFS), measured once by `measure`. Owned by one analysis job and used
    by its worker thread only. */
class LoudnessAnalysis
{
public:
    LoudnessAnalysis();

    /** Runs the song's channels through the meter in blocks of 2048 samples (100 bins per
        second) and sets the three results; a partial bin at the end does not count. Samples
        that are not finite are measured as 0, so that one of them cannot make every later
        bin silent or the peak infinite. Allocates. */
    void measure (const LoadedAudioFileBuffer& song);

    /** -300 until measured; no completed bin leaves them at -300. */
    float maxSLUFS = Ebu128LoudnessMeter::minimalReturnValue;
    float maxMLUFS = Ebu128LoudnessMeter::minimalReturnValue;
    /** -300 until measured, then at least -100 (also for silence). */
    float maxPeakdB = Ebu128LoudnessMeter::minimalReturnValue;

    static constexpr int samplesPerBlock = 2048;
    static constexpr float lowestPeakdB = -100.0f;

private:
    std::unique_ptr<Ebu128LoudnessMeter> meter;
    /** One block of the song with its non-finite samples set to 0. */
    juce::AudioBuffer<float> block;
};
} // namespace kelvo::mir
