/*
 * Runs one mix editor live against a fake engine and a clock stepped by hand, and checks how it
 * follows changes from outside. A test sets the engine's answers, calls start(), changes an
 * answer, then announces the change through the change closures or one of the player's entry
 * methods. Refreshes and playhead ticks happen only when the clock runs a frame, so expectations
 * come after that step. The editor shares the viewport and the player with the fixture, which is
 * why both are checked directly as well.
 */
#include "ui/bridge/MixPlayerModel.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/kit/Notifier.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
using bridge::Handle;
using editing::EditItem;
using editing::FollowMode;
using editing::MixEditorState;
using uitest::FakeChangeClosures;
using uitest::FakeEngine;

// No objects lie at these addresses. They are keys for the fakes and may be compared or passed on,
// but not dereferenced.
constexpr std::uintptr_t mixAddress = 0x700;
constexpr std::uintptr_t projectAddress = 0x900;
constexpr std::uintptr_t otherProject = 0x980;
constexpr std::uintptr_t clipAddress = 0x7100;

// Must be the address that start() wraps in the editor's handle: the change closures are keyed by
// it, and a change reported for another address would not reach the editor.
const void* mixObject()
{
    return reinterpret_cast<const void*> (mixAddress);
}

// The editor of one mix, started live over the fake engine with a player that holds its
// project (unless a test loads another) and a viewport the canvas reports to.
class CanvasLiveState : public ::testing::Test
{
protected:
    // The answers form a chain from the player to its loaded project and from that project to the
    // mix. They are in place before the player is built, so it finds the project loaded from the
    // start.
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        FakeChangeClosures::instance().reset();
        fake.setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (projectAddress));
        fake.setPointerFor ("mixProject_loadedMix", projectAddress, reinterpret_cast<void*> (mixAddress));
        player = std::make_unique<bridge::MixPlayerModel> (clock.clock());
    }
    // The editor goes first because it was handed a plain pointer to the player, and the closures
    // are cleared last so that the editor can still take back its registration.
    void TearDown() override
    {
        editor.reset();
        player.reset();
        FakeChangeClosures::instance().reset();
    }

    void setLastItem (double beats) { FakeEngine::instance().setReal ("mix_positionOfLastSignificantItemInBeats", beats); }
    void setPlaying (bool playing) { FakeEngine::instance().setInt ("mixPlayer_isPlaying", playing ? 1 : 0); }

    // Call it after the engine's answers are set, since the starting content length comes from
    // them. The returned reference is valid until the editor is reset or start() runs again.
    MixEditorState& start()
    {
        editor = std::make_unique<MixEditorState> (Handle<MixHandle> (reinterpret_cast<MixHandle> (mixAddress)));
        MixEditorState::LiveSources sources;
        sources.player = player.get();
        sources.viewport = &viewport;
        sources.libraryChanged = &libraryChanged;
        // Only counts the requests; nothing is drawn, so tests can ask whether the canvas would
        // have been rebuilt.
        sources.rebuild = [this] { ++rebuilds; };
        sources.clock = &clock.clock();
        editor->startLive (std::move (sources));
        return *editor;
    }

    // The mix reports items added or removed (an undo, an import); its refresh runs next frame.
    void itemsAddedOrRemoved()
    {
        FakeChangeClosures::instance().change (mixObject(), 0);
        clock.frame();
    }

    // Members are destroyed in reverse order, so the clock, the player, the viewport and the
    // notifier, to which the editor holds pointers, must stay declared above it.
    uitest::ManualFrameClock clock;
    std::unique_ptr<bridge::MixPlayerModel> player;
    editing::TimelineViewport viewport { 100.0, 10.0 };
    kit::Notifier libraryChanged;
    std::unique_ptr<MixEditorState> editor;
    int rebuilds = 0;
};

TEST_F (CanvasLiveState, TheContentLengthIsTheLastItemWithRoomAndNeverShrinks)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The length is the last item's beat plus 15 percent, but at least 256: 400 gives 460, while
    // 100 gives only 115 and so 256. A position that is negative or not finite also ends at 256.
    const std::pair<double, double> atStart[] = { { 0.0, 256.0 }, { 100.0, 256.0 }, { 400.0, 460.0 }, { nan, 256.0 }, { inf, 256.0 }, { -5.0, 256.0 } };
    for (const auto& [last, length] : atStart)
    {
        setLastItem (last);
        EXPECT_DOUBLE_EQ (start().contentLength(), length) << "last item at " << last;
        // Ends this editor before the next start(). Assigning over it would build the new one
        // while the old one was still alive.
        editor.reset();
    }

    setLastItem (400.0);
    auto& live = start();
    // From here one editor stays alive through all the changes. Its 460 survives a last item at 0
    // and one that is not a number, and gives way only to 600 × 1.15 = 690.
    setLastItem (0.0);
    itemsAddedOrRemoved();
    EXPECT_DOUBLE_EQ (live.contentLength(), 460.0) << "deleting the last item keeps the canvas";
    setLastItem (nan);
    itemsAddedOrRemoved();
    EXPECT_DOUBLE_EQ (live.contentLength(), 460.0);
    setLastItem (600.0);
    itemsAddedOrRemoved();
    EXPECT_DOUBLE_EQ (live.contentLength(), 690.0);
}

