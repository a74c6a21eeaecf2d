/*
 * Reduces an audio file to small integer points in the background and answers time-range queries
 * from the points finished so far. A new source first stops the old loader and empties the fields;
 * setUp then fills them, sizes the page table and hands a Loader to the cache's thread. The Loader
 * writes one page per time slice and raises the finished counts with release order. The queries
 * load a count with acquire order, turn seconds into point indices below it, and fold those points
 * into one result.
 */
#include "engine/audio/WaveformThumbnail.h"

#include "engine/audio/ReaderPlausibility.h"

#include <cmath>

namespace kelvo::audio
{
// Sized for the largest channel count, so that pointAt's index for any such channel falls inside
// it. The points' default values are 0, which is silence.
const WaveformThumbnail::Page WaveformThumbnail::silentPage {
    std::vector<MinMax> ((size_t) (ReaderPlausibility::maxChannels * pointsPerChunk)),
    std::vector<BandPeaks> ((size_t) (ReaderPlausibility::maxChannels * pointsPerChunk))
};

namespace
{
    constexpr double bandSplitLowHz = 600.0;
    constexpr double bandSplitHighHz = 4000.0;
    // The upper crossover has to lie below half the sample rate. At 8000 Hz half the rate is
    // exactly 4000 Hz, so setUp asks for a rate above this one.
    constexpr double lowestRateForBands = 8000.0;

    int8_t toMinMaxValue (float sample)
    {
        // Rounds to the nearest step: 0.5 is 63.5 and becomes 64, −1 becomes −127. The value −128
        // does not occur, so both signs share one scale.
        return (int8_t) std::lround (juce::jlimit (-1.0f, 1.0f, sample) * 127.0f);
    }

    uint8_t toBandValue (float peak)
    {
        return (uint8_t) std::lround (juce::jlimit (0.0f, 1.0f, peak) * 255.0f);
    }
} // namespace

/** Reads the file chunk by chunk on the thumbnail cache's thread and writes the points. */
class WaveformThumbnail::Loader final : public juce::TimeSliceClient
{
public:
    Loader (WaveformThumbnail& t, std::unique_ptr<juce::AudioFormatReader> r, bool splitsBands)
        : thumbnail (t), reader (std::move (r)), bandsActive (splitsBands)
    {
        if (bandsActive)
        {
            const juce::dsp::ProcessSpec spec { thumbnail.sampleRate, (juce::uint32) framesPerChunk,
                                                (juce::uint32) thumbnail.numChannels };
            // Preparing first gives the filter the file's sample rate, from which the cutoff's
            // coefficients are then computed.
            lowSplit.prepare (spec);
            lowSplit.setCutoffFrequency ((float) bandSplitLowHz);
            highSplit.prepare (spec);
            highSplit.setCutoffFrequency ((float) bandSplitHighHz);
        }
    }

