/*
 * Turns a fixed table of song plans into full song descriptions, and turns a rendered song into
 * the bytes and encoder arguments that make a file of it. Plan times are positions in the decoded
 * MP3, so describeFactorySong moves them earlier by decodedDelaySeconds to get times in the
 * rendered audio. The byte helpers then chain: pcm16 interleaves the samples, wavFile puts a
 * header before them, and lameArguments names the WAV as input and the MP3 as output. sha256Hex
 * stands apart and digests a byte range.
 */
#include "tools/analysis_data/FactorySongPlans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kelvo::tools::analysis_data
{
namespace
{
    using Kind = Section::Kind;
    using Energy = FactorySectionPlan::Energy;

    // The end is counted in bars from the first downbeat, not from the start of the file.
    FactorySectionPlan bars (Kind kind, Energy energy, double endBars) { return { kind, energy, endBars, 0.0 }; }
    // The negative endBars is the marker that makes describeFactorySong use endSeconds instead.
    FactorySectionPlan until (Kind kind, Energy energy, double endSeconds) { return { kind, energy, -1.0, endSeconds }; }

    constexpr auto music = Kind::music, breakdown = Kind::breakdown;
    constexpr auto low = Energy::low, medium = Energy::medium, high = Energy::high;

    /** Medium is the least energy with snare and a full kick pattern and high the most, so
        that each step is at least 3 LU louder on average; a breakdown drops the drums. */
    float energyOf (Energy energy)
    {
        switch (energy)
        {
            case Energy::low: return 0.1f;
            case Energy::medium: return 0.35f;
            case Energy::high: return 1.0f;
        }
        // Reached only by a value outside the three enumerators, since each of them returns above.
        return 0.55f;
    }

    std::vector<FactorySongPlan> makePlans()
    {
        // Each section starts where the one before it ends, so ends must increase within a row.
        // The last end is replaced by the song's duration, which is why 1e9 can stand there.
        std::vector<FactorySongPlan> plans;

        // The first song's row is given: its phrase ends, not all on downbeats, end its
        // sections, and it is clipped hard and turned down until the decoded file's short-term
        // loudness and peak meet the row's. Clipping evens out the beats, so the loud sections'
        // momentary loudness stays 1.9 LU above their short-term loudness where the row has
        // 3.25: a hit on a downbeat in the middle of the last breakdown, driven until the
        // decoded file's momentary loudness meets the row's, lifts the 400 ms window alone; its
        // 3 s window stays over 4 LU below the loud sections' and its peak under theirs.
        plans.push_back ({ "factory_song_1.mp3", "Mixwell", "Factory Song 1", 1'000'011, 86.0, 4, false, 16.797, 163.290, 6.0f,
                           { until (music, low, 16.794), until (music, high, 44.750), until (breakdown, low, 52.073),
                             until (music, high, 78.000), until (breakdown, low, 89.353), until (music, high, 117.250),
                             until (breakdown, low, 134.000), until (music, high, 163.330) }, 0.5955f,
                           { { 16.797 + 39.0 * 240.0 / 86.0, 0.4, 6.2f } } });

        // At 123 BPM a bar lasts 240 / 123 = 1.951 s, so the first section's 8 bars end 15.61 s
        // after the downbeat at 0.488 s, near 16.10 s in the decoded file.
        plans.push_back ({ "factory_song_2.mp3", "Mixwell", "Factory Song 2", 1'000'023, 123.0, 10, true, 0.488, 299.980, 0.95f,
                           { bars (music, low, 8), bars (music, medium, 24), bars (music, high, 40), bars (breakdown, low, 48),
                             bars (music, medium, 64), bars (music, high, 80), bars (music, medium, 88), bars (music, high, 104),
                             bars (breakdown, low, 112), bars (music, high, 136), bars (music, medium, 1e9) } });

        // The two medium sections in a row are not merged: bar 34 remains a section boundary
        // although the energy does not change.
        plans.push_back ({ "factory_song_3.mp3", "Mixwell", "Factory Song 3", 1'000'033, 84.5, 5, true, 0.710, 212.450, 0.9f,
                           { bars (music, low, 4), bars (music, medium, 16), bars (music, high, 28), bars (music, medium, 34),
                             bars (music, medium, 46), bars (music, high, 58), bars (breakdown, low, 64), bars (music, low, 1e9) } });

        plans.push_back ({ "factory_song_4.mp3", "Mixwell", "Factory Song 4", 1'000'044, 70.0, 1, true, 0.857, 138.870, 0.85f,
                           { bars (music, low, 4), bars (music, medium, 12), bars (music, high, 20), bars (breakdown, low, 24),
                             bars (music, medium, 32), bars (music, medium, 36), bars (music, high, 1e9) } });

        plans.push_back ({ "factory_song_5.mp3", "Mixwell", "Factory Song 5", 1'000'055, 124.0, 0, false, 0.484, 245.780, 0.95f,
                           { bars (music, low, 16), bars (music, high, 64), bars (breakdown, low, 80), bars (music, high, 1e9) } });
        return plans;
    }

    // FIPS 180-4.
    struct Sha256
    {
        // Running state, carried from one block to the next, so each message needs a fresh object.
        std::array<uint32_t, 8> h { 0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                    0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u };

        // n must lie in 1 to 31, because a shift by 32 is undefined.
        static uint32_t rotr (uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

        // Reads exactly 64 bytes at p and folds them into h. Blocks must come in message order,
        // and padding is the caller's work.
        void block (const uint8_t* p)
        {
            static constexpr uint32_t k[64] = {
                0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
                0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
                0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
                0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
                0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
                0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
                0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
                0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2
            };
            // Words are assembled big-endian by shifts, so the digest does not depend on the
            // host's byte order.
            uint32_t w[64];
            for (int i = 0; i < 16; ++i)
                w[i] = (uint32_t) p[4 * i] << 24 | (uint32_t) p[4 * i + 1] << 16 | (uint32_t) p[4 * i + 2] << 8 | p[4 * i + 3];
            for (int i = 16; i < 64; ++i)
            {
                const auto s0 = rotr (w[i - 15], 7) ^ rotr (w[i - 15], 18) ^ (w[i - 15] >> 3);
                const auto s1 = rotr (w[i - 2], 17) ^ rotr (w[i - 2], 19) ^ (w[i - 2] >> 10);
                w[i] = w[i - 16] + s0 + w[i - 7] + s1;
            }
            auto a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
            for (int i = 0; i < 64; ++i)
            {
                const auto t1 = hh + (rotr (e, 6) ^ rotr (e, 11) ^ rotr (e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
                const auto t2 = (rotr (a, 2) ^ rotr (a, 13) ^ rotr (a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
                // The order matters: each variable is read before it is overwritten, so e takes
                // the old d before d takes the old c. t1 and t2 were computed from the old values
                // above.
                hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
            }
            h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
        }
    };

    // Appends the lowest byte first, for at most 4 bytes: 44100 (0xAC44) in 4 bytes becomes 44 AC
    // 00 00.
    void putLE (std::vector<uint8_t>& out, uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back ((uint8_t) (value >> (8 * i)));
    }
} // namespace

const std::vector<FactorySongPlan>& factorySongPlans()
{
    // Built once, on the first call; the returned reference stays valid until the program exits.
    static const auto plans = makePlans();
    return plans;
}

SongDescription describeFactorySong (const FactorySongPlan& plan)
{
    // Must come first: it fills every field from the seed, and the lines below replace those the
    // plan fixes. What they leave alone still follows the seed.
    auto d = describeSong (musicGeneratorVersion, plan.seed);
    d.durationSeconds = plan.pcmDurationSeconds;
    d.beatsPerBar = 4;
    d.pickupBeats = 0;
    d.startBpm = plan.bpm;
    // Section ends are computed below from one constant bar length, which holds only without tempo
    // drift.
    d.logDriftPerMinute = 0.0;
    d.swing = 0.5;
    d.tonicPitchClass = plan.tonicPitchClass;
    d.isMinor = plan.isMinor;
    d.level = plan.level;
    d.noiseLevel = 0.0f;
    d.roomAmount = 0.15f;
    d.hits = plan.hits;
    for (auto& hit : d.hits)
        hit.seconds -= decodedDelaySeconds;

    // The grid starts with the first whole bar after 0 that lands on the first downbeat.
    const double bar = 4.0 * 60.0 / plan.bpm;
    // For example, with 2 s bars and a first downbeat at 5.5 s, two whole bars are taken off and
    // the grid starts at 1.5 s.
    const double firstDownbeat = plan.firstDownbeatSeconds - decodedDelaySeconds;
    d.firstBeatSeconds = firstDownbeat - bar * std::floor (firstDownbeat / bar);

    d.sections.clear();
    // The first section starts at 0, not at the first downbeat, so it also covers any lead-in.
    double start = 0.0;
    for (const auto& planned : plan.sections)
    {
        Section section;
        section.kind = planned.kind;
        section.energy = energyOf (planned.energy);
        section.endsWithFill = planned.energy == Energy::high && planned.kind == Kind::music;
        section.span.start = start;
        section.span.end = planned.endBars >= 0.0 ? firstDownbeat + planned.endBars * bar : planned.endSeconds - decodedDelaySeconds;
        section.span.end = std::min (section.span.end, d.durationSeconds);
        // Compares addresses, so the loop variable must remain a reference. The last section
        // always reaches the exact end, leaving no gap.
        if (&planned == &plan.sections.back())
            section.span.end = d.durationSeconds;
        // Refuses empty and backward sections; the negated form also catches a NaN end.
        if (! (section.span.end > start))
            throw std::invalid_argument (plan.fileName + ": sections out of order");
        d.sections.push_back (section);
        start = section.span.end;
    }
    return d;
}

// Interleaves left and right as little-endian 16-bit samples, 4 bytes per frame. The right channel
// must be at least as long as the left.
std::vector<uint8_t> pcm16 (const Song& song, float gain)
{
    std::vector<uint8_t> bytes;
    bytes.reserve (song.left.size() * 4);
    const auto put = [&bytes, gain] (float x)
    {
        // Clamping before scaling keeps the value within ±32767, so the cast cannot wrap: 1.2
        // after gain gives 32767, and 0.5 gives 16384.
        const auto value = (int16_t) std::lround (std::clamp (x * gain, -1.0f, 1.0f) * 32767.0f);
        bytes.push_back ((uint8_t) (value & 0xff));
        bytes.push_back ((uint8_t) (((uint16_t) value >> 8) & 0xff));
    };
    for (size_t i = 0; i < song.left.size(); ++i)
    {
        put (song.left[i]);
        put (song.right[i]);
    }
    return bytes;
}

// Expects stereo 16-bit PCM at 44100 Hz, as the header states that without checking. The size plus
// 36 must fit in 32 bits.
std::vector<uint8_t> wavFile (const std::vector<uint8_t>& pcm)
{
    std::vector<uint8_t> out;
    out.reserve (pcm.size() + 44);
    const auto tag = [&out] (const char* text)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back ((uint8_t) text[i]);
    };
    tag ("RIFF");
    // Counts everything after the first 8 bytes: the other 36 header bytes and the samples.
    putLE (out, (uint32_t) (36 + pcm.size()), 4);
    tag ("WAVE");
    tag ("fmt ");
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    putLE (out, 16, 4);
    putLE (out, 1, 2);                        // integer PCM
    putLE (out, 2, 2);                        // channels
    putLE (out, 44100, 4);
    putLE (out, 44100 * 4, 4);                // bytes per second
    putLE (out, 4, 2);                        // bytes per frame
    putLE (out, 16, 2);
    tag ("data");
    putLE (out, (uint32_t) pcm.size(), 4);
    out.insert (out.end(), pcm.begin(), pcm.end());
    return out;
}

std::string sha256Hex (const uint8_t* data, size_t size)
{
    Sha256 sha;
    size_t whole = size - size % 64;
    for (size_t i = 0; i < whole; i += 64)
        sha.block (data + i);

    // The 0 to 63 bytes left over are copied so that padding can be added without touching the
    // input.
    std::vector<uint8_t> tail (data + whole, data + size);
    tail.push_back (0x80);
    // Stops 8 bytes short of a block to leave room for the length. With 56 bytes left over, the
    // marker makes 57, zeros run to 120 and the tail takes two blocks.
    while (tail.size() % 64 != 56)
        tail.push_back (0);
    const uint64_t bits = (uint64_t) size * 8;
    // The bit count goes in highest byte first, unlike the WAV fields.
    for (int i = 7; i >= 0; --i)
        tail.push_back ((uint8_t) (bits >> (8 * i)));
    for (size_t i = 0; i < tail.size(); i += 64)
        sha.block (tail.data() + i);

    std::string hex;
    for (auto word : sha.h)
    {
        char digits[9];
        // Eight digits with leading zeros keep the result at 64 characters; the ninth char holds
        // the terminator.
        std::snprintf (digits, sizeof (digits), "%08x", word);
        hex += digits;
    }
    return hex;
}

std::vector<std::string> lameArguments (const FactorySongPlan& plan, const std::string& wavPath, const std::string& mp3Path)
{
    // Each option and value is its own element, so a title with spaces stays one argument when
    // passed on as a list. The program name is not included.
    return { "--quiet", "--nohist", "-m", "j", "--cbr", "-b", "128", "--id3v2-only",
             "--ta", plan.artist, "--tt", plan.title, wavPath, mp3Path };
}
} // namespace kelvo::tools::analysis_data
