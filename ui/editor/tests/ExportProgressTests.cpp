/*
 * Runs a mix export controller and its progress view against a scripted engine and checks the
 * states, texts, pixels and engine calls that come out. A test scripts the engine's answers by
 * function name, begins an export and then polls by hand; each poll makes the controller read the
 * answers, and the test reads the result back from the controller and the view. The fake engine is
 * one shared instance that keeps scripts and call counts, so every test resets it before
 * scripting. One test runs the real timer instead, and one expects the process to die.
 */
#include "ui/bridge/MixExportController.h"
#include "ui/editor/ExportProgressView.h"
#include "ui/editor/SilenceReport.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/PopupMenu.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using bridge::MixExportState;
using uitest::FakeEngine;

// A made-up address that is compared but never followed here. It is not zero, so a test can tell a
// controller that still holds the mix from one that has let it go.
const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));
const QSize viewSize { 600, 320 };

// A controller polled by hand (each `tick` is one 20 ms poll) over the fake engine, and its view.
struct ExportFixture
{
    // The members are already built when this body runs, so the reset clears old scripts and call
    // counts after the controller and view exist. The path must be scripted after the reset, or it
    // would be wiped, and an empty path counts as a refused start.
    ExportFixture()
    {
        FakeEngine::instance().reset();
        FakeEngine::instance().setText ("mix_beginExport", "/out/My Mix.wav");
        view.resize (viewSize);
    }
    ~ExportFixture() { FakeEngine::instance().reset(); }

    void begin() { exports.begin (mix, "My Mix", "/out", "wav", 24, 0); }
    void tick (double progress)
    {
        // The answer has to be in place before the poll, since the poll is what reads it.
        FakeEngine::instance().setReal ("mix_exportProgress", progress);
        exports.poll();
    }
    // Ends the export from the engine's side: a progress below zero says the engine has stopped,
    // and the flag says whether it got to the end. The flag is scripted first because the poll
    // inside `tick` needs both.
    void finishWith (bool finished)
    {
        FakeEngine::instance().setInt ("mix_finishedExport", finished ? 1 : 0);
        tick (-1.0);
    }
    QImage image() { return uitest::UiTestApp::render (view, viewSize); }

    // The order of these members matters: the callback counts into `changedCalls`, and the view is
    // built from `exports` and `menus`. Members are destroyed in reverse, so the view goes first
    // and the counter last.
    int changedCalls = 0;
    bridge::MixExportController exports { [this] { ++changedCalls; }, bridge::MixExportController::Polling::manual };
    uitest::FakeMenuHost menus;
    editor::ExportProgressView view { exports, menus };
};

TEST (ExportProgress, TheStatusLineFollowsTheExportFromStartToDone)
{
    ExportFixture fixture;
    EXPECT_EQ (fixture.view.statusText(), "");
    fixture.begin();
    EXPECT_EQ (fixture.view.statusText(), "Preparing exporter...");
    EXPECT_EQ (fixture.exports.outputPath(), "/out/My Mix.wav");
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_prepareExporter"), 1);
    EXPECT_EQ (fixture.changedCalls, 1);
    fixture.tick (0.4);
    EXPECT_EQ (fixture.view.statusText(), "Exporting mix...");
    // The trailing space is part of the shown text, so the comparison includes it.
    EXPECT_EQ (fixture.view.percentText(), "40% ");
    fixture.finishWith (true);
    EXPECT_EQ (fixture.view.statusText(), "Finished exporting");
    EXPECT_EQ (fixture.view.percentText(), "100% ");
    EXPECT_EQ (fixture.view.outputPathShown(), "/out/My Mix.wav");
    // The exporter is cleared by the poll that sees the end, before anyone clicks the button.
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_clearExporter"), 1);
    EXPECT_EQ (fixture.exports.mix(), mix) << "the finished view keeps the mix";

    // In the finished state the same button dismisses the result: the controller goes back to idle
    // and drops the mix. The start made one call to the callback, and the finish and this click
    // together add just one more.
    uitest::clickCentre (fixture.view.button());
    EXPECT_EQ (fixture.exports.state(), MixExportState::idle);
    EXPECT_FALSE (fixture.exports.mix());
    EXPECT_EQ (fixture.changedCalls, 2);
    EXPECT_EQ (fixture.view.statusText(), "");
}

