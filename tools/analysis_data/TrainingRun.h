#pragma once

#include "tools/analysis_data/BeatNetworkTrainer.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvo::mir
{
class PreprocessingChain;
}

/** What one training run of the beat network is made from, as train_beat_network makes it:
    the first `songs` training songs of the music generator, each cut to `clipSeconds`, their
    engine features (from the filterbanks of a parameter folder) and frame targets, and the
    trainer's settings. The same run gives the same network bytes at any thread count. */
namespace kelvo::tools::analysis_data
{
struct TrainingRun
{
    /** Weight of a beat frame's class in the loss, against 1 for every frame without a beat. */
    static constexpr float beatWeight = 2.0f;

    size_t songs = 1200;
    double clipSeconds = 30.0;
    TrainerSettings settings;

    /** A run of a few short songs and steps through the whole pipeline (generator, features,
        targets, trainer, export) in the shipped layout: its bytes change whenever the bytes of
        a full run would, so the provenance of the shipped network records its digest. */
    static TrainingRun shortCheck();

    /** The run's training sequences, made on settings.threads workers; also sets
        settings.inputWidth and settings.dataFingerprint from them. */
    std::vector<TrainingSequence> makeSequences (const juce::File& parameters);

    /** Trains the whole run from fresh parameters and writes its 92 files into `folder`;
        returns networkDigest of the folder. */
    std::string trainInto (const juce::File& parameters, const juce::File& folder);
};

/** Runs `job (index, chain)` for every index below `count` on `threads` workers, each with
    its own feature chain from the filterbanks in `parameters`; results go to slots by index,
    so the order of work changes nothing. The first exception of a job stops the others and is
    rethrown. */
void forEachSong (size_t count, int threads, const juce::File& parameters,
                  const std::function<void (size_t, mir::PreprocessingChain&)>& job);

/** The SHA-256 (64 lower-case hex digits) of a network's 92 files in `folder`: each file's
    name and bytes, in the order the engine reads them. Throws std::runtime_error naming a
    file that cannot be read. */
std::string networkDigest (const juce::File& folder);
} // namespace kelvo::tools::analysis_data