    // Handles one chunk per call, then asks for a pause of 20 ms so that other clients of the
    // thread get their turn. A file of 150000 frames takes chunks of 65536, 65536 and 18928
    // frames, and a fourth call to finish. A negative result takes the loader off the thread.
    int useTimeSlice() override
    {
        if (reader == nullptr)
            return -1;

        // The crossovers' state decays into denormals in quiet passages, which are very slow.
        const juce::ScopedNoDenormals noDenormals;
        const auto total = thumbnail.totalSamples;
        if (framesRead < total)
        {
            readChunk ((int) std::min<juce::int64> (total - framesRead, framesPerChunk));
            return 20;
        }

        // Stored before the change message, so that a listener it wakes finds the thumbnail
        // complete. The reader goes now, while the loader object stays until clear.
        thumbnail.fullyLoaded.store (true, std::memory_order_release);
        thumbnail.sendChangeMessage();
        reader.reset();
        return -1;
    }

private:
    void readChunk (int length)
    {
        const int channels = thumbnail.numChannels;
        if (buffer.getNumChannels() != channels || buffer.getNumSamples() != length)
            buffer.setSize (channels, length);
        // Frames that the reader leaves unwritten would otherwise show the previous chunk's
        // samples.
        buffer.clear();
        const bool read = reader->read (buffer.getArrayOfWritePointers(), channels, framesRead, length);

        // Past a read that came up short there is only silence decoded from nothing: the rest
        // is published at once as silent points, without pages, whatever length the header gives.
        if (ReaderPlausibility::readCameUpShort (*reader, read, buffer.getArrayOfReadPointers(), channels, length))
        {
            // Jumping to the end makes the next time slice take the finishing branch. The table
            // entries left null are read as silentPage.
            framesRead = thumbnail.totalSamples;
            thumbnail.numPointsFinished.store ((framesRead + framesPerPoint - 1) / framesPerPoint, std::memory_order_release);
            thumbnail.numSamplesFinished.store (framesRead, std::memory_order_release);
            return;
        }

        // Each chunk gets its page here, before the count that lets the queries see it.
        auto& page = thumbnail.pages[(size_t) (framesRead / framesPerChunk)];
        page = std::make_unique<Page>();
        // Full size even for a short last chunk, so that the index layout is the same in all
        // pages; the unused tail stays 0.
        page->minMax.resize ((size_t) (channels * pointsPerChunk));
        if (bandsActive)
            page->bandPeaks.resize ((size_t) (channels * pointsPerChunk));

        // Reads before the last take whole chunks, so framesRead is a multiple of framesPerChunk
        // here and the first point opens its page.
        auto point = framesRead / framesPerPoint;
        for (int stepStart = 0; stepStart < length; stepStart += framesPerPoint, ++point)
        {
            // The file's last point may cover fewer frames: a chunk of 18928 makes 296 points, the
            // last from 48 frames.
            const int stepLength = std::min (framesPerPoint, length - stepStart);
            const auto inPage = (size_t) (point % pointsPerChunk);
            for (int channel = 0; channel < channels; ++channel)
            {
                const auto* samples = buffer.getReadPointer (channel, stepStart);
                const auto range = juce::FloatVectorOperations::findMinAndMax (samples, stepLength);
                const auto index = (size_t) channel * (size_t) pointsPerChunk + inPage;
                page->minMax[index] = { toMinMaxValue (range.getStart()), toMinMaxValue (range.getEnd()) };
                if (bandsActive)
                    page->bandPeaks[index] = splitBands (channel, samples, stepLength);
            }
        }

        framesRead += length;
        // After the loop this index is one past the last point written, which makes it the count:
        // 1024 after a full first chunk.
        thumbnail.numPointsFinished.store (point, std::memory_order_release);
        thumbnail.numSamplesFinished.store (framesRead, std::memory_order_release);
    }

    // The filters keep their state per channel from one call to the next, so a channel's samples
    // must arrive in file order without gaps; bands then run on smoothly across points and chunks.
    // The first crossover takes off the low band, and the second divides the rest into mid and
    // high.
    BandPeaks splitBands (int channel, const float* samples, int count)
    {
        float lowPeak = 0.0f, midPeak = 0.0f, highPeak = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            float low = 0.0f, rest = 0.0f, mid = 0.0f, high = 0.0f;
            lowSplit.processSample (channel, samples[i], low, rest);
            highSplit.processSample (channel, rest, mid, high);
            lowPeak = std::max (lowPeak, std::abs (low));
            midPeak = std::max (midPeak, std::abs (mid));
            highPeak = std::max (highPeak, std::abs (high));
        }
        return { toBandValue (lowPeak), toBandValue (midPeak), toBandValue (highPeak) };
    }

    WaveformThumbnail& thumbnail;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> buffer;
    juce::int64 framesRead = 0;
    const bool bandsActive;
    juce::dsp::LinkwitzRileyFilter<float> lowSplit, highSplit;
};

WaveformThumbnail::WaveformThumbnail (juce::AudioFormatManager& manager, juce::AudioThumbnailCache& cache,
                                      bool wantsBands)
    : formatManager (manager), thumbnailCache (cache), multiband (wantsBands)
{
}

WaveformThumbnail::~WaveformThumbnail()
{
    // Takes the loader off the thread before the fields it writes to are destroyed.
    clear();
}

