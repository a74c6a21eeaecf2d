#pragma once

#include "engine/core/SafeFileWriter.h"
#include "engine/mir/LoadedAudioFileBuffer.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvo::mir
{
/** One stem separation of one song: loads the separation model, splits the song into drums,
    bass, vocals and other (the residual), and writes them as four 24-bit stereo WAV files. The
    owner makes one object per run and calls `runSeparation` on its own worker thread; the object
    is not shared between threads. */
class StemSeparation
{
public:
    /** The four stems; the numbers are the values the UI receives, the texts (`typeToString`)
        the stored forms and the stem files' suffixes. */
    enum class Type : int32_t
    {
        bass = 0,
        drums = 1,
        vocals = 2,
        other = 3
    };

    /** A stem file the last run wrote. */
    struct StemFile
    {
        juce::File file;
        Type type = Type::other;
    };

    /** `openStream` opens each stem file's stream (tests hand in failing ones); by default a
        file stream that replaces whatever the file held. */
    explicit StemSeparation (juce::File modelFile, core::OutputStreamOpener openStream = {});

    /** "bass", "drums" and "vocals" exactly; every other text (also "Bass" and "") is other. */
    static Type typeFromString (const std::string& text);
    /** "bass", "drums", "vocals" or "other". */
    static std::string typeToString (Type type);

    /** Separates `audio` (channel 0 and 1, or channel 0 twice when it has not exactly two) and
        writes "<baseName>_drums.wav", "_bass", "_vocals" and "_other" into `outputFolder`, each
        of the song's length at its sample rate. `progress` gets the fraction of the inference
        done (rising, up to 1) from the inference's worker threads, one call at a time;
        `shouldAbort` is polled from those threads and from the caller's, so it must be safe on
        any thread.

        Returns true when all four stems were written and listed in `getStemFiles()`; false when
        aborted (then no file is written) or when a stem could not be written completely (the
        stems before it stay listed and on disk). Throws when the model cannot be loaded: a
        std::runtime_error "Failed to open model file: <path>" or "Failed to load model.", or the
        runtime's StemInferenceError after one retry. Blocks the calling thread. */
    bool runSeparation (const LoadedAudioFileBuffer& audio, const juce::File& outputFolder, const std::string& baseName,
                        std::function<void (float)> progress, std::function<bool()> shouldAbort);

    /** The stems the last run wrote, in the order drums, bass, vocals, other. */
    const std::vector<StemFile>& getStemFiles() const noexcept { return stemFiles; }
    const juce::File& getModelFile() const noexcept { return modelFile; }

private:
    std::vector<StemFile> stemFiles;
    juce::File modelFile;
    core::OutputStreamOpener openStream;
};
} // namespace kelvo::mir
