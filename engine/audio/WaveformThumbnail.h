#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kelvo::audio
{
/** The reduced picture of one audio file that the UI draws for songs and clips: for every
    64 frames and every channel the smallest and largest sample, and, when asked for, the
    peak of three frequency bands (below 600 Hz, up to 4000 Hz, above) so that the waveform
    can be coloured by band. It is built once in the background on the thumbnail cache's
    thread and then only queried; the engine never saves, loads or draws it.

    Threads: construction, setSource, setReader, clear and destruction on the owner's thread
    (the message thread); the queries on any thread, also while the loader runs: they read
    only the points that the loader has published. */
class WaveformThumbnail final : public juce::AudioThumbnailBase
{
public:
    static constexpr int framesPerPoint = 64;
    static constexpr int framesPerChunk = 65536;
    static constexpr int pointsPerChunk = framesPerChunk / framesPerPoint;

    /** A point's smallest and largest sample, clamped to [−1, 1] and scaled to ±127. */
    struct MinMax
    {
        int8_t minimum = 0;
        int8_t maximum = 0;
    };

    /** A point's largest absolute sample per band, clamped to [0, 1] and scaled to 255. */
    struct BandPeaks
    {
        uint8_t low = 0;
        uint8_t mid = 0;
        uint8_t high = 0;
    };

    /** Empty. Only the cache's thread is used: it runs the loader. Both references must
        outlive the thumbnail. */
    WaveformThumbnail (juce::AudioFormatManager& formatManager, juce::AudioThumbnailCache& thumbnailCache,
                       bool multiband);
    ~WaveformThumbnail() override;

    /** Whether band peaks were asked for (whether or not the file's rate allowed them). */
    bool isMultiband() const noexcept { return multiband; }

    void clear() override;

    /** Takes the source; offers its stream to each registered format in turn and starts
        loading with the first reader found. False, and empty, when none reads it. */
    bool setSource (juce::InputSource* newSource) override;
    void setReader (juce::AudioFormatReader* newReader, juce::int64 hashCode) override;

    bool loadFrom (juce::InputStream&) override { return false; }
    void saveTo (juce::OutputStream&) const override {}

    int getNumChannels() const noexcept override { return numChannels; }
    double getTotalLength() const noexcept override;
    juce::int64 getHashCode() const override { return hashCode; }

    void drawChannel (juce::Graphics&, const juce::Rectangle<int>&, double, double, int, float) override {}
    void drawChannels (juce::Graphics&, const juce::Rectangle<int>&, double, double, float) override {}

    bool isFullyLoaded() const noexcept override { return fullyLoaded.load (std::memory_order_acquire); }
    juce::int64 getNumSamplesFinished() const noexcept override
    {
        return numSamplesFinished.load (std::memory_order_acquire);
    }
    juce::int64 getNumPointsFinished() const noexcept { return numPointsFinished.load (std::memory_order_acquire); }

    /** The largest level of the whole file (1.0 for full scale); 0 until fully loaded. */
    float getApproximatePeak() const override;

    /** The smallest and largest sample of a channel over a time range in seconds, from the
        finished points only; 0 and 0 when none of the range is finished or it is empty. */
    void getApproximateMinMax (double startTime, double endTime, int channelIndex, float& minValue,
                               float& maxValue) const noexcept override;

    /** The band peaks of the first channel over a time range in seconds, as fractions of
        full scale, from at most pointsReady points (never more than are finished). */
    void aggregateMultibandTimeRange (double startTime, double endTime, int unused, juce::int64 pointsReady,
                                      float& low, float& mid, float& high) const;

    // The threaded-writer receiver is not used.
    void reset (int, double, juce::int64) override {}
    void addBlock (juce::int64, const juce::AudioBuffer<float>&, int, int) override {}

private:
    class Loader;

    /** The points of one chunk, for every channel: channel c's point i at c * pointsPerChunk + i. */
    struct Page
    {
        std::vector<MinMax> minMax;
        std::vector<BandPeaks> bandPeaks;
    };

    /** Stands for the chunks past a read that came up short: silence for every channel. */
    static const Page silentPage;

    /** The page of a finished point. */
    const Page* pageOf (juce::int64 point) const noexcept
    {
        const auto* page = pages[(size_t) (point / pointsPerChunk)].get();
        return page != nullptr ? page : &silentPage;
    }

    template <typename Point>
    static const Point& pointAt (const std::vector<Point>& points, int channel, juce::int64 point) noexcept
    {
        return points[(size_t) channel * (size_t) pointsPerChunk + (size_t) (point % pointsPerChunk)];
    }

    void setUp (std::unique_ptr<juce::AudioFormatReader> reader, juce::int64 newHashCode);
    void resetFields();
    /** The first and last point of a time range that may be read, limited by a point count;
        false when there is none. */
    bool pointRange (double startTime, double endTime, juce::int64 pointsReady, juce::int64& first,
                     juce::int64& last) const noexcept;

    juce::AudioFormatManager& formatManager;
    juce::AudioThumbnailCache& thumbnailCache;
    const bool multiband;

    juce::int64 hashCode = 0;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 totalSamples = 0;

    // Published by the loader with release after the points they count are written.
    std::atomic<juce::int64> numSamplesFinished { 0 };
    std::atomic<juce::int64> numPointsFinished { 0 };
    std::atomic<bool> fullyLoaded { false };

    bool bandsActive = false;

    // One entry per chunk of the file, sized before the loader starts and never resized while
    // it runs. The loader fills an entry before it publishes the points in it, or leaves it
    // empty (silent) past a short read; the queries read only entries of published points.
    std::vector<std::unique_ptr<Page>> pages;

    std::unique_ptr<Loader> loader;
};
} // namespace kelvo::audio