TEST_F (CanvasLiveState, AVisibleEndBeyondTheItemsNeverShrinksTheCanvas)
{
    setLastItem (400.0);
    auto& live = start();
    // Reporting the canvas width also hands the viewport the editor's content length; the viewport
    // started out 100 px wide.
    live.canvasLaidOut (400.0);
    EXPECT_DOUBLE_EQ (viewport.width(), 400.0);
    EXPECT_DOUBLE_EQ (viewport.contentLength(), 460.0);

    setLastItem (0.0);
    itemsAddedOrRemoved();
    // At 10 px per beat, 2600 px is beat 260, and 400 px show 40 beats, so the view ends at beat
    // 300. That is past the last item, now at 0, and still short of the 460 to be kept.
    viewport.scrollTo (2600.0);
    ASSERT_DOUBLE_EQ (viewport.firstVisibleBeat() + viewport.visibleLength(), 300.0);
    EXPECT_DOUBLE_EQ (live.contentLength(), 460.0) << "a visible end below the current length keeps it";
    EXPECT_DOUBLE_EQ (viewport.contentLength(), 460.0);
    EXPECT_GT (rebuilds, 0);
}

TEST_F (CanvasLiveState, ASelectionChangeWhilePlayingPausesFollowingUntilThePlayStateChanges)
{
    setPlaying (true);
    auto& live = start();
    // Set after start() and before the selection, so that the pause can only come from the
    // selection change.
    live.followMode.set (FollowMode::following);

    live.setSelection ({ EditItem::ofClip (Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (clipAddress))) });
    EXPECT_EQ (live.followMode.get(), FollowMode::paused);

    // Stands in for the engine reporting a play state change. The fake still says playing, and the
    // report alone brings following back.
    player->playStateEntry();
    EXPECT_EQ (live.followMode.get(), FollowMode::following);

    live.playheadPlaced (32.0);
    const auto calls = FakeEngine::instance().calls();
    // The engine must hear of the new position exactly once, with the beat as its argument; a
    // repeated call would fail here as well.
    EXPECT_EQ (std::count (calls.begin(), calls.end(), "mixPlayer_setNextPlayheadPositionHint(32)"), 1);
    EXPECT_EQ (live.followMode.get(), FollowMode::paused) << "placing the playhead is looking elsewhere too";
    // Lifts the pause once more, so that the stopped case below starts from following and a wrong
    // pause would show.
    player->playStateEntry();

    // No playStateEntry() comes after this, so the expectation relies on the play state being read
    // at the moment the selection is cleared.
    setPlaying (false);
    live.clearSelection();
    EXPECT_EQ (live.followMode.get(), FollowMode::following) << "stopped, nothing to pause";
}

TEST_F (CanvasLiveState, FollowingScrollsThePlayheadToTheMiddle)
{
    setPlaying (true);
    auto& live = start();
    live.canvasLaidOut (400.0);
    live.followMode.set (FollowMode::following);
    player->playStateEntry();

    // Beat 100 lies at 1000 px, and half of the 400 px view is 200, so the scroll position becomes
    // 800. The new position is picked up by the tick of the next frame.
    FakeEngine::instance().setReal ("mixPlayer_playheadPositionInBeats", 100.0);
    clock.frame();
    EXPECT_DOUBLE_EQ (live.canvasPlayhead.get(), 100.0);
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 800.0);

    // Beat 5 lies at 50 px; centring it would need a scroll position of -150.
    FakeEngine::instance().setReal ("mixPlayer_playheadPositionInBeats", 5.0);
    clock.frame();
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 0.0) << "clamped to the content's start";
}

TEST_F (CanvasLiveState, UndoingASelectedInsertedClipPrunesItAndTheFocus)
{
    auto& fake = FakeEngine::instance();
    const auto clip = Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (clipAddress));
    fake.setIntFor ("mix_containsClip", clipAddress, 1);
    auto& live = start();
    live.addToSelection (EditItem::ofClip (clip));
    int told = 0;
    auto listening = live.selectionChanged.listen ([&] { ++told; });

    // The mix now denies holding the clip, but the selection changes only once the refresh has
    // asked again. The listener must then be told once, although both the selection and the
    // primary item are cleared.
    fake.setIntFor ("mix_containsClip", clipAddress, 0);
    itemsAddedOrRemoved();
    EXPECT_TRUE (live.selection().empty());
    EXPECT_FALSE (live.primaryItem().has_value());
    EXPECT_EQ (told, 1);

    // A song selected in another list empties the editor's selection without a notice.
    live.addToSelection (EditItem::ofClip (clip));
    // Returns whether there was anything to clear, hence false the second time. The count of 2
    // below is the pruning plus the clip being added again; a notice from the silent clearing
    // would make it 3.
    EXPECT_TRUE (live.clearSelectionSilently());
    EXPECT_TRUE (live.selection().empty());
    EXPECT_FALSE (live.primaryItem().has_value());
    EXPECT_FALSE (live.clearSelectionSilently());
    EXPECT_EQ (told, 2);
}

