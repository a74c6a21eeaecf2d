#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kelvo::audio
{
/** Decides whether an audio reader's header can be believed before anything is sized or
    looped from it. JUCE's readers take channel counts, sample sizes, rates and lengths from
    the file as they stand: a header that lies makes the first allocation sized from it fail
    or exhaust memory, and a frame larger than a reader's 5760-byte work buffer makes its
    read loop for ever. Every place that opens a reader hands it through admit().

    Refused: no channels or more than maxChannels; bits per sample outside 8–32 (64 also for
    float data); a rate that is not finite or outside [minSampleRate, maxSampleRate]; a length
    beyond longestSeconds at the file's rate. These limits keep every frame within 512 bytes.

    Clamped: a length larger than the source's bytes can hold. For WAV and AIFF that is the
    byte count over the frame size (a file cut short while it was copied still plays what it
    holds); for the compressed formats a ceiling of maxFramesPerCompressedByte per byte, far
    above what any encoder reaches even on digital silence.

    Stateless; any thread. */
class ReaderPlausibility
{
public:
    static constexpr unsigned int maxChannels = 64;
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 768000.0;
    static constexpr double longestSeconds = 24.0 * 60.0 * 60.0;
    static constexpr juce::int64 maxFramesPerCompressedByte = 2048;

    /** Why the chunks of a WAV or AIFF stream (read from its position, which is put back)
        cannot be handed to JUCE's reader, or an empty string when they can or the stream is
        neither. JUCE's readers allocate some metadata chunks whole at their stated size (WAV:
        "bext", "smpl", "inst", "cue "; AIFF: "INST"), loop over the entry counts of others
        without looking at the bytes behind them (AIFF "MARK", "COMT") and step through a WAV
        "LIST" "adtl" chunk that runs past the end for ever. Refused: such a chunk that claims
        more than the stream holds, and a WAV "fmt " chunk of more than maxChannels channels
        (JUCE's naming of them runs off its list of channel types). Chunks are walked as JUCE walks them, so only chunks it would
        read are judged; a data chunk cut short ends the walk as it ends JUCE's. */
    static juce::String problemWithChunks (juce::InputStream& input);

    /** Why the reader's header cannot be believed, or an empty string when it can. */
    static juce::String problemWith (const juce::AudioFormatReader& reader);

    /** The most frames a source of `sourceBytes` bytes can hold for this reader (the reader's
        own length when the size is not known, i.e. negative). */
    static juce::int64 lengthLimit (const juce::AudioFormatReader& reader, juce::int64 sourceBytes);

    /** The reader with its length clamped to lengthLimit() of its source's size (its stream's
        length, or its mapped file's size), or null when problemWith() names a problem. */
    static std::unique_ptr<juce::AudioFormatReader> admit (std::unique_ptr<juce::AudioFormatReader> reader);

    /** Whether a read of `numSamples` frames that returned `readSucceeded` came up short: it
        failed, or the source stream was used up and nothing but silence came out. Points or
        blocks past such a read would hold silence decoded from nothing, however long the
        header says the file is. */
    static bool readCameUpShort (const juce::AudioFormatReader& reader, bool readSucceeded,
                                 const float* const* channels, int numChannels, int numSamples);
};
} // namespace kelvo::audio
