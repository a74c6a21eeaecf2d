#pragma once

#include "tools/analysis_data/MusicGenerator.h"

#include <cstdint>
#include <string>
#include <vector>

/** The plans of the five songs shipped in assets/factory_music/cleared_music and what turns
    them into those files: the music generator renders each plan, `lame` encodes the 16-bit
    PCM to MP3, and `factory_songs` measures the MP3 as the engine decodes it for the rows of
    the engine's factory song table.

    Times in a plan are those of the decoded MP3, where the rows' values live. JUCE's MP3
    reader keeps the encoder's and decoder's delay, so the decoded audio runs
    `decodedDelaySamples` behind the PCM; describeFactorySong moves every time back by it.

    Pure functions; any thread. */
namespace kelvo::tools::analysis_data
{
/** How far the engine's decoding of a lame 3.100 MP3 lags the PCM it was made from. */
inline constexpr int64_t decodedDelaySamples = 1105;

inline constexpr double decodedDelaySeconds = (double) decodedDelaySamples / generatorSampleRate;

struct FactorySectionPlan
{
    enum class Energy
    {
        low,
        medium,
        high,
    };

    Section::Kind kind = Section::Kind::music;
    Energy energy = Energy::medium;
    /** Where the section ends in the decoded file: `endBars` bars after the first downbeat,
        or `endSeconds` when endBars is below 0. The last section ends with the song. */
    double endBars = -1.0;
    double endSeconds = 0.0;
};

struct FactorySongPlan
{
    std::string fileName;
    std::string artist;
    std::string title;
    uint64_t seed = 0; ///< the generator song whose patterns, kit and timbres it takes
    double bpm = 120.0;
    int tonicPitchClass = 0;
    bool isMinor = false;
    double firstDownbeatSeconds = 0.0; ///< decoded
    /** The PCM's length; the decoded file is whole MP3 frames, a little longer. */
    double pcmDurationSeconds = 0.0;
    float level = 0.9f; ///< the generator's gain to peak; above 1 clips the loudest parts
    std::vector<FactorySectionPlan> sections;
    /** A gain after the generator's clipping: the MP3 of a clipped song peaks above it. */
    float outputGain = 1.0f;
    /** Short loud hits at decoded times: what lifts a song's momentary loudness above its
        short-term loudness by more than the clipped beats do. */
    std::vector<Hit> hits {};
};

/** The five plans in the order of the engine's table. */
const std::vector<FactorySongPlan>& factorySongPlans();

/** The generator plan of a factory song: steady 4/4, straight, no noise, the plan's
    sections with low, medium and high energy, all times moved to the PCM's. */
SongDescription describeFactorySong (const FactorySongPlan& plan);

/** The PCM lame encodes: interleaved 16-bit little-endian stereo, each sample round
    (x · 32767) of the rendered value times `gain`, clamped to [-1, 1]. */
std::vector<uint8_t> pcm16 (const Song& song, float gain);

/** A RIFF WAVE file around `pcm` (stereo, 16 bit, 44 100 Hz). */
std::vector<uint8_t> wavFile (const std::vector<uint8_t>& pcm);

/** The SHA-256 digest of `size` bytes, as 64 lower-case hex digits. */
std::string sha256Hex (const uint8_t* data, size_t size);

/** lame's arguments after the program name, reading `wavPath` and writing `mp3Path`: CBR
    joint stereo at 128 kbps with ID3v2 artist and title. */
std::vector<std::string> lameArguments (const FactorySongPlan& plan, const std::string& wavPath, const std::string& mp3Path);
} // namespace kelvo::tools::analysis_data