TEST (ExportProgress, PercentageAndBarFill)
{
    struct Case
    {
        double progress;
        const char* text;
    };
    // The text rounds to whole percent while the bar does not, and the bar starts from a
    // twentieth. So 0.5 reads 50% but fills 0.525, and 0.996 already reads 100% while the bar
    // stands at 0.9962.
    for (const auto& c : { Case { 0.0, "0% " }, Case { 0.004, "0% " }, Case { 0.5, "50% " }, Case { 0.996, "100% " } })
    {
        // A fixture for each case, gone at the end of the pass: its destructor resets the shared
        // engine, which would wipe the script of another fixture still in use.
        ExportFixture fixture;
        fixture.begin();
        fixture.tick (c.progress);
        EXPECT_EQ (fixture.view.percentText(), c.text) << c.progress;
        EXPECT_NEAR (fixture.view.barFill(), c.progress * 0.95 + 0.05, 1e-6);
    }

    // Probes: at 0 one twentieth of the track is filled in CAD4D7, the rest is 171A1C.
    ExportFixture fixture;
    fixture.begin();
    fixture.tick (0.0);
    const auto image = fixture.image();
    const auto track = fixture.view.barRect();
    EXPECT_EQ (track.left(), 92);
    EXPECT_EQ (track.width(), viewSize.width() - 184);
    EXPECT_EQ (track.height(), 16);
    const int y = track.center().y();
    // The track is 600 - 184 = 416 px wide, so a twentieth is 20.8 px, cut to 20, and the fill
    // ends near x 112. The probes stay 2 px clear of that edge on both sides, so its rounding does
    // not matter.
    const int fillEnd = track.left() + static_cast<int> (track.width() * 0.05);
    uitest::expectPixel (image, track.left() + 2, y, QColor (0xCA, 0xD4, 0xD7));
    uitest::expectPixel (image, fillEnd - 2, y, QColor (0xCA, 0xD4, 0xD7));
    uitest::expectPixel (image, fillEnd + 2, y, QColor (0x17, 0x1A, 0x1C));
    uitest::expectPixel (image, track.right() - 1, y, QColor (0x17, 0x1A, 0x1C));

    // 0.996: not quite full.
    fixture.tick (0.996);
    const auto nearlyFull = fixture.image();
    // 416 * 0.9962 is about 414.4 px, so the fill stops near x 506 and the track's last column,
    // 507, keeps the empty colour.
    uitest::expectPixel (nearlyFull, track.right(), y, QColor (0x17, 0x1A, 0x1C));
    uitest::expectPixel (nearlyFull, track.right() - 3, y, QColor (0xCA, 0xD4, 0xD7));
}

TEST (ExportProgress, AbortKeepsTheAbortButtonUntilTheEngineStops)
{
    ExportFixture fixture;
    fixture.begin();
    fixture.tick (0.3);
    auto& abort = fixture.view.button();
    EXPECT_EQ (abort.options().label, "Abort");
    EXPECT_EQ (abort.size(), QSize (154, 32));
    EXPECT_EQ (abort.shownColours().border, QColor (0xE7, 0x35, 0x50));
    EXPECT_EQ (abort.shownColours().label, QColor (0xE7, 0x35, 0x50));

    // The click only asks the engine to stop. The controller stays in `aborting`, and keeps the
    // exporter, until a poll reads a progress below zero; 0.35 shows the engine still at work.
    uitest::clickCentre (abort);
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_abortExport"), 1);
    EXPECT_EQ (fixture.view.statusText(), "Aborting mix export...");
    fixture.tick (0.35);
    EXPECT_EQ (fixture.exports.state(), MixExportState::aborting) << "the engine has not stopped yet";
    EXPECT_EQ (fixture.view.button().options().label, "Abort");
    // Qt calls a child invisible while its parent is hidden, so the button's own visibility counts
    // only when the view is shown.
    EXPECT_TRUE (fixture.view.button().isVisible() || ! fixture.view.isVisible());
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_clearExporter"), 0);

    // An abort that meets a finished engine still ends as an abort: nothing reads as finished.
    FakeEngine::instance().setInt ("mix_finishedExport", 1);
    fixture.tick (-1.0);
    EXPECT_EQ (fixture.exports.state(), MixExportState::idle);
    EXPECT_FALSE (fixture.exports.mix());
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_clearExporter"), 1);
    // The silence query belongs to a finished export, so an abort must not ask the engine for it.
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_numSuspiciousZeroTimestampsInExport"), 0);
    EXPECT_EQ (fixture.changedCalls, 2) << "once at the start, once for the abort";
}

