/*
 * Runs ClipWaveformEditorState against a scripted engine, a hand-stepped clock and a fake registry
 * of change closures. The fixture hands the state its collaborators as pointers and counting
 * callbacks, and start() builds it once a test has scripted the engine. Tests step frames, scroll
 * the viewport or flip beatGridEditing, then compare the state's values with the callback and
 * engine call counts. Destroying the state is checked too: it lets go of the clock and the clip,
 * and saves if the grid is still being edited.
 */
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/ClipWaveformEditorState.h"
#include "ui/kit/Value.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeThumbnail.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include "ui/kit/TempoField.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using bridge::Handle;
using editor::ClipWaveformEditorState;
using uitest::FakeChangeClosures;
using uitest::FakeEngine;

constexpr std::uintptr_t clipAddress = 0x7200;
constexpr std::uintptr_t audioClipAddress = 0x7300;

class ClipWaveformEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fakes are process-wide singletons, so counts left by an earlier test would spoil the
        // exact numbers expected here.
        FakeEngine::instance().reset();
        FakeChangeClosures::instance().reset();
        FakeEngine::instance().setPointer ("mixClip_audioClip", reinterpret_cast<void*> (audioClipAddress));
        FakeEngine::instance().setIntFor ("mixClip_uniqueId", clipAddress, 42);
    }
    void TearDown() override { FakeChangeClosures::instance().reset(); }

    // Kept apart from SetUp because construction already has effects: it reads the derived values
    // once and starts loading the thumbnail, so the scripting must come first.
    std::unique_ptr<ClipWaveformEditorState> start()
    {
        ClipWaveformEditorState::Config config;
        config.clip = Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (clipAddress));
        config.viewport = &viewport;
        config.beatGridEditing = &beatGridEditing;
        config.viewports = &viewports;
        config.tempoField = &tempoField;
        config.readDerivedValues = [this] { ++derivedReads; };
        config.rebuild = [this] { ++rebuilds; };
        return std::make_unique<ClipWaveformEditorState> (std::move (config), clock.clock());
    }

    // The state gets pointers to these members and callbacks that capture the fixture. Tests hold
    // it in a local variable, so it ends before they do.
    uitest::ManualFrameClock clock;
    editing::TimelineViewport viewport { 100.0, 10.0 };
    kit::Value<bool> beatGridEditing { false };
    editor::ClipViewStates viewports;
    kit::TempoField tempoField { {} };
    int derivedReads = 0;
    int rebuilds = 0;
};

TEST_F (ClipWaveformEditor, ItFollowsTheClipsPlayheadAndPollsItsThumbnailsUntilComplete)
{
    uitest::FakeThumbnail thumbnails (reinterpret_cast<void*> (clipAddress), 2, clock.clock());
    auto state = start();
    EXPECT_EQ (derivedReads, 1);
    EXPECT_EQ (FakeEngine::instance().callCount ("mixClip_startLoadingAudioThumbnail"), 1);
    EXPECT_TRUE (state->isPollingThumbnails());

    FakeEngine::instance().setReal ("audioClip_playheadPositionInSecs", 1.5);
    clock.frame();
    EXPECT_DOUBLE_EQ (state->playheadSecs.get(), 1.5);
    clock.frame();
    // The fake thumbnail was built with 2, and the second frame ends the polling.
    EXPECT_FALSE (state->isPollingThumbnails());
    EXPECT_EQ (rebuilds, 2);

    FakeEngine::instance().setReal ("audioClip_playheadPositionInSecs", 2.25);
    clock.frame();
    EXPECT_DOUBLE_EQ (state->playheadSecs.get(), 2.25) << "the playhead ticks on after the thumbnails";

    FakeChangeClosures::instance().change (reinterpret_cast<void*> (clipAddress), 0);
    clock.frame();
    EXPECT_EQ (derivedReads, 2) << "a clip change re-reads the derived values";

    state.reset();
    EXPECT_EQ (clock.runningTickers(), 0);
    EXPECT_EQ (FakeChangeClosures::instance().registrations (reinterpret_cast<void*> (clipAddress)), 0);
    // beatGridEditing stayed false throughout, so ending the state has nothing to save.
    EXPECT_EQ (FakeEngine::instance().callCount ("mixClip_saveLocalPropertiesToClip"), 0);
}

TEST_F (ClipWaveformEditor, EveryScrollOrZoomIsRememberedUnderTheClipsUniqueId)
{
    uitest::FakeThumbnail thumbnails (reinterpret_cast<void*> (clipAddress), 0, clock.clock());
    auto state = start();
    viewport.setWidth (400.0);
    viewport.setContentLength (256.0);
    viewport.scrollTo (500.0);
    // A scroll of 500 at zoom 10 is kept as 50, and 1000 as 100: the scroll divided by the zoom,
    // paired with the zoom.
    EXPECT_EQ (editor::rememberedViewport (viewports, 42), (editor::RememberedViewport { 50.0, 10.0 }));
    viewport.scrollTo (1000.0);
    EXPECT_EQ (editor::rememberedViewport (viewports, 42), (editor::RememberedViewport { 100.0, 10.0 }));
    EXPECT_EQ (viewports.size(), 1u);
}

TEST_F (ClipWaveformEditor, BeatGridEditingSnapshotsTheGridFocusesTheTempoFieldAndSavesAtTheEnd)
{
    uitest::FakeThumbnail thumbnails (reinterpret_cast<void*> (clipAddress), 0, clock.clock());
    FakeEngine::instance().setRealFor ("beatMap_gridOriginSecs", clipAddress, 0.25);
    FakeEngine::instance().setRealFor ("beatMap_bpm", clipAddress, 124.0);
    tempoField.textField().setText ("128.00");
    tempoField.setEditing (true);
    tempoField.show();
    // Qt gives keyboard focus only inside the active window, so hasFocus() below depends on
    // showing and activating the field first.
    tempoField.activateWindow();
    auto state = start();
    EXPECT_FALSE (state->beatGridSnapshot().has_value());

    beatGridEditing.set (true);
    ASSERT_TRUE (state->beatGridSnapshot().has_value());
    EXPECT_DOUBLE_EQ (state->beatGridSnapshot()->gridOriginSecs, 0.25);
    // 124 comes from the engine, while the field still shows 128.00: the snapshot does not read
    // the text.
    EXPECT_DOUBLE_EQ (state->beatGridSnapshot()->bpm, 124.0);
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return tempoField.textField().hasFocus() && tempoField.textField().selectedText() == "128.00"; }));

    state.reset();
    EXPECT_EQ (FakeEngine::instance().callCount ("mixClip_saveLocalPropertiesToClip"), 1) << "a grid still being edited is saved";
}
} // namespace
