/*
 * Starts a long export, lets the view poll it until a tenth is rendered, then aborts it with the
 * view's own button. The abort has to lead through the aborting state to idle, leaving no file, no
 * export thread and no polling behind.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixExportController.h"
#include "ui/editor/ExportProgressView.h"
#include "ui/kit/AppButton.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <set>
#include <vector>

namespace
{
using bridge::MixExportState;

} // namespace

TEST (ExportProgressStress, TheViewPollsTheRenderingExportThenAbortsIt)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    // The library's songs over and over: long enough that the abort meets a running export.
    const auto mix = realtests::newLongMix ("Export stress");
    ASSERT_FALSE (mix.isNull());
    QTemporaryDir folder;
    ASSERT_TRUE (folder.isValid());

    bridge::MixExportController exports;
    uitest::FakeMenuHost menus;
    editor::ExportProgressView view (exports, menus);
    view.resize (600, 320);
    view.show();

    // Collects the states at each notice, so that one which comes and goes while the test is
    // waiting is still on record. It is declared before the listener that fills it.
    std::set<MixExportState> seen;
    auto watching = exports.listen ([&] { seen.insert (exports.state()); });
    exports.begin (mix, "Stressed", folder.path(), "wav", 24, 0);
    ASSERT_FALSE (exports.outputPath().isEmpty());
    // Polled while the engine renders, the view rebuilding at each poll, until a tenth is done.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil (
        [&] { return (exports.state() == MixExportState::rendering && exports.progress() > 0.1) || exports.state() == MixExportState::finished; },
        std::chrono::seconds (60)));
    EXPECT_TRUE (seen.count (MixExportState::rendering) == 1);

    if (exports.state() != MixExportState::finished)
    {
        uitest::clickCentre (view.button());
        // The text changes with the click itself, while the engine's thread may still be winding
        // down.
        EXPECT_EQ (view.statusText(), "Aborting mix export...");
        // An aborted export returns to idle by itself, without the dismissal a finished one needs.
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return exports.state() == MixExportState::idle; }, std::chrono::seconds (30)));
        EXPECT_TRUE (seen.count (MixExportState::aborting) == 1);
        EXPECT_FALSE (QFileInfo::exists (exports.outputPath())) << "an aborted export leaves no file";
    }
    else
    {
        ADD_FAILURE() << "the export ended before the abort: the mix is too short for this test";
    }
    EXPECT_FALSE (MIXWELL_ENGINE (kelvo_isMixExportingThreadRunning)());
    EXPECT_FALSE (exports.isPolling());
}
