#include "ui/bridge/SongOverviewPainter.h"
#include "ui/bridge/SongWaveformView.h"
#include "ui/bridge/WaveformSources.h"
#include "ui/kit/paint/PaintRoutines.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeThumbnail.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using uitest::FakeEngine;
using uitest::expectPixel;

namespace
{
constexpr int tolerance = 2;
const QColor background (0x28, 0x2D, 0x30);

template <typename Handle>
Handle fakeHandle (std::uintptr_t address)
{
    return reinterpret_cast<Handle> (address);
}

std::uint64_t keyOf (const void* handle)
{
    return static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (handle));
}

class SongOverview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        state.song.song = bridge::Handle<SongHandle> (song);
        state.song.lengthInSeconds = 180.0;
        state.lengthInSeconds = 180.0;
        state.thumbnail = bridge::Handle<SongThumbnailHandle> (fakeHandle<SongThumbnailHandle> (0x5200));
        state.sources = &sources;
        // Every band at full height, for as many frames as a tile asks.
        const std::vector<float> frames (3 * 400, 1.0f);
        FakeEngine::instance().setRecordBytes ("songAudioThumbnail_fillMultibandPeakFrame", frames.data(), frames.size() * sizeof (float));
    }

    void makeStem (int stemType)
    {
        FakeEngine::instance().setIntFor ("songInfo_isStem", keyOf (song), 1);
        FakeEngine::instance().setIntFor ("songInfo_stemType", keyOf (song), stemType);
        FakeEngine::instance().setReal ("songAudioThumbnail_peakAmplitude", 1.0);
    }

    void givePhrases (std::vector<PhraseInfo> phrases)
    {
        FakeEngine::instance().setRecord ("songMusicalAnatomy_fromSongHandle", SongMusicalAnatomy { static_cast<int16_t> (phrases.size()), song },
                                          keyOf (song));
        for (std::size_t i = 0; i < phrases.size(); ++i)
            FakeEngine::instance().setRecord ("songMusicalAnatomy_phrase", phrases[i], i);
    }

    QImage content (int width, int height, bool grid = false)
    {
        QImage image (width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill (Qt::black);
        QPainter painter (&image);
        auto overview = bridge::buildSongOverviewTile (state).contentFor (width);
        overview.grid = grid;
        overview.paint (painter, QRectF (0, 0, width, height));
        return image;
    }

    SongHandle song = fakeHandle<SongHandle> (0x5100);
    bridge::WaveformSources sources;
    bridge::SongOverviewState state;
};
} // namespace

// The tile reads the song's peaks once per frame at length ÷ width seconds a column.
TEST_F (SongOverview, ReadsPeaksAtTheSongsLengthOverTheWidth)
{
    content (360, 60);
    const auto calls = FakeEngine::instance().calls();
    const auto read = std::find_if (calls.begin(), calls.end(), [] (const std::string& call) {
        return call.starts_with ("songAudioThumbnail_fillMultibandPeakFrame(");
    });
    ASSERT_NE (read, calls.end());
    EXPECT_NE (read->find (", 0, 0.5, "), std::string::npos) << *read;
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_fillMultibandPeakFrame"), 1);
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_peakAmplitude"), 0);

    // No width: no reads, the background and strip still drawn.
    FakeEngine::instance().reset();
    const auto painter = bridge::buildSongOverviewTile (state).contentFor (0.0);
    EXPECT_TRUE (std::isinf (painter.request.perColumn));
}

// A stem is one amplitude waveform in its stem's colours, read column by column.
TEST_F (SongOverview, AStemDrawsOneAmplitudeInItsColour)
{
    makeStem (2);   // vocals
    const QImage image = content (100, 80);
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_fillMultibandPeakFrame"), 0);
    EXPECT_GE (FakeEngine::instance().callCount ("songAudioThumbnail_peakAmplitude"), 100);

    // Inactive: the vocals' colour at 90 %, dimmed, over the background (y 20 lies in the top fifth).
    QColor vocals (0xE3, 0x9D, 0x6B);
    vocals.setAlphaF (0.9f);
    const QColor drawn = kit::paint::dimmed (vocals);
    const double a = drawn.alphaF();
    const QColor expected (static_cast<int> (drawn.red() * a + background.red() * (1 - a) + 0.5),
                           static_cast<int> (drawn.green() * a + background.green() * (1 - a) + 0.5),
                           static_cast<int> (drawn.blue() * a + background.blue() * (1 - a) + 0.5));
    expectPixel (image, 50, 20, expected, tolerance);
}