void WaveformThumbnail::clear()
{
    if (loader != nullptr)
    {
        // Returns once a time slice in progress has ended, so the loader can then be deleted and
        // the pages emptied without the thread touching them.
        thumbnailCache.getTimeSliceThread().removeTimeSliceClient (loader.get());
        loader.reset();
    }
    resetFields();
    sendChangeMessage();
}

void WaveformThumbnail::resetFields()
{
    hashCode = 0;
    numChannels = 0;
    sampleRate = 0.0;
    totalSamples = 0;
    numSamplesFinished.store (0, std::memory_order_release);
    numPointsFinished.store (0, std::memory_order_release);
    fullyLoaded.store (false, std::memory_order_release);
    bandsActive = false;
    pages.clear();
}

bool WaveformThumbnail::setSource (juce::InputSource* newSource)
{
    // Owned from the start, so that the early returns delete the source too.
    const std::unique_ptr<juce::InputSource> source (newSource);
    clear();
    if (source == nullptr)
        return false;

    std::unique_ptr<juce::InputStream> stream (source->createInputStream());
    if (stream == nullptr)
        return false;

    // A WAV or AIFF refused by its own format must not be drawn through another that takes
    // any stream (FFmpeg's), when it cannot be played.
    if (ReaderPlausibility::problemWithChunks (*stream).isNotEmpty())
        return false;

    const auto start = stream->getPosition();
    for (auto* format : formatManager)
    {
        // With false, a format that refuses the stream leaves it undeleted for the next one. It
        // may have read from it, hence the return to the start position below.
        if (std::unique_ptr<juce::AudioFormatReader> reader { format->createReaderFor (stream.get(), false) })
        {
            stream.release(); // the reader owns it now
            reader = ReaderPlausibility::admit (std::move (reader));
            // The first format to make a reader decides: if that reader is not admitted, the
            // remaining formats are not tried.
            if (reader == nullptr)
                return false;
            setUp (std::move (reader), source->hashCode());
            return true;
        }
        stream->setPosition (start);
    }
    return false;
}

void WaveformThumbnail::setReader (juce::AudioFormatReader* newReader, juce::int64 newHashCode)
{
    auto reader = ReaderPlausibility::admit (std::unique_ptr<juce::AudioFormatReader> (newReader));
    clear();
    if (reader != nullptr)
        setUp (std::move (reader), newHashCode);
}

void WaveformThumbnail::setUp (std::unique_ptr<juce::AudioFormatReader> reader, juce::int64 newHashCode)
{
    hashCode = newHashCode;
    numChannels = (int) reader->numChannels;
    sampleRate = reader->sampleRate;
    totalSamples = reader->lengthInSamples;

    // Written as a negated comparison so that a NaN rate is refused as well.
    if (numChannels <= 0 || ! (sampleRate > 0.0) || totalSamples <= 0)
    {
        clear();
        return;
    }

    // Only the page table is sized from the header (one pointer per chunk, and the header's
    // length is bounded by then); the points come with the chunks the loader reads.
    pages.resize ((size_t) ((totalSamples + framesPerChunk - 1) / framesPerChunk));
    bandsActive = multiband && sampleRate > lowestRateForBands;

    numSamplesFinished.store (0, std::memory_order_release);
    numPointsFinished.store (0, std::memory_order_release);
    fullyLoaded.store (false, std::memory_order_release);

    loader = std::make_unique<Loader> (*this, std::move (reader), bandsActive);
    // Comes last, because the loader may run from here on: the fields it reads are set, and the
    // page table must keep its size.
    thumbnailCache.getTimeSliceThread().addTimeSliceClient (loader.get());
}

double WaveformThumbnail::getTotalLength() const noexcept
{
    return sampleRate > 0.0 ? (double) totalSamples / sampleRate : 0.0;
}