TEST_F (CanvasLiveState, APruningThatRemovesNothingTellsNoOneAndKeepsFollowing)
{
    auto& fake = FakeEngine::instance();
    const auto clip = Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (clipAddress));
    fake.setIntFor ("mix_containsClip", clipAddress, 1);
    setPlaying (true);
    auto& live = start();
    live.addToSelection (EditItem::ofClip (clip));
    // Comes after the clip is added, because a selection change while playing would pause
    // following and hide what this test looks for. The listener is attached late for the same
    // reason, so its count starts at 0.
    live.followMode.set (FollowMode::following);
    int told = 0;
    auto listening = live.selectionChanged.listen ([&] { ++told; });

    // The refresh runs its pruning, finds the clip still in the mix and must leave everything
    // alone. Treating each pruning as a selection change would pause following on every import.
    itemsAddedOrRemoved();
    EXPECT_EQ (told, 0);
    EXPECT_EQ (live.selection().size(), 1u);
    EXPECT_EQ (live.followMode.get(), FollowMode::following) << "an import while playing does not pause following";
}

TEST_F (CanvasLiveState, StateOfClipsTheMixNoLongerHoldsIsDropped)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_nrOfClips", 1);
    fake.setPointerFor ("mix_clip", 0, reinterpret_cast<void*> (clipAddress));
    fake.setIntFor ("mixClip_uniqueId", clipAddress, 11);
    auto& live = start();
    // View states are keyed by the clip's unique id, not its address. The mix holds one clip, with
    // id 11, so the entry for 12 has no owner and goes at the next refresh.
    live.clipViewStates()[11] = std::make_shared<int> (1);
    live.clipViewStates()[12] = std::make_shared<int> (2);

    itemsAddedOrRemoved();
    EXPECT_EQ (live.clipViewStates().size(), 1u);
    EXPECT_TRUE (live.clipViewStates().contains (11));
    // The same refresh lays the clips out again. The size is asserted first because front() on an
    // empty container is undefined.
    ASSERT_EQ (live.clipLayout().size(), 1u);
    EXPECT_EQ (live.clipLayout().front().clip.address(), clipAddress);
}

TEST_F (CanvasLiveState, NoTicksOnceThePlayerLoadsAnotherProject)
{
    setPlaying (true);
    auto& live = start();
    EXPECT_TRUE (live.receivesPlayheadTicks());
    FakeEngine::instance().setReal ("mixPlayer_playheadPositionInBeats", 12.0);
    clock.frame();
    EXPECT_DOUBLE_EQ (live.canvasPlayhead.get(), 12.0);

    // No loaded mix is set for this project, so the chain from the player no longer leads to the
    // edited mix. The player learns of the switch through loadedProjectEntry(), not from the
    // changed answer alone.
    FakeEngine::instance().setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (otherProject));
    player->loadedProjectEntry();
    EXPECT_FALSE (live.receivesPlayheadTicks());
    EXPECT_FALSE (player->playheadTick.hasTicker());
    FakeEngine::instance().setReal ("mixPlayer_playheadPositionInBeats", 30.0);
    // The playhead has moved to 30 in the engine, yet the canvas keeps the last beat it showed for
    // its own project, 12.
    clock.frames (2);
    EXPECT_DOUBLE_EQ (live.canvasPlayhead.get(), 12.0);

    // Losing the project does not end the live state: once it is loaded again the same editor
    // takes ticks again, without another start().
    FakeEngine::instance().setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (projectAddress));
    player->loadedProjectEntry();
    EXPECT_TRUE (live.receivesPlayheadTicks());
}

TEST_F (CanvasLiveState, EndingTheLiveStateUnsubscribesFromTheMixAndThePlayer)
{
    auto& live = start();
    // Exactly one registration: a second would run each refresh twice, and one left behind after
    // endLive() could call into an editor that is gone.
    EXPECT_EQ (FakeChangeClosures::instance().registrations (mixObject()), 1);
    // TearDown() destroys the editor after this, so its destructor has to cope with a live state
    // that has already ended.
    live.endLive();
    EXPECT_EQ (FakeChangeClosures::instance().registrations (mixObject()), 0);
    EXPECT_FALSE (player->playheadTick.hasTicker());
    EXPECT_FALSE (live.receivesPlayheadTicks());
}
} // namespace