// The phrase strip fills rows 0 to 5 (a black line on top), the gap follows, the waveform's area
// starts at y 14: full peaks reach 2 px into it, as its baseline lies 2 px below its bottom.
TEST_F (SongOverview, StripOnTopAndWaveformFromFourteen)
{
    givePhrases ({ PhraseInfo { 0.0, 180.0, 0 } });
    const QImage image = content (120, 60);
    expectPixel (image, 60, 0, Qt::black, tolerance);
    for (int y = 1; y <= 5; ++y)
        expectPixel (image, 60, y, QColor (0x24, 0x34, 0x3C), tolerance);
    for (int y = 6; y <= 15; ++y)
        expectPixel (image, 60, y, background, tolerance);
    EXPECT_NE (image.pixelColor (60, 16), background) << "full peaks reach 14 + 2";
}

// A song without a grid (not analysed) draws no grid, even when asked; one with a grid reads it.
TEST_F (SongOverview, NoBeatMapDrawsNoGrid)
{
    givePhrases ({});
    EXPECT_FALSE (bridge::beatMapOfSong (bridge::PhraseSummary { 0, bridge::Handle<SongHandle> (song) }).has_value());
    const QImage without = content (120, 60, false);
    const QImage asked = content (120, 60, true);
    EXPECT_EQ (asked, without);
    EXPECT_EQ (FakeEngine::instance().callCount ("beatMap_indexRangeOfBeatsWithin"), 0);

    // A grid shows from 8 px a second: a 10 s song over 120 px.
    FakeEngine::instance().setPointerFor ("songMusicalAnatomy_beatMap", keyOf (song), fakeHandle<void*> (0x5300));
    state.lengthInSeconds = 10.0;
    content (120, 60, true);
    EXPECT_EQ (FakeEngine::instance().callCount ("beatMap_indexRangeOfBeatsWithin"), 1);
}

// The song waveform view shows the song as this tile, and while its thumbnail fills in it redraws
// the tile from the peaks at every polled frame, the completing one too, and then no more.
TEST_F (SongOverview, TheSongWaveformViewDrawsTheTileAndRedrawsItWhileThePeaksFillIn)
{
    givePhrases ({ PhraseInfo { 0.0, 180.0, 0 } });
    auto* thumbnail = fakeHandle<SongThumbnailHandle> (0x5200);
    FakeEngine::instance().setRecord ("songAudioThumbnail_startLoading", SongAudioThumbnail { thumbnail, 180.0 }, keyOf (song));
    const auto peaksAt = [] (float peak) {
        const std::vector<float> frames (3 * 400, peak);
        FakeEngine::instance().setRecordBytes ("songAudioThumbnail_fillMultibandPeakFrame", frames.data(), frames.size() * sizeof (float));
    };
    peaksAt (0.0f);
    uitest::ManualFrameClock clock;
    uitest::FakeThumbnail filling (thumbnail, 2, clock.clock());
    bridge::SongWaveformView view (state.song, clock.clock());

    const QImage empty = uitest::UiTestApp::render (view, QSize (360, 60));
    expectPixel (empty, 180, 3, QColor (0x24, 0x34, 0x3C), 3);
    expectPixel (empty, 180, 10, background, 3);
    EXPECT_FALSE (uitest::pixelIs (empty, 0, 0, background, 8)) << "the tile's rounded corner";
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_peakAmplitude"), 0) << "a song, not a stem: three bands";

    const auto reads = [] { return FakeEngine::instance().callCount ("songAudioThumbnail_fillMultibandPeakFrame"); };
    ASSERT_TRUE (view.isPolling());
    std::vector<bool> redrawn;
    for (int frame = 0; frame < 4; ++frame)
    {
        if (frame == 1)
            peaksAt (1.0f);
        const int before = reads();
        clock.frame();
        uitest::UiTestApp::processEvents();
        redrawn.push_back (reads() > before);
    }
    EXPECT_EQ (redrawn, (std::vector<bool> { true, true, false, false }));
    EXPECT_FALSE (view.isPolling());

    // The tile's waveform is drawn inactive, faint over the background.
    const QImage filled = uitest::UiTestApp::render (view, QSize (360, 60));
    EXPECT_GT (filled.pixelColor (180, 40).blue(), empty.pixelColor (180, 40).blue() + 3) << "the peaks that came in show below the gap";
    EXPECT_EQ (filled.pixelColor (180, 10), empty.pixelColor (180, 10)) << "and none in the gap";
}
