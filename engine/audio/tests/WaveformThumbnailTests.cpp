/*
 * Loads generated WAV files into a WaveformThumbnail and checks its points, its peak, its three
 * frequency bands and its answers to out-of-range queries. Loading goes on after setSource
 * returns, so the tests pump messages until the wanted state is reached before they query. The
 * fixture's folder, format manager and cache outlive the thumbnails, which are locals of the
 * tests.
 */
#include "engine/audio/FormatManager.h"
#include "engine/audio/WaveformThumbnail.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;

    struct Bands
    {
        float low = 0, mid = 0, high = 0;
    };
} // namespace

class WaveformThumbnailTest : public ::testing::Test
{
protected:
    testing::TempFolder folder;
    FormatManager formats;
    juce::AudioThumbnailCache thumbnailCache { 24 };

    // Writes the signal as a 24-bit WAV and returns its thumbnail once loaded, waiting 10 seconds
    // at most. The checks are EXPECTs because a function that returns a value cannot use ASSERT;
    // after a failure the test still gets the thumbnail, perhaps unfinished.
    std::unique_ptr<WaveformThumbnail> load (const fixtures::Signal& signal, double rate, int channels, int frames,
                                             bool multiband = true)
    {
        // The counter gives every load in a test its own file, so a later load cannot overwrite
        // the source of an earlier thumbnail.
        const auto file = folder.file ("t" + juce::String (++fileCount) + ".wav");
        EXPECT_TRUE (fixtures::writeWithJuce (file, signal, rate, channels, frames, 24));
        auto thumbnail = std::make_unique<WaveformThumbnail> (formats, thumbnailCache, multiband);
        EXPECT_TRUE (thumbnail->setSource (new juce::FileInputSource (file)));
        EXPECT_TRUE (testing::pumpUntil ([&] { return thumbnail->isFullyLoaded(); }, 10000));
        return thumbnail;
    }

    // Queries the bands over every finished point, so only the time range limits the result.
    static Bands bandsOver (const WaveformThumbnail& thumbnail, double start, double end)
    {
        Bands b;
        thumbnail.aggregateMultibandTimeRange (start, end, 0, thumbnail.getNumPointsFinished(), b.low, b.mid, b.high);
        return b;
    }

    int fileCount = 0;
};

TEST_F (WaveformThumbnailTest, OnePointPerSixtyFourFramesTheLastCoveringTheRest)
{
    // Silence except for the last frame: the second point covers frames 64 to 99.
    const auto thumbnail = load (fixtures::clicks ({ 99 }, -0.5f), 44100.0, 1, 100);
    // 100 frames make one full point of 64 and a second one of the remaining 36.
    EXPECT_EQ (thumbnail->getNumPointsFinished(), 2);
    EXPECT_EQ (thumbnail->getNumSamplesFinished(), 100);
    EXPECT_DOUBLE_EQ (thumbnail->getTotalLength(), 100.0 / 44100.0);

    // Both start at 1, so the zeros expected below can only come from the call writing them.
    float low = 1, high = 1;
    thumbnail->getApproximateMinMax (0.0, 63.0 / 44100.0, 0, low, high);
    EXPECT_EQ (low, 0.0f);
    EXPECT_EQ (high, 0.0f);
    // Starts exactly on the second point, which holds the click at frame 99.
    thumbnail->getApproximateMinMax (64.0 / 44100.0, 100.0 / 44100.0, 0, low, high);
    EXPECT_FLOAT_EQ (low, -64.0f / 127.0f); // −0.5 × 127 rounds to −64
    EXPECT_EQ (high, 0.0f);
}

TEST_F (WaveformThumbnailTest, FullScaleSquareWaveGivesFullScalePointsAndPeak)
{
    const auto thumbnail = load (fixtures::square (32), 44100.0, 2, 10000);
    for (int channel = 0; channel < 2; ++channel)
    {
        float low = 0, high = 0;
        thumbnail->getApproximateMinMax (0.001, 0.002, channel, low, high);
        EXPECT_EQ (low, -1.0f);
        EXPECT_EQ (high, 1.0f);
    }
    EXPECT_EQ (thumbnail->getApproximatePeak(), 1.0f);
}

// The file has 20 * 65536 = 1310720 frames, about 29.7 seconds, so that the test can look at the
// thumbnail while loading is still under way.
TEST_F (WaveformThumbnailTest, PeakIsZeroUntilFullyLoaded)
{
    const auto file = folder.file ("long.wav");
    ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::square (32), 44100.0, 1, 20 * 65536, 16));

    WaveformThumbnail thumbnail (formats, thumbnailCache, false);
    ASSERT_TRUE (thumbnail.setSource (new juce::FileInputSource (file)));
    // Waiting for the first points shows that loading has begun; the next check makes sure that it
    // has not ended, without which the zero peak would prove nothing.
    ASSERT_TRUE (testing::pumpUntil ([&] { return thumbnail.getNumPointsFinished() > 0; }));
    ASSERT_FALSE (thumbnail.isFullyLoaded()) << "20 chunks take at least 380 ms";
    EXPECT_EQ (thumbnail.getApproximatePeak(), 0.0f);

    // A range beyond the finished points reads nothing yet.
    float low = 1, high = 1;
    // 25 to 29 seconds lies inside the file but near its end, where no points exist yet this early
    // in the load.
    thumbnail.getApproximateMinMax (25.0, 29.0, 0, low, high);
    EXPECT_EQ (low, 0.0f);
    EXPECT_EQ (high, 0.0f);
}

