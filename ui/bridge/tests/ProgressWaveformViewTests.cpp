#include "ui/bridge/ProgressWaveformView.h"
#include "ui/kit/paint/PaintRoutines.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeThumbnail.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{
using uitest::FakeEngine;

constexpr std::uintptr_t songAddress = 0x6100;
constexpr std::uintptr_t thumbnailAddress = 0x6200;
const QColor background (0x28, 0x2D, 0x30);

QColor over (const QColor& colour, const QColor& below)
{
    const double a = colour.alphaF();
    const auto channel = [a] (int top, int bottom) { return static_cast<int> (top * a + bottom * (1 - a) + 0.5); };
    return QColor (channel (colour.red(), below.red()), channel (colour.green(), below.green()), channel (colour.blue(), below.blue()));
}

bool allPixels (const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (! uitest::pixelIs (image, x, y, colour, 1))
                return false;
    return true;
}

// The song player bar's waveform over the fake engine: a song of `seconds` whose every peak is
// full, its thumbnail complete, a quarter of it played.
class ProgressWaveformDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        const std::vector<float> frames (3 * 600, 1.0f);
        fake.setRecordBytes ("songAudioThumbnail_fillMultibandPeakFrame", frames.data(), frames.size() * sizeof (float));
        fake.setReal ("songAudioThumbnail_peakAmplitude", 1.0);
        song.song = bridge::Handle<SongHandle> (reinterpret_cast<SongHandle> (songAddress));
        song.namesSong = true;
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    QImage drawn (double seconds, SongThumbnailHandle thumbnail = reinterpret_cast<SongThumbnailHandle> (thumbnailAddress))
    {
        FakeEngine::instance().setRecord ("songAudioThumbnail_startLoading", SongAudioThumbnail { thumbnail, seconds }, songAddress);
        std::optional<uitest::FakeThumbnail> complete;
        if (thumbnail != nullptr)
            complete.emplace (thumbnail, 0, clock.clock());
        bridge::ProgressWaveformView view (song, clock.clock());
        view.setPlayedFraction (0.25);
        return uitest::UiTestApp::render (view, QSize (200, 40));
    }

    uitest::ManualFrameClock clock;
    bridge::SongRecord song;
};

// A stem is one amplitude waveform, read column by column, in its stem's colour (the second
// colour of its gradient): in full where played, dimmed after.
TEST_F (ProgressWaveformDrawing, AStemIsOneAmplitudeInItsStemsColour)
{
    FakeEngine::instance().setIntFor ("songInfo_isStem", songAddress, 1);
    FakeEngine::instance().setIntFor ("songInfo_stemType", songAddress, 0);   // bass
    const QImage image = drawn (60.0);
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_fillMultibandPeakFrame"), 0);
    EXPECT_GE (FakeEngine::instance().callCount ("songAudioThumbnail_peakAmplitude"), 200);

    QColor bass (0x26, 0x6A, 0xCA);
    bass.setAlphaF (0.9f);
    uitest::expectPixel (image, 20, 20, over (bass, background), 2);
    uitest::expectPixel (image, 150, 20, over (kit::paint::dimmed (bass), background), 2);
}

// Any other song shows its three bands, read by blocks.
TEST_F (ProgressWaveformDrawing, ASongShowsItsThreeBands)
{
    const QImage image = drawn (60.0);
    EXPECT_GT (FakeEngine::instance().callCount ("songAudioThumbnail_fillMultibandPeakFrame"), 0);
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_peakAmplitude"), 0);
    const QColor played = image.pixelColor (20, 30);
    const QColor rest = image.pixelColor (150, 30);
    const auto fromBackground = [] (const QColor& colour) {
        return std::abs (colour.red() - background.red()) + std::abs (colour.green() - background.green())
               + std::abs (colour.blue() - background.blue());
    };
    EXPECT_GT (played.blue(), played.red() + 20) << "the bands' blues";
    EXPECT_GT (fromBackground (played), 2 * fromBackground (rest)) << "the unplayed part is dimmed";
}

// The background is filled first, whatever follows: a song without a thumbnail or without a
// length shows the background alone.
TEST_F (ProgressWaveformDrawing, TheBackgroundIsDrawnEvenWithoutAWaveform)
{
    EXPECT_TRUE (allPixels (drawn (60.0, nullptr), background)) << "no thumbnail";
    EXPECT_TRUE (allPixels (drawn (0.0), background)) << "no length";
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_fillMultibandPeakFrame"), 0);
}
} // namespace
