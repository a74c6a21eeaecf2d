/*
 * Collects an audio file's format, rate, length and sample layout by opening one reader on it. The
 * checks for existence and a known extension come first and need no reader. The reader is then
 * opened, vetted and dropped inside the file's security scope, and the result leaves the lambda
 * through the captured optional.
 */
#include "engine/audio/AudioFileDetails.h"

#include "engine/audio/ReaderPlausibility.h"
#include "engine/core/Log.h"

namespace kelvo::audio
{
std::optional<AudioFileDetails> readDetails (const File& file, juce::AudioFormatManager& formatManager)
{
    const auto localFile = file.getLocalFile();
    if (! localFile.existsAsFile())
        return std::nullopt;

    if (formatManager.findFormatForFileExtension (localFile.getFileExtension()) == nullptr)
        return std::nullopt;

    std::optional<AudioFileDetails> details;
    file.performWithSecurityScopeIfPresent ([&] {
        // A reader whose header cannot be believed (no channels, no positive rate, a lying
        // length or sample size) cannot be played or measured.
        const auto reader = ReaderPlausibility::admit (std::unique_ptr<juce::AudioFormatReader> (formatManager.createReaderFor (localFile)));
        if (reader == nullptr)
        {
            core::logError ("Cannot create reader for " + localFile.getFullPathName());
            return;
        }

        juce::AudioFormat* format = nullptr;
        for (auto* registered : formatManager)
        {
            if (registered->getFormatName() == reader->getFormatName())
            {
                format = registered;
                break;
            }
        }
        if (format == nullptr)
        {
            core::logError ("Weird... Couldn't find the used format registered in format manager.");
            return;
        }

        // Built in a local and assigned as the last step, so that the returns above leave the
        // optional empty rather than half filled. The length in seconds is samples over rate:
        // 441000 samples at 44100 Hz give 10.0.
        AudioFileDetails d;
        d.format = format;
        d.sampleRate = reader->sampleRate;
        d.lengthInSamples = reader->lengthInSamples;
        d.lengthInSeconds = (double) reader->lengthInSamples / reader->sampleRate;
        d.numChannels = reader->numChannels;
        d.bitsPerSample = reader->bitsPerSample;
        details = d;
    });
    return details;
}
} // namespace kelvo::audio