TEST_F (WaveformThumbnailTest, RangesOutsideTheFileOrReversedGiveZeros)
{
    const auto thumbnail = load (fixtures::square (32), 44100.0, 1, 44100);
    struct Case
    {
        double start, end;
        int channel;
    };
    // The file is one second of mono. The cases are a range past its end, an empty range, a
    // reversed one, a second channel that does not exist and a negative channel.
    const Case cases[] = { { 2.0, 3.0, 0 }, { 0.5, 0.5, 0 }, { 0.6, 0.4, 0 }, { 0.1, 0.2, 1 }, { 0.1, 0.2, -1 } };
    for (const auto& c : cases)
    {
        float low = 1, high = 1;
        thumbnail->getApproximateMinMax (c.start, c.end, c.channel, low, high);
        EXPECT_EQ (low, 0.0f) << c.start << " " << c.end << " channel " << c.channel;
        EXPECT_EQ (high, 0.0f);
        if (c.channel == 0) // band queries always read the first channel
        {
            const auto b = bandsOver (*thumbnail, c.start, c.end);
            EXPECT_EQ (b.low + b.mid + b.high, 0.0f);
        }
    }
}

TEST_F (WaveformThumbnailTest, BandsShowWhereTheSoundIs)
{
    struct Case
    {
        double hz;
        bool inLow, inMid, inHigh;
    };
    // One tone for each band; each must show in its own band and in neither of the others.
    const Case cases[] = { { 100.0, true, false, false }, { 1800.0, false, true, false }, { 10000.0, false, false, true } };
    for (const auto& c : cases)
    {
        const auto thumbnail = load (fixtures::sine (c.hz, 44100.0, 0.8f), 44100.0, 1, 44100);
        const auto b = bandsOver (*thumbnail, 0.5, 0.9); // well past the filters' settling
        SCOPED_TRACE (c.hz);
        // The tone has an amplitude of 0.8, so its own band must keep more than 0.5 of it.
        EXPECT_EQ (b.low > 0.5f, c.inLow) << b.low;
        EXPECT_EQ (b.mid > 0.5f, c.inMid) << b.mid;
        EXPECT_EQ (b.high > 0.5f, c.inHigh) << b.high;
        // The sum less the largest band leaves the two other bands together, which must stay below
        // 0.2.
        EXPECT_LT (b.low + b.mid + b.high - std::max ({ b.low, b.mid, b.high }), 0.2f) << "the other bands stay low";
    }
}

TEST_F (WaveformThumbnailTest, NoBandsAtEightKilohertzOrWithoutMultiband)
{
    const auto lowRate = load (fixtures::sine (100.0, 8000.0), 8000.0, 1, 8000, true);
    const auto b = bandsOver (*lowRate, 0.1, 0.9);
    EXPECT_EQ (b.low + b.mid + b.high, 0.0f);
    // isMultiband still answers true here: it tells what the constructor was asked for, not
    // whether this file produced bands.
    EXPECT_TRUE (lowRate->isMultiband());

    const auto plain = load (fixtures::sine (100.0, 44100.0), 44100.0, 1, 44100, false);
    EXPECT_EQ (bandsOver (*plain, 0.1, 0.9).low, 0.0f);
}

TEST_F (WaveformThumbnailTest, BandQueriesNeverReadPastTheFinishedPoints)
{
    const auto thumbnail = load (fixtures::sine (100.0, 44100.0, 0.8f), 44100.0, 1, 44100);
    Bands b;
    // A caller's count larger than the list is limited to what is finished.
    thumbnail->aggregateMultibandTimeRange (0.5, 0.9, 0, 1'000'000'000, b.low, b.mid, b.high);
    EXPECT_GT (b.low, 0.5f);
    // b.low still holds more than 0.5 from the call before, so a count of 0 must write the zero
    // and not just return.
    thumbnail->aggregateMultibandTimeRange (0.5, 0.9, 0, 0, b.low, b.mid, b.high);
    EXPECT_EQ (b.low, 0.0f);
}

// The same thumbnail is refused three sources in turn: null, a file of random bytes and a missing
// file. None of them may leave a channel count, a length or a hash behind, and an empty thumbnail
// does not count as fully loaded.
TEST_F (WaveformThumbnailTest, UnreadableSourcesLeaveItEmpty)
{
    const auto garbage = folder.file ("garbage.wav");
    fixtures::writeBytes (garbage, fixtures::randomBytes (3000, 5));

    WaveformThumbnail thumbnail (formats, thumbnailCache, true);
    EXPECT_FALSE (thumbnail.setSource (nullptr));
    EXPECT_FALSE (thumbnail.setSource (new juce::FileInputSource (garbage)));
    EXPECT_FALSE (thumbnail.setSource (new juce::FileInputSource (folder.file ("missing.wav"))));
    EXPECT_EQ (thumbnail.getNumChannels(), 0);
    EXPECT_EQ (thumbnail.getTotalLength(), 0.0);
    EXPECT_EQ (thumbnail.getHashCode(), 0);
    EXPECT_FALSE (thumbnail.isFullyLoaded());
    EXPECT_EQ (thumbnail.getApproximatePeak(), 0.0f);
}
} // namespace kelvo::audio
