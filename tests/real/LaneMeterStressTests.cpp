#include "engine/capi/EngineLifecycle.h"
#include "engine/mix/Mix.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/LaneHeader.h"
#include "ui/editor/LaneHeaderColumn.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <chrono>

namespace
{
// The engine renders the loaded mix on the device's thread while the lane header column is
// rebuilt over and over, each build reading every lane's two levels and clipping flags and
// clearing them now and then, and painting the headers. The levels come back as the audio
// thread writes them: they move, and they never read as more than the engine can report.
TEST (LaneMeterStress, TheColumnReadsTheLanesLevelsWhileTheEngineRenders)
{
    auto* engine = realtests::engineWithoutDevice();
    if (engine == nullptr)
        GTEST_SKIP() << "this machine has an audio device, which already renders";
    const auto [project, mix] = realtests::newFourLaneProject ("Lane meter stress", false);
    ASSERT_FALSE (mix.isNull());
    for (int i = 0; i < 3; ++i)
    {
        const auto song = MIXWELL_ENGINE (musicLibrary_songInfo) (1 + i % 2);
        ASSERT_FALSE (MIXWELL_ENGINE (mix_cueSong) (mix, song, TimeSpan { 4.0 * i, 16.0 }, i).isNull());
    }

    realtests::loadProjectToRender (*engine, project.get());

    editor::LaneHeaderColumn column (mix, {});
    const auto layout = editor::computeCanvasLayout ({ false, false, false }, false, 800, 700);
    column.resize (48, 700);
    // Painted into an image, not shown: a shown window hands work to Qt's pool threads, which
    // are not instrumented.
    QImage image (48, 700, QImage::Format_ARGB32_Premultiplied);

    mixPlayer_play();
    realtests::DeviceThread device (*engine);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([] { return mixPlayer_playheadPositionInBeats() > 0.0; }, std::chrono::seconds (5)))
        << "the device's thread renders the mix";

    int builds = 0;
    bool heardALevel = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (2000);
    while (std::chrono::steady_clock::now() < end || builds < 20)
    {
        column.refresh (layout);
        ASSERT_EQ (column.headers().size(), 3u);
        for (auto* header : column.headers())
        {
            const auto& meter = header->state().meter;
            EXPECT_LE (meter.leftDb, 100.0);
            heardALevel = heardALevel || meter.leftDb > -60.0 || meter.rightDb > -60.0;
        }
        if (builds % 10 == 0)
            for (std::int16_t lane = 0; lane < 3; ++lane)
                for (std::int16_t channel = 0; channel < 2; ++channel)
                    mixPlayer_clearClippingForLane (lane, channel);
        image.fill (Qt::transparent);
        QPainter painter (&image);
        column.render (&painter);
        painter.end();
        uitest::UiTestApp::processEvents();
        if (mixPlayer_playheadPositionInBeats() > 16.0)
            mixPlayer_seekToBeat (0.0);
        ++builds;
    }

    realtests::stopRendering (*engine, device);

    EXPECT_GT (device.blocks(), 0);
    EXPECT_GE (builds, 20);
    EXPECT_TRUE (heardALevel) << "the rendered songs reached the lanes' meters";
}
} // namespace