TEST (ExportProgress, DoneButtonAndNoWarningWithoutTimestamps)
{
    ExportFixture fixture;
    fixture.begin();
    fixture.finishWith (true);
    auto& done = fixture.view.button();
    EXPECT_EQ (done.options().label, "DONE");
    EXPECT_EQ (done.options().style, kit::AppButton::Style::raised);
    EXPECT_EQ (done.size(), QSize (140, 32));
    EXPECT_EQ (done.shownColours().label, QColor (0xCB, 0xEB, 0x2A));
    // With no timestamps scripted the list comes out empty, and the view then has no report widget
    // at all rather than an empty one.
    EXPECT_EQ (fixture.view.silenceReport(), nullptr);
    EXPECT_TRUE (fixture.exports.suspiciousZeroTimestamps().empty());
}

TEST (ExportProgress, ASilenceReportListsTheEngineTimestampsSelectably)
{
    ExportFixture fixture;
    auto& fake = FakeEngine::instance();
    // The count tells how many timestamps there are, and each one is scripted under its index.
    // They are set before the export begins, so they are there whenever the controller asks.
    fake.setInt ("mix_numSuspiciousZeroTimestampsInExport", 2);
    fake.setRealFor ("mix_suspiciousZeroTimestampInExport", 0, 12.0);
    fake.setRealFor ("mix_suspiciousZeroTimestampInExport", 1, 95.512);
    fixture.begin();
    fixture.finishWith (true);
    ASSERT_EQ (fixture.exports.suspiciousZeroTimestamps().size(), 2u);

    auto* report = fixture.view.silenceReport();
    ASSERT_NE (report, nullptr);
    const auto image = fixture.image();
    // The icon is drawn in the warning red somewhere in its box.
    bool red = false;
    // The image shows the whole view, so the report's own coordinates have to be moved by its
    // position in the view before a pixel is looked up.
    const auto origin = report->mapTo (&fixture.view, QPoint (0, 0));
    for (int y = 0; y < report->height() && ! red; ++y)
        for (int x = 0; x < report->width() && ! red; ++x)
            red = uitest::pixelIs (image, origin.x() + x, origin.y() + y, QColor (0xE7, 0x35, 0x50), 40);
    EXPECT_TRUE (red);

    uitest::clickCentre (*report);
    ASSERT_TRUE (report->isPopupOpen());
    std::vector<kit::MenuEntry> rows;
    // The focus sink rows are left out, so the indices below count just the heading and the
    // positions.
    for (const auto& row : fixture.menus.last().menu.rows())
        if (row.kind != kit::MenuEntry::Kind::focusSink)
            rows.push_back (row);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].label, "Silence detected in blocks at seconds:");
    EXPECT_EQ (rows[1].label, "12.000, 95.512");
    EXPECT_EQ (rows[1].kind, kit::MenuEntry::Kind::selectableText);

    // The popup shows the row as text the pointer can select and copy.
    kit::PopupMenu popup (fixture.menus.last().menu);
    // The fake host just recorded the menu, so a real popup is built from that record. The heading
    // carries the same object name as the positions, which puts the positions at index 1.
    const auto labels = popup.findChildren<QLabel*> (QStringLiteral ("selectableText"));
    ASSERT_EQ (labels.size(), 2);
    EXPECT_TRUE (labels[1]->textInteractionFlags().testFlag (Qt::TextSelectableByMouse));
    // Six characters from the start of "12.000, 95.512" are exactly the first position.
    labels[1]->setSelection (0, 6);
    EXPECT_EQ (labels[1]->selectedText(), "12.000");

    uitest::clickCentre (*report);
    EXPECT_FALSE (report->isPopupOpen()) << "a second click closes it";
}

TEST (ExportProgress, PositionsReadWithThreeDecimals)
{
    // Short fractions are padded with zeros, and the comma stands between positions, not after the
    // last.
    EXPECT_EQ (editor::SilenceReport::positionsText ({ 7.5 }), "7.500");
    EXPECT_EQ (editor::SilenceReport::positionsText ({ 12.0, 95.512 }), "12.000, 95.512");
    uitest::FakeMenuHost menus;
    editor::SilenceReport empty ({}, menus);
    EXPECT_FALSE (empty.isVisibleTo (nullptr));
    // A report without positions asks for no room in a layout.
    EXPECT_EQ (empty.sizeHint(), QSize (0, 0));
}

