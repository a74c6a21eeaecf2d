#include "engine/capi/EngineLifecycle.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SongWaveformView.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// An 8 s beat pattern at 22,050 Hz (a rate high enough for three bands) added to the engine's
// library as an import leaves it: its tags read, its grid set.
bridge::SongRecord addBeatPatternSong()
{
    const auto file = realtests::EngineFixture::instance().dataFolder().getSiblingFile ("overview").getChildFile ("Pattern.wav");
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (realtests::writeBeatPatternWav (file, 8.0));
    auto song = std::make_shared<kelvo::musical::AnnotatedAudioFile> (juce::URL (file));
    song->parseTags();
    song->setBeatMap (kelvo::musical::BeatMap (kelvo::units::Tempo { 120.0 }, kelvo::units::Seconds { 0.0 }, kelvo::units::Seconds { 8.0 }));
    auto& library = kelvo::capi::currentEngine()->musicLibrary;
    {
        const juce::ScopedLock hold (library.lock);
        library.userFiles.push_back (song);
    }
    library.notifyChange();
    return bridge::SongRecord::fromInfo (MIXWELL_ENGINE (musicLibrary_findSongInfoByPath) (file.getFullPathName().toRawUTF8()));
}

// A song the engine has never drawn: its thumbnail is built on the engine's thread while the
// view polls frame by frame, and the tile it shows at the end holds the song's three bands.
TEST (SongWaveformViewReal, TheTileFillsInFromTheThumbnailAndThenPollingStops)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
        bridge::loadEngineDataFromDisk();
    const auto song = addBeatPatternSong();
    ASSERT_FALSE (song.song.isNull());

    uitest::ManualFrameClock frames;
    bridge::SongWaveformView view (song, frames.clock());
    view.resize (320, 64);
    view.show();
    EXPECT_DOUBLE_EQ (view.thumbnail().durationSecs, 8.0);
    const bool done = uitest::UiTestApp::waitUntil (
        [&] {
            std::this_thread::sleep_for (16ms);
            frames.frame();
            return ! view.isPolling();
        },
        30s);
    ASSERT_TRUE (done) << "the thumbnail never completed";
    EXPECT_GT (view.rebuilds(), 0);

    const QImage image = uitest::UiTestApp::render (view, QSize (320, 64));
    const QColor background (0x28, 0x2D, 0x30);
    for (int y = 1; y < 14; ++y)
        EXPECT_TRUE (uitest::pixelIs (image, 160, y, background, 3)) << y << ": a song without phrases, and the gap";
    // The kicks stand out of the low tone: somewhere along the song a column rises well into the tile.
    int tallest = 0;
    for (int x = 4; x < 316; ++x)
    {
        int rows = 0;
        for (int y = 14; y < 62; ++y)
            if (! uitest::pixelIs (image, x, y, image.pixelColor (x, 12), 6))
                ++rows;
        tallest = std::max (tallest, rows);
    }
    EXPECT_GT (tallest, 8) << "the song's three bands stand in the tile";

    const SongHandle added[] = { song.song.get() };
    MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (added, 1);
}
} // namespace
