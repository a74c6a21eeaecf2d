#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/PeakFrameBuffer.h"

#include <cstdint>
#include <span>

namespace bridge
{
/** Reads one waveform source's peak frames from the engine into the source's own buffer.

    Each read returns a view of that buffer, `frameCount` frames of the kind's width: the next
    read overwrites it, so a painter uses it at once. The engine clears the frames before it
    fills them, so frames it cannot compute (a thumbnail still loading) read as 0; nothing is
    reported. Clip reads apply the clip's gain and take the beats as the clip's own (unshifted,
    unclamped). A count below 1 returns an empty view and allocates nothing.

    GUI thread; the engine may be building thumbnails on its own thread meanwhile. */
class WaveformPeakReader
{
public:
    /** Floats per frame of each kind. */
    static constexpr int plainWidth = 2;     // minimum, maximum of the first channel
    static constexpr int multibandWidth = 3; // low, middle, high band peaks
    static constexpr int stemWidth = 8;      // minimum, maximum of each of the four stems

    explicit WaveformPeakReader (PeakFrameBuffer::Allocator allocator = PeakFrameBuffer::nativeAllocator()) noexcept;

    std::span<const float> clipPlainFrames (Handle<MixClipHandle> clip, double startBeat, double beatsPerFrame, std::int32_t frameCount);
    std::span<const float> clipMultibandFrames (Handle<MixClipHandle> clip, double startBeat, double beatsPerFrame, std::int32_t frameCount);
    std::span<const float> clipStemFrames (Handle<MixClipHandle> clip, double startBeat, double beatsPerFrame, std::int32_t frameCount);

    /** Multiband frames of a song's thumbnail; frame i covers the `secondsPerFrame` seconds from
        `startSecond` + i × `secondsPerFrame`. */
    std::span<const float> songFrames (Handle<SongThumbnailHandle> thumbnail, double startSecond, double secondsPerFrame,
                                       std::int32_t frameCount);

    /** The song's peak amplitude over the seconds (stems are drawn as plain amplitude). */
    static double songPeakAmplitude (Handle<SongThumbnailHandle> thumbnail, double startSecond, double endSecond);

    const PeakFrameBuffer& buffer() const noexcept { return frames; }

private:
    template <typename Fill>
    std::span<const float> read (std::int32_t frameCount, int width, Fill&& fill);

    PeakFrameBuffer frames;
};
} // namespace bridge
