/*
 * Drives the clip editor's views over the real engine and checks each edit by reading the clip or
 * mix back. Every test starts with a new mix holding one selected clip. Three of them edit through
 * a view, then undo once, which shows that the edit was a step of its own. The last starts a stem
 * split that cannot succeed and waits for the engine to log the error.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/ClipEditor.h"
#include "ui/editor/ClipPanel.h"
#include "ui/editor/ClipStemsBar.h"
#include "ui/editor/ClipWaveformArea.h"
#include "ui/editor/PitchOffsetControl.h"
#include "ui/editor/StemsBadge.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/FakePointerService.h"
#include "ui/testing/UiTestApp.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// A clip of an analysed 64-beat song on lane 1 of a four-lane mix, shown by the clip editor's
// views over the real engine.
class ClipEditorReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mix = realtests::newFourLaneMix ("Clip editor");
        ASSERT_FALSE (mix.isNull());
        const auto song = realtests::addAnalysedSong (64);
        // The span is a start and a length: the clip covers beats 8 to 24 on lane index 1.
        clip = MIXWELL_ENGINE (mix_cueSong) (mix, realtests::songInfoOf (song), TimeSpan { 8.0, 16.0 }, 1);
        ASSERT_FALSE (clip.isNull());
        editor = std::make_unique<editing::MixEditorState> (mix);
        editor->setSelection ({ editing::EditItem::ofClip (clip) });
    }

    void TearDown() override
    {
        // The editor state goes first, so none is alive over the mix while the clip's song is
        // removed.
        editor.reset();
        realtests::removeAddedSongs();
    }

    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipHandle> clip;
    std::unique_ptr<editing::MixEditorState> editor;
    uitest::FakeMenuHost menus;
    uitest::FakePointerService pointer;
    editing::MixClipboard clipboard;
};

TEST_F (ClipEditorReal, ABoundsMoveIsOneNamedStepThatUndoes)
{
    editing::TimelineViewport viewport (500.0, 10.0);
    kit::Value<bool> editing { false };
    editor::ClipViewStates views;
    // The area is handed the addresses of these locals, which are declared before it and so
    // outlive it.
    editor::ClipWaveformArea area ({ mix, clip, editor.get(), &viewport, &editing, &pointer, &views });
    area.resize (800, 200);
    area.show();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return area.isLaidOut(); }));

    const auto before = MIXWELL_ENGINE (mixClip_boundsInBeats) (clip);
    area.moveStarted();
    // The distance is in pixels: 4 beats at 10 px a beat is 40 px. The start must then lie 4 beats
    // later with the length unchanged, which tells a move from a trim.
    area.moveUpdated (4.0 * viewport.zoom());
    area.moveEnded();
    const auto moved = MIXWELL_ENGINE (mixClip_boundsInBeats) (clip);
    EXPECT_NEAR (moved.start, before.start + 4.0, 1e-6);
    EXPECT_NEAR (moved.end - moved.start, before.end - before.start, 1e-6);
    EXPECT_EQ (realtests::lastUndoName (mix), "Change audio clip bounds");

    // A single undo has to bring the old start back, so the whole gesture must have been one step.
    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_NEAR (MIXWELL_ENGINE (mixClip_boundsInBeats) (clip).start, before.start, 1e-6);
}

TEST_F (ClipEditorReal, APitchStepIsItsOwnUndoStep)
{
    // Leaves a gain change as the latest edit, with its transaction just begun. If the pitch step
    // did not begin its own, the undo below would take the gain back to its old value too.
    editing::beginEditTransaction (mix, QStringLiteral ("Gain before"));
    MIXWELL_ENGINE (mixClip_changeGaindB) (clip, -3.0f);
    editor::PitchOffsetControl control (clip);
    control.stepUp();
    EXPECT_FLOAT_EQ (MIXWELL_ENGINE (mixClip_pitchOffset) (clip), 1.0f);

    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_FLOAT_EQ (MIXWELL_ENGINE (mixClip_pitchOffset) (clip), 0.0f);
    EXPECT_FLOAT_EQ (MIXWELL_ENGINE (mixClip_gaindB) (clip), -3.0f) << "the edit before it stays";
}

TEST_F (ClipEditorReal, UndoingRemovedClipBringsTheClipAndItsPanelBack)
{
    editor::ClipPanel::Services services;
    services.editor = { &menus, &pointer, &toolkit::FrameClock::shared() };
    services.clipboard = &clipboard;
    auto panel = std::make_unique<editor::ClipPanel> (mix, clip, *editor, services);
    ASSERT_NE (panel->clipEditor(), nullptr);
    panel->removeClip();
    EXPECT_EQ (MIXWELL_ENGINE (mix_nrOfClips) (mix), 0);
    EXPECT_EQ (realtests::lastUndoName (mix), "Removed clip");
    EXPECT_FALSE (panel->clip());

    MIXWELL_ENGINE (mix_undo) (mix);
    ASSERT_EQ (MIXWELL_ENGINE (mix_nrOfClips) (mix), 1);
    // The clip is fetched from the mix again, so the test does not depend on the old handle still
    // naming the restored clip.
    const auto back = MIXWELL_ENGINE (mix_clip) (mix, 0);
    editor->setSelection ({ editing::EditItem::ofClip (back) });
    // The new panel is built before the assignment destroys the old one, so for a moment both
    // exist over the same editor state.
    panel = std::make_unique<editor::ClipPanel> (mix, back, *editor, services);
    EXPECT_NE (panel->clipEditor(), nullptr) << "selecting it shows the panel again";
}

TEST_F (ClipEditorReal, SplittingWithoutAModelEndsWithTheEnginesErrorAndOffersTheSplitAgain)
{
    // The lock lets log lines arrive from another thread while the test reads. Lock and list are
    // declared before the capture, so they outlive its callback.
    std::mutex linesLock;
    std::vector<std::string> errors;
    kelvo::core::ScopedLogCapture capture ([&] (kelvo::core::ScopedLogCapture::Kind kind, const juce::String& line) {
        if (kind == kelvo::core::ScopedLogCapture::Kind::error)
        {
            const std::scoped_lock lock (linesLock);
            errors.push_back (line.toStdString());
        }
    });
    editor::ClipStemsBar bar (mix, clip, &clipboard, nullptr, menus);
    ASSERT_EQ (bar.badge()->faceText(), "SPLIT STEMS");
    bar.actions().splitStems();
    const auto song = MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip).song;
    // Both conditions are needed: the error may be logged while the song still counts as
    // analysing, and the badge would then not offer the split yet.
    const bool ended = uitest::UiTestApp::waitUntil ([&] {
        const std::scoped_lock lock (linesLock);
        return ! errors.empty() && ! MIXWELL_ENGINE (songInfo_isAnalysingStems) (song);
    }, std::chrono::seconds (30));
    ASSERT_TRUE (ended);
    {
        // The block frees the lock before the refresh. An error logged on this thread with the
        // lock held would block on it, as a std::mutex cannot be locked twice. `back()` has an
        // element here because the wait required one.
        const std::scoped_lock lock (linesLock);
        EXPECT_NE (errors.back().find ("Stem separation"), std::string::npos) << errors.back();
    }
    bar.refresh();
    EXPECT_EQ (bar.badge()->faceText(), "SPLIT STEMS");
}
} // namespace
