/*
 * Answers the C interface's questions about a song's analysis and about beat grids, and passes
 * edits of a grid on to its owner. A song handle is turned back into the song's address and read
 * directly. A beat map handle stands for the grid's owner, so the reads go through readGrid, which
 * works on a copy, and the two edits go through editBeatMap. A null handle gives a neutral result
 * such as 0, false or an empty range, and so does reading from an owner without a grid. Each read
 * takes its own copy, so two calls in a row may see different grids.
 */
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_song_info.h"

#include <algorithm>
#include <cmath>

using kelvo::capi::beatMapOwnerOf;
using kelvo::capi::songOf;
using kelvo::musical::BeatMap;
using kelvo::units::Seconds;

namespace
{
// A whole number of beats as an index: a time or a grid far beyond any song (a NaN, 1e300
// seconds) gives a count that no int64_t holds, whose conversion is undefined; such counts
// stop at ±2^62 (a NaN is 0).
int64_t indexOf (double wholeBeats)
{
    // 2^62 is exact as a double and fits an int64_t. The largest int64_t would not do as a bound:
    // as a double it rounds up to 2^63, which no longer fits.
    constexpr double furthest = 4611686018427387904.0;
    if (std::isnan (wholeBeats))
        return 0;
    return static_cast<int64_t> (std::clamp (wholeBeats, -furthest, furthest));
}

// Half away from zero, as the grid's indexes are counted.
int64_t roundedIndex (double beats)
{
    return indexOf (std::round (beats));
}

// Reads of a grid work on a copy taken under its owner's guard: analysis may replace a song's
// grid, and a clip's may be edited, while the UI reads it.
template <typename Result, typename Read>
Result readGrid (BeatMapHandle handle, Result none, Read read)
{
    const auto* owner = beatMapOwnerOf (handle);
    if (owner == nullptr)
        return none;
    // The local holds the copy until read has returned, so a reader has to return plain values and
    // nothing that points into the grid.
    const auto grid = owner->beatMapCopy();
    return grid ? read (*grid) : none;
}

// The beat on which the first region starts, within a bar of 4: an origin at beat 6 gives 2. The
// remainder keeps the sign of the index, so an origin at beat -3 gives -3. The grid must have at
// least one region.
int32_t beatOfFirstDownbeat (const BeatMap& grid)
{
    const auto origin = grid.getRegions().front().originSecs;
    return static_cast<int32_t> (roundedIndex (grid.beatAt (origin).count()) % 4);
}
} // namespace

SongMusicalAnatomy songMusicalAnatomy_fromSongHandle (SongHandle handle)
{
    const auto* song = songOf (handle);
    if (song == nullptr)
        return SongMusicalAnatomy { 0, nullptr };
    const auto phrases = song->phrases();
    // The count is an int16_t, like the index that songMusicalAnatomy_phrase takes, so a longer
    // list is cut at INT16_MAX instead of wrapping to a negative count.
    const auto count = phrases ? static_cast<int16_t> (std::min<size_t> (phrases->size(), INT16_MAX)) : int16_t { 0 };
    return SongMusicalAnatomy { count, handle };
}

BeatMapHandle songMusicalAnatomy_beatMap (SongHandle handle)
{
    auto* song = songOf (handle);
    if (song == nullptr || ! song->beatMap())
        return nullptr;
    // The call converts the song to its BeatMapOwner base before the cast, the type beatMapOwnerOf
    // casts back to. A SongHandle must not be cast to a BeatMapHandle directly, as the base may
    // lie at another address.
    return kelvo::capi::beatMapHandleOf (song);
}

bool songMusicalAnatomy_isAnalysing (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->isAnalysing();
}

bool songMusicalAnatomy_hasAnalysed (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->hasBeenAnalysed();
}

PhraseInfo songMusicalAnatomy_phrase (SongHandle handle, int16_t index)
{
    const auto* song = songOf (handle);
    if (song == nullptr || index < 0)
        return PhraseInfo { 0.0, 0.0, 0 };
    const auto phrases = song->phrases();
    if (! phrases || static_cast<size_t> (index) >= phrases->size())
        return PhraseInfo { 0.0, 0.0, 0 };
    const auto& phrase = (*phrases)[static_cast<size_t> (index)];
    // The cast comes before the division so that the fraction is kept: a time_start of 12500 gives
    // 12.5.
    return PhraseInfo { static_cast<double> (phrase.time_start) / 1000.0, static_cast<double> (phrase.time_end) / 1000.0,
                        static_cast<int16_t> (phrase.energy_class) };
}

int32_t songMusicalAnatomy_maxEnergyLevel()
{
    return 3;
}

//==============================================================================
double beatMap_beatAt (BeatMapHandle handle, double secs)
{
    return readGrid (handle, 0.0, [secs] (const BeatMap& grid) { return grid.beatAt (Seconds { secs }).count(); });
}

double beatMap_beatStartInSecs (BeatMapHandle handle, double beat)
{
    return readGrid (handle, 0.0, [beat] (const BeatMap& grid) { return grid.secAt (kelvo::units::Beats { beat }).count(); });
}

int64_t beatMap_nearestBeatIndexTo (BeatMapHandle handle, double secs)
{
    return readGrid (handle, int64_t { 0 },
                     [secs] (const BeatMap& grid) { return roundedIndex (grid.beatAt (Seconds { secs }).count()); });
}

