#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kit
{
enum class PhraseEnergy
{
    low,
    medium,
    high
};

/** The energy class of the engine's value 0, 1 or 2; values below count as low, above as high. */
PhraseEnergy phraseEnergyFromValue (std::int64_t value) noexcept;

/** One phrase of a drawn range: its energy and its start and end, relative to the range's start. */
struct PhraseSpan
{
    PhraseEnergy energy = PhraseEnergy::low;
    double start = 0.0;
    double end = 0.0;
};

/** The phrases of a range [rangeStart, rangeStart + rangeLength] of a song `songLength` long, from
    `count` phrases that `phraseAt(i)` reads in absolute positions. A range that is the whole song
    keeps every phrase as it is; any other keeps those that overlap it, clamped to it and moved
    so that the range starts at 0. Fewer than 1 phrase gives none. */
std::vector<PhraseSpan> phrasesOfRange (std::int64_t count, const std::function<PhraseSpan (std::int64_t index)>& phraseAt,
                                        double rangeStart, double rangeLength, double songLength);
} // namespace kit
