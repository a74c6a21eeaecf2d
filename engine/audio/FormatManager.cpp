/*
 * Registers the engine's formats with a JUCE manager and turns a manager's formats into one
 * semicolon-separated list of file extensions. The list is built from whatever the manager holds,
 * so a newly registered format shows up in it without a second table to update.
 */
#include "engine/audio/FormatManager.h"

#include "engine/audio/detail/CoreAudioCompressedFormat.h"
#include "engine/audio/detail/CheckedMP3AudioFormat.h"
#include "engine/audio/detail/CheckedPcmAudioFormat.h"
#include "engine/audio/detail/SupportedAudioFileExtensions.h"

namespace kelvo::audio
{
void registerSupportedAudioFormats (juce::AudioFormatManager& manager)
{
    // The manager takes ownership of each format passed to it. The flag marks the default format,
    // so one call alone passes true.
    manager.registerFormat (new detail::CheckedPcmAudioFormat<juce::WavAudioFormat>(), true);
    manager.registerFormat (new detail::CheckedPcmAudioFormat<juce::AiffAudioFormat>(), false);
    manager.registerFormat (new juce::FlacAudioFormat(), false);
    manager.registerFormat (new juce::OggVorbisAudioFormat(), false);
    manager.registerFormat (new detail::CoreAudioCompressedFormat(), false);
    manager.registerFormat (new detail::CheckedMP3AudioFormat(), false);
}

namespace detail
{
    juce::String supportedAudioFileExtensionsAsString (const FormatManager& manager)
    {
        juce::StringArray extensions;
        for (auto* format : manager)
        {
            for (auto extension : format->getFileExtensions())
            {
                // Normalising comes before the duplicate check, so that ".WAV" and "wav" both
                // become "wav" and are listed once, at the place of the first.
                extension = extension.trim();
                if (extension.startsWithChar ('.'))
                    extension = extension.substring (1);
                extension = extension.toLowerCase();
                if (extension.isNotEmpty())
                    extensions.addIfNotAlreadyThere (extension);
            }
        }
        return extensions.joinIntoString (";");
    }
} // namespace detail
} // namespace kelvo::audio
