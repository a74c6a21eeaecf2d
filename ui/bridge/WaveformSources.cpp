/*
 * Wraps engine reads in closures that painters can call with plain numbers. Block closures go
 * through this object's reader and so capture this; column and grid closures capture only a
 * handle. A waveform request is filled with the block closure that suits its kind, while beat
 * grids are built from a beat map and phrases from a song's phrase summary.
 */
#include "ui/bridge/WaveformSources.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/SongRecord.h"

#include <array>
#include <utility>

namespace bridge
{
WaveformSources::WaveformSources (PeakFrameBuffer::Allocator allocator) noexcept : reader (allocator) {}

kit::WaveformBlockFetcher WaveformSources::songMultiband (Handle<SongThumbnailHandle> thumbnail)
{
    // Every block fetcher made by this object shares the one reader, so a read through one fetcher
    // replaces the frames returned by another, even for a different clip or song.
    return [this, thumbnail] (double start, double step, int count) {
        return reader.songFrames (thumbnail, start, step, count);
    };
}

kit::WaveformColumnFetcher WaveformSources::songPeakAmplitude (Handle<SongThumbnailHandle> thumbnail)
{
    // Only the handle is captured, so this fetcher does not depend on the life of a
    // WaveformSources object.
    return [thumbnail] (double from, double to) {
        return static_cast<float> (WaveformPeakReader::songPeakAmplitude (thumbnail, from, to));
    };
}

kit::WaveformBlockFetcher WaveformSources::clipMultiband (Handle<MixClipHandle> clip)
{
    return [this, clip] (double start, double step, int count) { return reader.clipMultibandFrames (clip, start, step, count); };
}

kit::WaveformBlockFetcher WaveformSources::clipMono (Handle<MixClipHandle> clip)
{
    return [this, clip] (double start, double step, int count) { return reader.clipPlainFrames (clip, start, step, count); };
}

kit::WaveformBlockFetcher WaveformSources::clipStem (Handle<MixClipHandle> clip)
{
    return [this, clip] (double start, double step, int count) { return reader.clipStemFrames (clip, start, step, count); };
}

kit::WaveformColumnFetcher WaveformSources::clipMonoColumn (Handle<MixClipHandle> clip)
{
    return [clip] (double from, double to) {
        // The leading colons pick the engine's record; inside this namespace the bare name could
        // mean bridge::TimeRange, which is a different type.
        return MIXWELL_ENGINE (mixClip_audioThumbnailPeakAmplitudeBeats) (clip, ::TimeRange { from, to }, true, true);
    };
}

kit::StemColumnFetcher WaveformSources::clipStemColumn (Handle<MixClipHandle> clip)
{
    return [clip] (double from, double to) {
        const StemPeakAmplitudes peaks = MIXWELL_ENGINE (mixClip_stemAudioThumbnailPeakAmplitudeBeats) (clip, ::TimeRange { from, to }, true, true);
        return std::array<float, 4> { peaks.peaks[0], peaks.peaks[1], peaks.peaks[2], peaks.peaks[3] };
    };
}

kit::WaveformRequest WaveformSources::clipRequest (Handle<MixClipHandle> clip, kit::ClipWaveformKind kind)
{
    kit::WaveformRequest request;
    // There is no default case: a kind added to the enum needs its own case here, or its request
    // comes back with no fetcher set.
    switch (kind)
    {
        case kit::ClipWaveformKind::stems: request.stemBlock = clipStem (clip); break;
        case kit::ClipWaveformKind::mono: request.monoBlock = clipMono (clip); break;
        case kit::ClipWaveformKind::threeBand: request.multibandBlock = clipMultiband (clip); break;
    }
    return request;
}

kit::BeatGridSource WaveformSources::beatGridOf (Handle<BeatMapHandle> beatMap)
{
    kit::BeatGridSource grid;
    grid.beatsWithin = [beatMap] (double from, double to) {
        const BeatIndexRange range = beatIndexRangeWithin (beatMap, from, to);
        return std::pair<std::int64_t, std::int64_t> { range.first, range.last };
    };
    grid.beatStartSeconds = [beatMap] (std::int64_t beat) { return beatStartInSeconds (beatMap, beat); };
    grid.countInBar = [beatMap] (std::int64_t beat) { return countInBar (beatMap, beat); };
    // These three values are snapshots, while the closures above query the beat map on each call.
    // After a change of the beat map the grid must be made again, or old tempo and origin would be
    // combined with new beat positions.
    grid.beatsPerMinute = beatsPerMinute (beatMap);
    grid.gridOriginSeconds = MIXWELL_ENGINE (beatMap_gridOriginSecs) (beatMap);
    grid.firstDownbeat = beatOfFirstDownbeat (beatMap);
    return grid;
}

std::vector<kit::PhraseSpan> WaveformSources::phrasesOf (const PhraseSummary& summary, double rangeStart, double rangeLength,
                                                         double songLength)
{
    const auto song = summary.song;
    return kit::phrasesOfRange (summary.phraseCount, [song] (std::int64_t index) {
        // The index is narrowed to 16 bits for the engine call, which keeps it exact up to 32767.
        const PhraseInfo phrase = MIXWELL_ENGINE (songMusicalAnatomy_phrase) (song, static_cast<std::int16_t> (index));
        return kit::PhraseSpan { kit::phraseEnergyFromValue (phrase.energyClass), phrase.startSecs, phrase.endSecs };
    }, rangeStart, rangeLength, songLength);
}
} // namespace bridge
