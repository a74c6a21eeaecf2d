/*
 * Fetches peak frames by sizing one reused buffer, letting an engine function write into it and
 * returning a view of the floats asked for. The read template does the sizing and handles the
 * empty case, while the frame methods supply a width and an engine call. The peak amplitude query
 * bypasses the buffer and returns the engine's number directly.
 */
#include "ui/bridge/WaveformPeakReader.h"

#include "ui/bridge/Bound.h"

namespace bridge
{
WaveformPeakReader::WaveformPeakReader (PeakFrameBuffer::Allocator allocator) noexcept : frames (allocator) {}

template <typename Fill>
std::span<const float> WaveformPeakReader::read (std::int32_t frameCount, int width, Fill&& fill)
{
    // Widened before multiplying, so that a large count cannot overflow 32 bits: 300,000,000 stem
    // frames are 2,400,000,000 floats.
    const auto floats = static_cast<std::int64_t> (frameCount) * width;
    float* out = frames.ensureCapacity (floats);
    // Without a buffer there is nothing to write into, so the engine is not called.
    if (out == nullptr)
        return {};
    fill (out);
    return frames.view (floats);
}

std::span<const float> WaveformPeakReader::clipPlainFrames (Handle<MixClipHandle> clip, double startBeat, double beatsPerFrame,
                                                            std::int32_t frameCount)
{
    // The width must match what the engine function writes per frame: with a smaller one it would
    // write past the capacity asked for.
    return read (frameCount, plainWidth, [&] (float* out) {
        MIXWELL_ENGINE (mixClip_fillAudioThumbnailPeakFrameBeats) (clip, startBeat, beatsPerFrame, frameCount, true, true, out);
    });
}

std::span<const float> WaveformPeakReader::clipMultibandFrames (Handle<MixClipHandle> clip, double startBeat, double beatsPerFrame,
                                                                std::int32_t frameCount)
{
    return read (frameCount, multibandWidth, [&] (float* out) {
        MIXWELL_ENGINE (mixClip_fillMultibandAudioThumbnailPeakFrameBeats) (clip, startBeat, beatsPerFrame, frameCount, true, true, out);
    });
}

std::span<const float> WaveformPeakReader::clipStemFrames (Handle<MixClipHandle> clip, double startBeat, double beatsPerFrame,
                                                           std::int32_t frameCount)
{
    return read (frameCount, stemWidth, [&] (float* out) {
        MIXWELL_ENGINE (mixClip_fillStemAudioThumbnailPeakFrameBeats) (clip, startBeat, beatsPerFrame, frameCount, true, true, out);
    });
}

std::span<const float> WaveformPeakReader::songFrames (Handle<SongThumbnailHandle> thumbnail, double startSecond,
                                                       double secondsPerFrame, std::int32_t frameCount)
{
    return read (frameCount, multibandWidth, [&] (float* out) {
        MIXWELL_ENGINE (songAudioThumbnail_fillMultibandPeakFrame) (thumbnail, startSecond, secondsPerFrame, frameCount, out);
    });
}

double WaveformPeakReader::songPeakAmplitude (Handle<SongThumbnailHandle> thumbnail, double startSecond, double endSecond)
{
    return MIXWELL_ENGINE (songAudioThumbnail_peakAmplitude) (thumbnail, startSecond, endSecond);
}
} // namespace bridge