// The engine stops an export without finishing it (its write failed): the view must not stay on
// "Exporting mix..." for good.
TEST (ExportProgress, AnExportTheEngineStopsEndsAsAFailure)
{
    struct Case
    {
        const char* what;
        double stoppedProgress;
    };
    // NaN gets its own case because every ordered comparison with it is false: a test for a
    // progress below zero would let it pass as a running export.
    for (const auto& c : { Case { "negative", -1.0 }, Case { "NaN", std::numeric_limits<double>::quiet_NaN() } })
    {
        ExportFixture fixture;
        fixture.begin();
        fixture.tick (0.2);
        FakeEngine::instance().setInt ("mix_finishedExport", 0);
        fixture.tick (c.stoppedProgress);
        // `finished` covers both endings, and `failed()` tells them apart. The exporter is cleared
        // and the button dismisses the view just as after a success.
        EXPECT_EQ (fixture.exports.state(), MixExportState::finished) << c.what;
        EXPECT_TRUE (fixture.exports.failed());
        EXPECT_EQ (fixture.view.statusText(), "Export failed");
        EXPECT_EQ (fixture.view.button().options().label, "DONE");
        EXPECT_EQ (fixture.view.outputPathShown(), "") << "no file to show";
        EXPECT_EQ (FakeEngine::instance().callCount ("mix_clearExporter"), 1);
        uitest::clickCentre (fixture.view.button());
        EXPECT_EQ (fixture.exports.state(), MixExportState::idle);
    }

    // A start the engine refuses (an empty path) fails at once instead of polling a 0 for good.
    ExportFixture refused;
    // Replaces the path scripted by the fixture's constructor. There is no `tick` after `begin`,
    // so the failure has to come from the start itself.
    FakeEngine::instance().setText ("mix_beginExport", "");
    refused.begin();
    EXPECT_EQ (refused.exports.state(), MixExportState::finished);
    EXPECT_TRUE (refused.exports.failed());
    EXPECT_EQ (refused.view.statusText(), "Export failed");
}

TEST (ExportProgress, TheTimerPollsEveryTwentyMillisecondsUntilTheExportEnds)
{
    // The fixture's controller is polled by hand, so this test makes one with the default polling
    // and does the resets itself. The answers are scripted before `begin`, ahead of the first
    // timed poll.
    FakeEngine::instance().reset();
    FakeEngine::instance().setText ("mix_beginExport", "/out/a.wav");
    FakeEngine::instance().setReal ("mix_exportProgress", 0.5);
    bridge::MixExportController exports;
    exports.begin (mix, "a", "/out", "wav", 16, 0);
    EXPECT_TRUE (exports.isPolling());
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return exports.state() == MixExportState::rendering; }));
    // The flag is set before the progress drops below zero, so a poll that sees the stop also sees
    // that the export finished.
    FakeEngine::instance().setInt ("mix_finishedExport", 1);
    FakeEngine::instance().setReal ("mix_exportProgress", -1.0);
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return exports.state() == MixExportState::finished; }));
    // The timer must stop with the export, or a finished controller would go on asking the engine.
    EXPECT_FALSE (exports.isPolling());
    FakeEngine::instance().reset();
}

TEST (ExportProgressDeathTest, WithoutTheProgressFunctionThePollNamesIt)
{
    // The statement runs in a child process, so the hidden function and the fake's script do not
    // reach the other tests. If the poll came back, the child would leave with code 3 and without
    // the message, and the check on its error output would fail.
    EXPECT_DEATH (
        {
            uitest::CountingResolver resolver;
            resolver.hide ("mix_exportProgress");
            FakeEngine::instance().reset();
            FakeEngine::instance().setText ("mix_beginExport", "/out/a.wav");
            bridge::MixExportController exports ({}, bridge::MixExportController::Polling::manual);
            exports.begin (mix, "a", "/out", "wav", 16, 0);
            exports.poll();
            std::_Exit (3);
        },
        "Mixwell: engine function not found: mix_exportProgress");
}
} // namespace
