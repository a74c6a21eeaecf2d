/*
 * Wraps engine calls on songs, clips, mixes, intervals and beat maps in short functions that hand
 * back the UI's own types. Small integers pass through the FromValue functions first, so a value
 * outside the expected range never becomes an invalid enumerator or bar position. No results are
 * kept here: each call asks the engine anew.
 */
#include "ui/bridge/EngineQueries.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"

#include <algorithm>

namespace bridge
{
namespace
{
    constexpr int beatsPerBar = 4;
}

std::optional<StemKind> stemKindFromValue (int value) noexcept
{
    // Rejects instead of clamping, as an unknown stem has no nearest kind: 3 gives other, while -1
    // and 4 give none. The bound relies on other being the last enumerator.
    if (value < 0 || value > static_cast<int> (StemKind::other))
        return std::nullopt;
    return static_cast<StemKind> (value);
}

Intensity intensityFromValue (int value) noexcept
{
    // An intensity outside the scale still has a nearest step: -2 gives zero and 7 gives veryHigh.
    // The upper bound relies on veryHigh being the last enumerator.
    return static_cast<Intensity> (std::clamp (value, 0, static_cast<int> (Intensity::veryHigh)));
}

int countInBarFromValue (std::int64_t value) noexcept
{
    // The remainder takes the sign of the value, so it is lifted by 4 and reduced again: -1 gives
    // -1, then 3, then 3; 6 gives 2, then 6, then 2. Adding 4 before a single remainder would
    // still leave -9 negative.
    return static_cast<int> (((value % beatsPerBar) + beatsPerBar) % beatsPerBar);
}

bool isStem (const SongRecord& song)
{
    return MIXWELL_ENGINE (songInfo_isStem) (song.song);
}

std::optional<StemKind> stemKind (const SongRecord& song)
{
    // Tested first, so a song that is no stem gives none whatever type value the engine holds for
    // it. A stem whose type value is outside 0 to 3 gives none as well.
    if (! isStem (song))
        return std::nullopt;
    return stemKindFromValue (MIXWELL_ENGINE (songInfo_stemType) (song.song));
}

bool hasAnalysed (const SongRecord& song)
{
    return MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song.song);
}

PhraseSummary phraseSummaryOf (Handle<SongHandle> song)
{
    return PhraseSummary::fromRecord (MIXWELL_ENGINE (songMusicalAnatomy_fromSongHandle) (song));
}

bool playsAtOriginalSpeed (Handle<MixClipHandle> clip)
{
    return MIXWELL_ENGINE (mixClip_playAtOriginalSpeedEnabled) (clip);
}

bool isStemPlaybackEnabled (Handle<MixClipHandle> clip)
{
    return MIXWELL_ENGINE (mixClip_isStemPlaybackEnabled) (clip);
}

bool isPlayable (Handle<MixClipHandle> clip)
{
    return MIXWELL_ENGINE (mixClip_isPlayable) (clip);
}

bool areStemsAvailable (Handle<MixClipHandle> clip)
{
    return MIXWELL_ENGINE (mixClip_areStemsAvailable) (clip);
}

TimeRange boundsInBeats (Handle<MixClipHandle> clip)
{
    return TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClip_boundsInBeats) (clip));
}

TimeRange rangeOnMixInBeats (Handle<MixClipHandle> clip)
{
    return TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClip_rangeOnMixInBeats) (clip));
}

SongRecord sourceSongOf (Handle<MixClipHandle> clip)
{
    return SongRecord::fromInfo (MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip));
}

std::int64_t laneIndexOf (Handle<MixClipHandle> clip)
{
    return MIXWELL_ENGINE (mixClip_laneIndex) (clip);
}

std::int64_t clipCountOf (Handle<MixHandle> mix)
{
    return MIXWELL_ENGINE (mix_nrOfClips) (mix);
}

std::int64_t intervalCountOf (Handle<MixHandle> mix)
{
    return MIXWELL_ENGINE (mix_numIntervals) (mix);
}

Handle<MixClipHandle> clipOf (Handle<MixHandle> mix, std::int64_t index)
{
    return MIXWELL_ENGINE (mix_clip) (mix, index);
}

Handle<StructureIntervalHandle> intervalOf (Handle<MixHandle> mix, std::int64_t index)
{
    return MIXWELL_ENGINE (mix_interval) (mix, index);
}

TimeRange intervalSpanInBeats (Handle<MixHandle> mix, Handle<StructureIntervalHandle> interval)
{
    // An interval's span arrives in another record than a clip's range, so it needs fromSpanRecord
    // where the clip queries use fromRangeRecord.
    return TimeRange::fromSpanRecord (MIXWELL_ENGINE (mix_intervalSpanInBeats) (mix, interval));
}

double positionOfLastSignificantItemInBeats (Handle<MixHandle> mix)
{
    return MIXWELL_ENGINE (mix_positionOfLastSignificantItemInBeats) (mix);
}

bool canUndo (Handle<MixHandle> mix)
{
    return MIXWELL_ENGINE (mix_canUndo) (mix);
}

bool canRedo (Handle<MixHandle> mix)
{
    return MIXWELL_ENGINE (mix_canRedo) (mix);
}

QString intervalName (Handle<StructureIntervalHandle> interval)
{
    return borrowedText (MIXWELL_ENGINE (structureInterval_name) (interval));
}

Intensity intensityOf (Handle<StructureIntervalHandle> interval)
{
    return intensityFromValue (MIXWELL_ENGINE (structureInterval_intensity) (interval));
}

BeatIndexRange beatIndexRangeWithin (Handle<BeatMapHandle> beatMap, double startSeconds, double endSeconds)
{
    return MIXWELL_ENGINE (beatMap_indexRangeOfBeatsWithin) (beatMap, startSeconds, endSeconds);
}

int countInBar (Handle<BeatMapHandle> beatMap, std::int64_t beatIndex)
{
    return countInBarFromValue (MIXWELL_ENGINE (beatMap_countInBarForBeatIndex) (beatMap, beatIndex));
}

double beatStartInSeconds (Handle<BeatMapHandle> beatMap, std::int64_t beatIndex)
{
    // The index travels as a double, which is exact for whole numbers up to 2^53.
    return MIXWELL_ENGINE (beatMap_beatStartInSecs) (beatMap, static_cast<double> (beatIndex));
}

double beatsPerMinute (Handle<BeatMapHandle> beatMap)
{
    return MIXWELL_ENGINE (beatMap_bpm) (beatMap);
}

int beatOfFirstDownbeat (Handle<BeatMapHandle> beatMap)
{
    // Folded like a place in a bar, so an engine value of -3 becomes 1 and the result stays within
    // the first four beats.
    return countInBarFromValue (MIXWELL_ENGINE (beatMap_beatOfFirstDownbeat) (beatMap));
}
} // namespace bridge
