#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

/** The small sound-making pieces shared by the music generator and the key profile builder:
    a seeded random source and additive tones. All arithmetic is plain and sequential, so a
    seed gives the same bytes on every run. Any thread; no shared state. */
namespace kelvo::tools::analysis_data::synthesis
{
/** SplitMix64: a small, fast generator whose streams depend only on the seed (the standard
    library's distributions are not the same on every library, so none is used). */
class Random
{
public:
    explicit Random (uint64_t seed) : state (seed) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    /** In [0, 1). */
    double uniform() { return static_cast<double> (next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform (double low, double high) { return low + (high - low) * uniform(); }
    /** In [0, n). */
    int integer (int n) { return static_cast<int> (uniform() * n); }
    int integer (int low, int highInclusive) { return low + integer (highInclusive - low + 1); }
    bool chance (double p) { return uniform() < p; }
    /** Uniform in log between `low` and `high`. */
    double logUniform (double low, double high) { return low * std::pow (high / low, uniform()); }
    /** A stream of its own for a named part of a song, so that one part's draws never shift
        another's. */
    Random fork (uint64_t salt) { return Random (next() ^ (salt * 0xd1b54a32d192ed03ull)); }

private:
    uint64_t state;
};

/** White noise in [-1, 1) from a 32-bit xorshift, cheap enough for every sample. */
class Noise
{
public:
    explicit Noise (uint32_t seed) : state (seed == 0 ? 0x6d2b79f5u : seed) {}

    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float> (static_cast<int32_t> (state)) * (1.0f / 2147483648.0f);
    }

private:
    uint32_t state;
};

inline double midiToHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

/** An additive tone: partial k (from 1) at k · frequency with `partials[k - 1]` of amplitude,
    shaped by an attack, an exponential decay towards `sustain` and a linear release over the
    last `release` seconds. */
struct Tone
{
    double frequency = 440.0;
    std::vector<float> partials { 1.0f };
    double attack = 0.005;
    double decay = 0.3;     ///< seconds for the decay to fall by 1/e
    double sustain = 0.0;   ///< level the decay tends to, as a share of the peak
    double release = 0.05;
    double gain = 0.1;
    double pan = 0.0;       ///< -1 left … 1 right
};

/** Adds `tone` from sample `start` for `length` samples (clipped to the buffers). Each
    partial turns a unit phasor by a fixed rotation, renormalised every 512 samples, so no
    sine is taken per sample; partials above 20 kHz are skipped. */
void addTone (std::vector<float>& left, std::vector<float>& right, int64_t start, int64_t length,
              const Tone& tone, double sampleRate);
} // namespace kelvo::tools::analysis_data::synthesis
