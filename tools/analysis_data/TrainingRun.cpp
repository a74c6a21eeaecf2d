/*
 * Turns generated songs into a trained beat network and a digest of its files. The sequence step
 * renders songs, computes features and targets, and completes the settings; training, export and
 * hashing then follow in that order. Song work runs on a small thread pool whose workers draw
 * indices from one atomic counter, and each job fills only its own slot, so scheduling leaves no
 * trace in the result.
 */
#include "tools/analysis_data/TrainingRun.h"

#include "engine/mir/PreprocessingChain.h"
#include "tools/analysis_data/FactorySongPlans.h"
#include "tools/analysis_data/MusicGenerator.h"
#include "tools/analysis_data/NetworkInstall.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kelvo::tools::analysis_data
{
TrainingRun TrainingRun::shortCheck()
{
    TrainingRun run;
    run.songs = 4;
    run.clipSeconds = 10.0;
    run.settings.seed = 1;
    run.settings.passes = 2;
    run.settings.batchSize = 2;
    run.settings.units = 25;
    run.settings.threads = 2;
    return run;
}

std::vector<TrainingSequence> TrainingRun::makeSequences (const juce::File& parameters)
{
    std::vector<TrainingSequence> sequences (songs);
    // The vector already has its full size here, so no reallocation can move a slot while workers
    // write to others.
    forEachSong (songs, settings.threads, parameters,
                 [&] (size_t index, mir::PreprocessingChain& chain)
                 {
                     auto description = describeSong (musicGeneratorVersion, seedRange (SeedSet::training).seed (index));
                     // Cutting the description before rendering saves rendering the rest; a song
                     // already shorter than the clip keeps its length.
                     description.durationSeconds = std::min (description.durationSeconds, clipSeconds);
                     const auto song = render (description);
                     auto& sequence = sequences[index];
                     sequence.features = networkFeatures (song, chain);
                     const auto targets = frameTargets (song.annotation, sequence.features.rows());
                     sequence.targets = beatTargets (targets.classes, targets.counted, beatWeight);
                 });

    // Has to precede front(), which is undefined on an empty vector.
    if (sequences.empty())
        throw std::invalid_argument ("a training run needs at least one song");

    // For 4 songs of 10 s and weight 2, the terms after the generator version are 4000012 + 10000
    // + 15838.
    settings.inputWidth = sequences.front().features.cols();
    // Resuming with other songs would silently train a different network.
    settings.dataFingerprint = (uint64_t) musicGeneratorVersion * 1000003u * 1000003u + (uint64_t) songs * 1000003u
                               + (uint64_t) (clipSeconds * 1000.0) + (uint64_t) (beatWeight * 7919.0f);
    return sequences;
}

std::string TrainingRun::trainInto (const juce::File& parameters, const juce::File& folder)
{
    // Must run before the trainer is built, because it sets inputWidth and dataFingerprint in the
    // settings passed below.
    const auto sequences = makeSequences (parameters);
    BeatNetworkTrainer trainer (settings);
    trainer.train (sequences);
    exportNetwork (trainer.layout(), trainer.parameters, folder);
    return networkDigest (folder);
}

void forEachSong (size_t count, int threads, const juce::File& parameters,
                  const std::function<void (size_t, mir::PreprocessingChain&)>& job)
{
    std::atomic<size_t> next { 0 };
    std::exception_ptr failure;
    std::mutex failureLock;

    auto work = [&]
    {
        try
        {
            // Built inside the try block, since an exception escaping a thread's function would
            // end the process.
            mir::PreprocessingChain chain (parameters);

            for (size_t index; (index = next.fetch_add (1)) < count;)
                job (index, chain);
        }
        catch (...)
        {
            const std::scoped_lock lock (failureLock);
            if (! failure)
                failure = std::current_exception();
            // Other workers finish their current job, then draw an index of at least `count` and
            // leave their loop.
            next = count;
        }
    };

    std::vector<std::thread> workers;

    for (int w = 0; w < threads; ++w)
        workers.emplace_back (work);

    // Joining first keeps the captured locals alive for the workers and lets `failure` be read
    // without the lock.
    for (auto& worker : workers)
        worker.join();

    if (failure)
        std::rethrow_exception (failure);
}

std::string networkDigest (const juce::File& folder)
{
    std::vector<uint8_t> all;

    for (const auto& name : networkFileNames())
    {
        juce::MemoryBlock bytes;
        const auto file = folder.getChildFile (name);

        if (! file.loadFileAsData (bytes))
            throw std::runtime_error (file.getFullPathName().toStdString() + ": cannot be read");

        // Hashing the name before the contents makes the digest change when two files swap
        // contents.
        all.insert (all.end(), name.toRawUTF8(), name.toRawUTF8() + name.getNumBytesAsUTF8());
        all.insert (all.end(), static_cast<const uint8_t*> (bytes.getData()),
                    static_cast<const uint8_t*> (bytes.getData()) + bytes.getSize());
    }

    return sha256Hex (all.data(), all.size());
}
} // namespace kelvo::tools::analysis_data
