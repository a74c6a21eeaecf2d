#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/WaveformPeakReader.h"
#include "ui/kit/paint/ClipViewPainter.h"
#include "ui/kit/paint/GridPainters.h"
#include "ui/kit/paint/PhraseSpan.h"
#include "ui/kit/paint/WaveformRequest.h"

#include <optional>
#include <vector>

namespace bridge
{
/** Makes the painters' fetchers over the engine's thumbnail, grid and phrase functions, so that
    painters never see a handle. Block fetchers read into this object's own peak buffer: keep it
    alive, and unmoved, while a request made from it is in use, and use a block's view at once
    (the next read overwrites it). Clip reads apply the clip's gain. GUI thread. */
class WaveformSources
{
public:
    explicit WaveformSources (PeakFrameBuffer::Allocator allocator = PeakFrameBuffer::nativeAllocator()) noexcept;

    WaveformSources (const WaveformSources&) = delete;
    WaveformSources& operator= (const WaveformSources&) = delete;

    /** Three-band frames of a song's thumbnail, in seconds. */
    kit::WaveformBlockFetcher songMultiband (Handle<SongThumbnailHandle> thumbnail);
    /** A song's peak amplitude over a column's seconds (stems are drawn from it). */
    static kit::WaveformColumnFetcher songPeakAmplitude (Handle<SongThumbnailHandle> thumbnail);

    /** A clip's frames in its own beats: three-band, plain (minimum, maximum) and stems. */
    kit::WaveformBlockFetcher clipMultiband (Handle<MixClipHandle> clip);
    kit::WaveformBlockFetcher clipMono (Handle<MixClipHandle> clip);
    kit::WaveformBlockFetcher clipStem (Handle<MixClipHandle> clip);
    /** A clip's peak over a column's beats, and each stem's. */
    static kit::WaveformColumnFetcher clipMonoColumn (Handle<MixClipHandle> clip);
    static kit::StemColumnFetcher clipStemColumn (Handle<MixClipHandle> clip);

    /** A request whose one fetcher reads the clip's waveform of that kind, by blocks. */
    kit::WaveformRequest clipRequest (Handle<MixClipHandle> clip, kit::ClipWaveformKind kind);

    /** A beat map as the grid painters read it (its tempo, origin and first downbeat read now). */
    static kit::BeatGridSource beatGridOf (Handle<BeatMapHandle> beatMap);

    /** The song's phrases over [rangeStart, rangeStart + rangeLength] seconds. */
    static std::vector<kit::PhraseSpan> phrasesOf (const PhraseSummary& summary, double rangeStart, double rangeLength, double songLength);

private:
    WaveformPeakReader reader;
};
} // namespace bridge