float WaveformThumbnail::getApproximatePeak() const
{
    // The scan below visits the whole page table, including entries that the loader may still be
    // filling, so it has to wait for the final flag rather than a point count.
    if (! isFullyLoaded())
        return 0.0f;

    int peak = 0;
    for (const auto& page : pages)
        if (page != nullptr)
            for (const auto& point : page->minMax)
                peak = std::max ({ peak, std::abs ((int) point.minimum), std::abs ((int) point.maximum) });
    return (float) peak / 127.0f;
}

bool WaveformThumbnail::pointRange (double startTime, double endTime, juce::int64 pointsReady,
                                    juce::int64& first, juce::int64& last) const noexcept
{
    if (! (sampleRate > 0.0) || totalSamples < 1)
        return false;

    const auto length = getTotalLength();
    startTime = juce::jlimit (0.0, length, startTime);
    endTime = juce::jlimit (0.0, length, endTime);
    // Also refuses a NaN time, which passes through the limits above unchanged.
    if (! (endTime > startTime))
        return false;

    // Rounds outwards, so that frames partly inside the range count, and takes at least one frame.
    // At 48000 Hz, 0.25 s to 0.5 s gives frames 12000 up to but not including 24000, hence points
    // 187 to 374.
    auto firstFrame = (juce::int64) std::floor (startTime * sampleRate);
    auto endFrame = std::max ((juce::int64) std::ceil (endTime * sampleRate), firstFrame + 1);
    firstFrame = juce::jlimit<juce::int64> (0, totalSamples, firstFrame);
    endFrame = juce::jlimit<juce::int64> (0, totalSamples, endFrame);
    if (endFrame <= firstFrame)
        return false;

    const auto numPoints = (totalSamples + framesPerPoint - 1) / framesPerPoint;
    first = firstFrame / framesPerPoint;
    // The limit by pointsReady lets a range that is partly loaded yield its finished part; the
    // test below fails when none of it is.
    last = std::min ({ (endFrame - 1) / framesPerPoint, numPoints - 1, pointsReady - 1 });
    return pointsReady >= 1 && last >= first;
}

void WaveformThumbnail::getApproximateMinMax (double startTime, double endTime, int channelIndex,
                                              float& minValue, float& maxValue) const noexcept
{
    minValue = maxValue = 0.0f;
    if (channelIndex < 0 || channelIndex >= numChannels)
        return;

    juce::int64 first = 0, last = 0;
    if (! pointRange (startTime, endTime, getNumPointsFinished(), first, last))
        return;

    // Starts with the extremes reversed so that the first point replaces both; starting from 0
    // would pull a range of purely positive samples down to 0.
    int lowest = 127, highest = -127;
    for (auto i = first; i <= last; ++i)
    {
        const auto& point = pointAt (pageOf (i)->minMax, channelIndex, i);
        lowest = std::min (lowest, (int) point.minimum);
        highest = std::max (highest, (int) point.maximum);
    }
    minValue = (float) lowest / 127.0f;
    maxValue = (float) highest / 127.0f;
}

void WaveformThumbnail::aggregateMultibandTimeRange (double startTime, double endTime, int,
                                                     juce::int64 pointsReady, float& low, float& mid,
                                                     float& high) const
{
    low = mid = high = 0.0f;
    // Without active bands the loaded pages hold no band points, and indexing them would run past
    // an empty vector.
    if (numChannels < 1 || ! bandsActive)
        return;

    // The caller's count may be stale or wrong; never read points the loader has not published.
    pointsReady = std::min (pointsReady, getNumPointsFinished());
    juce::int64 first = 0, last = 0;
    if (! pointRange (startTime, endTime, pointsReady, first, last))
        return;

    int lowPeak = 0, midPeak = 0, highPeak = 0;
    for (auto i = first; i <= last; ++i)
    {
        const auto& point = pointAt (pageOf (i)->bandPeaks, 0, i);
        lowPeak = std::max (lowPeak, (int) point.low);
        midPeak = std::max (midPeak, (int) point.mid);
        highPeak = std::max (highPeak, (int) point.high);
    }
    low = (float) lowPeak / 255.0f;
    mid = (float) midPeak / 255.0f;
    high = (float) highPeak / 255.0f;
}
} // namespace kelvo::audio
