#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/TimeRange.h"
#include "ui/kit/EnumText.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace bridge
{
/** The stem a stem song holds, in the engine's order of a clip's stems. */
enum class StemKind
{
    bass,
    drums,
    vocals,
    other
};

} // namespace bridge

/** Stem kinds print as the engine's stem type ("StemType.vocals"). */
template <>
struct kit::EnumNames<bridge::StemKind>
{
    static constexpr const char* type = "StemType";
    static constexpr std::array members { "bass", "drums", "vocals", "other" };
};

namespace bridge
{
/** A structure interval's intensity. */
enum class Intensity
{
    zero,
    low,
    medium,
    high,
    veryHigh
};

// The conversions of the small integers the engine returns. The engine's values may lie outside
// the documented sets: a stored structure keeps whatever intensity it was saved with, and a
// beat before the grid's origin has a negative index, so its place in the bar and the first
// downbeat come back negative.

/** The stem kind of the engine's value 0 to 3; none for any other value. */
std::optional<StemKind> stemKindFromValue (int value) noexcept;
/** The intensity of the engine's value, clamped to `zero`…`veryHigh`. */
Intensity intensityFromValue (int value) noexcept;
/** A beat's place in its four-beat bar, 0 to 3 (0 a downbeat), for any engine value. */
int countInBarFromValue (std::int64_t value) noexcept;

// Queries of songs, clips, the mix, its structure and beat grids, each a lazily bound engine call
// converted at once (records copied, texts decoded). GUI thread. A handle argument must not be
// null: callers test for an absent clip or interval first.

bool isStem (const SongRecord& song);
/** None unless the song is a stem. */
std::optional<StemKind> stemKind (const SongRecord& song);
bool hasAnalysed (const SongRecord& song);
PhraseSummary phraseSummaryOf (Handle<SongHandle> song);

bool playsAtOriginalSpeed (Handle<MixClipHandle> clip);
bool isStemPlaybackEnabled (Handle<MixClipHandle> clip);
bool isPlayable (Handle<MixClipHandle> clip);
bool areStemsAvailable (Handle<MixClipHandle> clip);
TimeRange boundsInBeats (Handle<MixClipHandle> clip);
TimeRange rangeOnMixInBeats (Handle<MixClipHandle> clip);
SongRecord sourceSongOf (Handle<MixClipHandle> clip);
std::int64_t laneIndexOf (Handle<MixClipHandle> clip);

std::int64_t clipCountOf (Handle<MixHandle> mix);
std::int64_t intervalCountOf (Handle<MixHandle> mix);
Handle<MixClipHandle> clipOf (Handle<MixHandle> mix, std::int64_t index);
Handle<StructureIntervalHandle> intervalOf (Handle<MixHandle> mix, std::int64_t index);
TimeRange intervalSpanInBeats (Handle<MixHandle> mix, Handle<StructureIntervalHandle> interval);
double positionOfLastSignificantItemInBeats (Handle<MixHandle> mix);
bool canUndo (Handle<MixHandle> mix);
bool canRedo (Handle<MixHandle> mix);

QString intervalName (Handle<StructureIntervalHandle> interval);
Intensity intensityOf (Handle<StructureIntervalHandle> interval);

/** The beats that lie within the seconds, first to last. */
BeatIndexRange beatIndexRangeWithin (Handle<BeatMapHandle> beatMap, double startSeconds, double endSeconds);
/** The beat's place in its bar, 0 to 3. */
int countInBar (Handle<BeatMapHandle> beatMap, std::int64_t beatIndex);
double beatStartInSeconds (Handle<BeatMapHandle> beatMap, std::int64_t beatIndex);
double beatsPerMinute (Handle<BeatMapHandle> beatMap);
/** The index 0 to 3 of the first downbeat among the grid's first beats. */
int beatOfFirstDownbeat (Handle<BeatMapHandle> beatMap);
} // namespace bridge