BeatIndexRange beatMap_indexRangeOfBeatsWithin (BeatMapHandle handle, double startSecs, double endSecs)
{
    return readGrid (handle, BeatIndexRange { 0, 0 }, [=] (const BeatMap& grid) {
        const auto wholeBeatAt = [&grid] (double secs) {
            // Times before beat 0 count as beat 0, so the range never holds a negative index.
            return std::max<int64_t> (0, indexOf (std::floor (grid.beatAt (Seconds { secs }).count())));
        };
        const auto first = wholeBeatAt (startSecs);
        // An end before the start is taken as the start, which gives a range of equal indexes.
        // Otherwise both ends round down: beats 3.7 to 8.2 give 3 and 8.
        const auto last = wholeBeatAt (std::max (endSecs, startSecs));
        return BeatIndexRange { first, std::max (first, last) };
    });
}

int64_t beatMap_nrOfBeats (BeatMapHandle handle)
{
    return readGrid (handle, int64_t { 0 }, [] (const BeatMap& grid) {
        // A count within a twentieth of a beat of a whole number is that number: the grid's
        // end rarely falls exactly on a beat.
        const double beats = grid.nrOfBeats();
        const double whole = std::floor (beats);
        const double fraction = beats - whole;
        // 128.03 beats count as 128 and 127.97 also as 128, while 128.5 stays as it is and the
        // ceiling below makes it 129. Without the snap, 128.03 would report an extra beat.
        const double snapped = fraction < 0.05 ? whole : fraction > 0.95 ? whole + 1.0 : beats;
        return indexOf (std::ceil (snapped));
    });
}

double beatMap_bpm (BeatMapHandle handle)
{
    return readGrid (handle, 0.0, [] (const BeatMap& grid) { return grid.tempoIfConstant().beatsPerMinute(); });
}

void beatMap_changeBpm (BeatMapHandle handle, double bpm)
{
    if (auto* owner = beatMapOwnerOf (handle))
        owner->editBeatMap ([bpm] (BeatMap& grid) { grid.changeTempo (kelvo::units::Tempo { bpm }); });
}

float beatMap_gridOriginSecs (BeatMapHandle handle)
{
    return readGrid (handle, 0.0f,
                     [] (const BeatMap& grid) { return static_cast<float> (grid.getRegions().front().originSecs.count()); });
}

void beatMap_setGridOriginSecs (BeatMapHandle handle, float secs)
{
    // A NaN or an infinity is dropped before the edit starts, so the grid keeps its origin.
    if (! std::isfinite (secs))
        return;
    if (auto* owner = beatMapOwnerOf (handle))
        owner->editBeatMap ([secs] (BeatMap& grid) { grid.setGridOriginSecs (Seconds { static_cast<double> (secs) }); });
}

int32_t beatMap_beatOfFirstDownbeat (BeatMapHandle handle)
{
    return readGrid (handle, int32_t { 0 }, [] (const BeatMap& grid) { return beatOfFirstDownbeat (grid); });
}

// The place of a beat in its bar of 4, counted from 0 on the downbeat.
int16_t beatMap_countInBarForBeatIndex (BeatMapHandle handle, int64_t beatIndex)
{
    return readGrid (handle, int16_t { 0 }, [beatIndex] (const BeatMap& grid) {
        const auto& regions = grid.getRegions();
        const auto downbeat = beatOfFirstDownbeat (grid);
        double t = 0.0;

        if (beatIndex < 0 || regions.size() == 1 || beatIndex < downbeat)
        {
            // The added 4 keeps beats from 0 up to the downbeat non-negative: with the downbeat on
            // beat 2, beat 0 gives 2, beat 1 gives 3 and beat 2 gives 4, which the final remainder
            // turns into 0.
            t = static_cast<double> (beatIndex - downbeat + 4);
        }
        else
        {
            // Each tempo region starts its bars afresh: skip the whole regions before the beat.
            t = static_cast<double> (beatIndex - downbeat);
            for (size_t i = 1; i < regions.size() && t > 0.0; ++i)
            {
                const auto& previous = regions[i - 1];
                // The length of a region in beats is its seconds divided by the seconds per beat.
                // With the downbeat on 0, a first region of 5 s at 120 BPM holds 10 beats, so beat
                // 13 lies 3 beats into the second region and gives 3, where bars running on
                // unbroken would give 1.
                const double beatsInPrevious = (regions[i].originSecs - previous.originSecs).count()
                                               / (60.0 / previous.tempo.beatsPerMinute());
                if (beatsInPrevious > t)
                    break;
                t -= beatsInPrevious;
            }
        }
        // Truncation drops the fraction that remains after a region of, say, 10.5 beats. A NaN or
        // infinite t has no integer value, so it gives 0.
        return std::isfinite (t) ? static_cast<int16_t> (std::trunc (std::fmod (t, 4.0))) : int16_t { 0 };
    });
}

// Snaps a length to 1, 2, 4, 8, 12 or 16 beats, going up to the next step once rounded to a whole
// beat: 4.4 gives 4, 4.5 gives 8 and 9 gives 12. Anything below 1, negative lengths included,
// gives 1. Above 16 the nearest multiple wins, so 17 goes down to 16, and the ties 24 and 40 both
// give 32.
double beats_roundedMusically (double beats)
{
    if (std::isnan (beats))
        return beats;
    const double rounded = std::round (beats);
    if (rounded <= 1.0)
        return 1.0;
    if (rounded <= 2.0)
        return 2.0;
    for (const double step : { 4.0, 8.0, 12.0, 16.0 })
        if (rounded <= step)
            return step;
    // Longer lengths go to the nearest multiple of 16 beats, a tie to the even multiple.
    return beats - std::remainder (beats, 16.0);
}
