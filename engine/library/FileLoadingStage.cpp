#include "engine/audio/ReaderPlausibility.h"
#include "engine/core/Log.h"
#include "engine/library/AnnotationAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo::musical
{
namespace
{
    /** Sets every sample of a range that is not finite to 0; how many there were. A single
        such sample would otherwise turn the song's features and loudness into NaN. */
    juce::int64 silenceNonFiniteSamples (juce::AudioBuffer<float>& buffer, int start, int length)
    {
        juce::int64 replaced = 0;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel, start);
            for (int i = 0; i < length; ++i)
            {
                if (! std::isfinite (samples[i]))
                {
                    samples[i] = 0.0f;
                    ++replaced;
                }
            }
        }
        return replaced;
    }

    /** Hands on a source's blocks with their non-finite samples set to 0, before they reach
        the resampler, whose filter would spread one of them over the rest of the song. */
    class FiniteAudioSource final : public juce::AudioSource
    {
    public:
        explicit FiniteAudioSource (juce::AudioSource& sourceToUse) : source (sourceToUse) {}

        void prepareToPlay (int samplesPerBlockExpected, double rate) override { source.prepareToPlay (samplesPerBlockExpected, rate); }
        void releaseResources() override { source.releaseResources(); }

        void getNextAudioBlock (const juce::AudioSourceChannelInfo& block) override
        {
            source.getNextAudioBlock (block);
            replaced += silenceNonFiniteSamples (*block.buffer, block.startSample, block.numSamples);
        }

        juce::int64 replaced = 0;

    private:
        juce::AudioSource& source;
    };

    void mixToMono (const juce::AudioBuffer<float>& buffer, std::vector<float>& mono)
    {
        const auto length = static_cast<size_t> (buffer.getNumSamples());
        mono.resize (length);
        if (buffer.getNumChannels() == 1)
        {
            std::copy_n (buffer.getReadPointer (0), length, mono.begin());
            return;
        }

        // Channels beyond the first two (surround files) stay out of the mix.
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        for (size_t i = 0; i < length; ++i)
            mono[i] = (left[i] + right[i]) * 0.5f;
    }

    /** Decodes the song into `loaded`, converted to its target rate when the file's differs.
        Leaves `loaded` without samples when the file cannot be read. */
    void decode (const juce::File& source, juce::AudioFormatManager& formats, mir::LoadedAudioFileBuffer& loaded)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));
        if (reader == nullptr)
            return;

        const auto path = source.getFullPathName();
        const int channels = static_cast<int> (reader->numChannels);
        const double rate = reader->sampleRate;

        if (! std::isfinite (rate) || rate <= 0.0)
        {
            core::logError ("Cannot analyse audio file of sample rate " + juce::String (rate) + ": " + path);
            return;
        }
        if (channels <= 0)
        {
            core::logError ("Cannot analyse audio file without channels: " + path);
            return;
        }
        if (const auto problem = audio::ReaderPlausibility::problemWith (*reader); problem.isNotEmpty())
        {
            core::logError ("Cannot analyse audio file with " + problem + ": " + path);
            return;
        }
        reader = audio::ReaderPlausibility::admit (std::move (reader));
        const juce::int64 length = reader->lengthInSamples;

        loaded.durationSecs = static_cast<double> (length) / rate;
        const bool convert = loaded.resampleToTarget && rate != loaded.targetSampleRate;
        const double frames = convert ? std::ceil (loaded.durationSecs * loaded.targetSampleRate) : static_cast<double> (length);

        // JUCE's buffers count samples in int; the import refuses songs anywhere near as long.
        if (frames > static_cast<double> (std::numeric_limits<int>::max()))
        {
            core::logError ("Cannot analyse audio file this long: " + path);
            return;
        }
        const int numFrames = static_cast<int> (frames);
        if (numFrames == 0)
            return;

        loaded.buffer.setSize (channels, numFrames);
        loaded.buffer.clear();

        juce::int64 replaced = 0;
        if (convert)
        {
            loaded.sampleRate = loaded.targetSampleRate;
            juce::AudioFormatReaderSource readerSource (reader.get(), false);
            FiniteAudioSource finite (readerSource);
            juce::ResamplingAudioSource resampler (&finite, false, channels);
            resampler.setResamplingRatio (std::max (0.0, rate / loaded.targetSampleRate));
            // The whole song in one block: the analysis needs all of it at once anyway.
            resampler.prepareToPlay (numFrames, loaded.targetSampleRate);
            resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&loaded.buffer, 0, numFrames));
            resampler.releaseResources();
            replaced = finite.replaced;
        }
        else
        {
            loaded.sampleRate = rate;
            reader->read (&loaded.buffer, 0, numFrames, 0, true, true);
            replaced = silenceNonFiniteSamples (loaded.buffer, 0, numFrames);
        }

        if (replaced > 0)
            core::logError ("Audio file holds samples that are not numbers, analysed as silence: " + path);

        mixToMono (loaded.buffer, loaded.monoSamples);
    }
} // namespace

bool AnnotationAnalysis::performFileLoading (juce::AudioFormatManager& formats)
{
    if (file->getURL().toString (true).isEmpty())
        return false;

    const auto source = file->getLocalFile();
    if (! source.existsAsFile())
        throw SongFileUnavailable (source);

    loadedAudio = std::make_unique<mir::LoadedAudioFileBuffer>();

    // The routine keeps its own share of the song alive while it runs.
    auto* loaded = loadedAudio.get();
    file->performWithSecurityScopeIfPresent ([song = file, loaded, &formats] { decode (song->getLocalFile(), formats, *loaded); });

    return ! loadedAudio->monoSamples.empty();
}
} // namespace kelvo::musical
