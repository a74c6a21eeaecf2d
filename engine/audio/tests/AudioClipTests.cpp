/*
 * Checks how a clip stores its time range in the "bounds" property of its state tree, records undo
 * for a change and tells two kinds of listener about it. The fixture registers one recorder as
 * both kinds, so the order between them can be read from a single list of strings. The later tests
 * build clips on trees made beforehand, and one of them changes the bounds from a second thread
 * while the player lock is held.
 */
#include "engine/audio/Clip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo::audio
{
namespace
{
    using Range = juce::Range<double>;

    /** A grid of one constant tempo from 0 s. */
    class FakeBeatMap final : public BeatMapInterface
    {
    public:
        explicit FakeBeatMap (double bpm) : tempo (bpm) {}
        double nrOfBeats() const override { return 100.0; }
        // At 120 bpm beat 2 lies at 2 * 60 / 120 = 1 s, and beatAt turns 1 s back into beat 2.
        units::Seconds secAt (units::Beats beat) const override { return units::Seconds (beat.count() * 60.0 / tempo); }
        units::Beats beatAt (units::Seconds time) const override { return units::Beats (time.count() * tempo / 60.0); }
        units::Tempo tempoIfConstant() const override { return units::Tempo (tempo); }
        std::unique_ptr<BeatMapInterface> clone() const override { return std::make_unique<FakeBeatMap> (tempo); }

    private:
        double tempo;
    };

    /** Records every call of both listener kinds, in order. */
    struct Recorder : Clip::Listener, Clip::PlayerListener
    {
        std::vector<std::string> calls;
        // Runs in the middle of a notification, so a test can change the listener lists while the
        // clip is still going through them.
        std::function<void()> onCall;

        void audioClipBoundsChanged (Clip&) override { record ("model"); }
        void audioClipBoundsChanged (Clip&, bool syncPhase) override { record (syncPhase ? "player sync" : "player"); }
        void audioClipNeedsPhaseSync (Clip&) override { record ("phase"); }

        void record (std::string call)
        {
            // The call is stored before the hook runs, so it is on record even when the hook
            // unregisters this recorder.
            calls.push_back (std::move (call));
            if (onCall)
                onCall();
        }
    };
} // namespace

class AudioClipTest : public ::testing::Test
{
protected:
    // Declared before the clip, which is given its address, so that it is built first and
    // destroyed last.
    core::UndoContext undo;
    Clip clip { nullptr, Range (1.0, 5.0), std::make_unique<FakeBeatMap> (120.0), &undo };
    Recorder recorder;

    void SetUp() override
    {
        clip.addListener (&recorder);
        clip.addPlayerListener (&recorder);
    }
};

TEST_F (AudioClipTest, ANewClipHoldsItsBoundsWithoutRecordingUndo)
{
    EXPECT_EQ (clip.getState().getType(), juce::Identifier ("AudioClip"));
    EXPECT_EQ (Clip::ID, juce::Identifier ("AudioClip"));
    // The start comes first and both ends have fifteen decimals. The text is compared, so a change
    // of the stored format fails here.
    EXPECT_EQ (clip.getState()["bounds"].toString(), "1.000000000000000,5.000000000000000");
    EXPECT_EQ (clip.getBounds(), Range (1.0, 5.0));
    // Building the clip writes its bounds to the state. If that were an undo step, undoing it
    // would take the bounds away from a clip that still exists.
    EXPECT_FALSE (undo.undoManager.canUndo());

    EXPECT_EQ (clip.getPitchOffset(), 0.0f);
    EXPECT_EQ (clip.getLoopRange(), Range());
    EXPECT_FALSE (clip.isLoopEnabled());
    EXPECT_EQ (clip.getPlayheadPositionInSecs(), -1.0f) << "no player reports a position";
    EXPECT_EQ (clip.getBeatMap()->beatAt (units::Seconds (1.0)), units::Beats (2.0));
}

TEST_F (AudioClipTest, ChangingBoundsRecordsUndoAndTellsBothKindsModelFirst)
{
    struct Case
    {
        Range bounds;
        bool syncPhase;
        bool undoable;
        std::vector<std::string> calls;
    };
    // The cases share one clip, so each starts from the bounds the one before it left. The third
    // asks for 2 to 6 again and makes no undo step, yet the listeners are called and the sync flag
    // is passed on.
    const Case cases[] = {
        { Range (1.0, 5.0), false, false, { "model", "player" } },     // the same bounds: no undo step
        { Range (2.0, 6.0), false, true, { "model", "player" } },
        { Range (2.0, 6.0), true, false, { "model", "player sync" } },
        { Range (3.0, 4.0), true, true, { "model", "player sync" } },
    };
    for (const auto& c : cases)
    {
        // With the history emptied first, canUndo speaks of this case's change alone.
        undo.undoManager.clearUndoHistory();
        recorder.calls.clear();
        clip.changeBounds (c.bounds, c.syncPhase);
        EXPECT_EQ (clip.getBounds(), c.bounds);
        EXPECT_EQ (recorder.calls, c.calls);
        EXPECT_EQ (undo.undoManager.canUndo(), c.undoable);
    }
}

TEST_F (AudioClipTest, UndoAndRedoTellPlayersToSyncTheirPhase)
{
    undo.undoManager.beginNewTransaction();
    clip.changeBounds (Range (2.0, 3.0), false);
    recorder.calls.clear();

    // The change was made with syncPhase false, but undo changes the state without passing through
    // changeBounds, and the players are then told to sync.
    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_EQ (clip.getBounds(), Range (1.0, 5.0));
    EXPECT_EQ (recorder.calls, (std::vector<std::string> { "model", "player sync" }));

    recorder.calls.clear();
    ASSERT_TRUE (undo.undoManager.redo());
    EXPECT_EQ (clip.getBounds(), Range (2.0, 3.0));
    EXPECT_EQ (recorder.calls, (std::vector<std::string> { "model", "player sync" }));
}

TEST_F (AudioClipTest, SuspendedUndoWritesWithoutRecording)
{
    undo.undoSuspended = true;
    clip.changeBounds (Range (0.5, 0.75), true);
    EXPECT_EQ (clip.getBounds(), Range (0.5, 0.75));
    EXPECT_FALSE (undo.undoManager.canUndo());
}

TEST_F (AudioClipTest, ListenersMayRemoveThemselvesAndOthersDuringACall)
{
    Recorder other;
    clip.addPlayerListener (&other);
    // The hook first runs inside the model call, which comes before the players are told. By then
    // both player listeners are gone, so neither hears of the change.
    recorder.onCall = [&] {
        clip.removeListener (&recorder);
        clip.removePlayerListener (&recorder);
        clip.removePlayerListener (&other);
    };

    clip.changeBounds (Range (2.0, 4.0), false);
    EXPECT_EQ (recorder.calls, (std::vector<std::string> { "model" }));
    EXPECT_TRUE (other.calls.empty());
    EXPECT_EQ (clip.getNumPlayerListeners(), 0);
}

TEST_F (AudioClipTest, PhaseSyncReachesPlayersOnly)
{
    // The recorder is on both lists, so a second entry would mean that more than the player list
    // was called.
    clip.signalPhaseSync();
    EXPECT_EQ (recorder.calls, (std::vector<std::string> { "phase" }));
}

TEST (AudioClipOnExistingState, ReadsTheNodeAndWritesNothing)
{
    core::UndoContext undo;
    juce::ValueTree stored (Clip::ID);
    stored.setProperty ("bounds", "2.5,7.25", nullptr);
    // Taken before the clip exists, so that rewriting "2.5,7.25" with fifteen decimals would show
    // as a difference.
    const auto before = stored.toXmlString();

    Clip clip (stored, nullptr, nullptr, &undo);
    EXPECT_EQ (clip.getBounds(), Range (2.5, 7.25));
    // Two ValueTree objects are equal only when they refer to the same node; a copy with equal
    // contents would fail.
    EXPECT_EQ (clip.getState(), stored) << "the node itself, not a copy";
    EXPECT_EQ (stored.toXmlString(), before);
    EXPECT_EQ (clip.getBeatMap(), nullptr);

    juce::ValueTree empty (Clip::ID);
    Clip withoutBounds (empty, nullptr, nullptr, &undo);
    EXPECT_EQ (withoutBounds.getBounds(), Range (0.0, 0.0));
    EXPECT_FALSE (empty.hasProperty ("bounds"));
    EXPECT_FALSE (undo.undoManager.canUndo());

    // A direct edit of the node (as a pasted or reloaded state does) reaches the players.
    struct Counter : Clip::PlayerListener
    {
        int syncs = 0;
        void audioClipBoundsChanged (Clip&, bool syncPhase) override { syncs += syncPhase ? 1 : 0; }
        void audioClipNeedsPhaseSync (Clip&) override {}
    } counter;
    clip.addPlayerListener (&counter);
    // This write goes past the clip and carries no sync flag. The clip notices it through the tree
    // and passes true to the players, which the counter counts once.
    stored.setProperty ("bounds", "3,4", nullptr);
    EXPECT_EQ (clip.getBounds(), Range (3.0, 4.0));
    EXPECT_EQ (counter.syncs, 1);
    clip.removePlayerListener (&counter);
}

TEST (AudioClipPlayerLock, ThePlayersBoundsChangeOnlyUnderTheLock)
{
    // A loader that holds the player lock while it assigns a player reads the bounds the
    // players were told, however the message thread changes them meanwhile.
    std::mutex playerLock;
    Clip clip { nullptr, Range (1.0, 5.0), nullptr, nullptr };
    clip.setPlayerLock (&playerLock);

    struct ModelTold : Clip::Listener
    {
        std::atomic<bool> told { false };
        void audioClipBoundsChanged (Clip&) override { told = true; }
    } model;
    clip.addListener (&model);

    struct PlayerSees : Clip::PlayerListener
    {
        Range seen;
        // Read inside the callback, so the range kept for players must already be the new one when
        // they are told.
        void audioClipBoundsChanged (Clip& changed, bool) override { seen = changed.getBoundsForPlayers(); }
        void audioClipNeedsPhaseSync (Clip&) override {}
    } player;

    std::unique_lock loader (playerLock);
    // The loader holds this non-recursive mutex here, so adding a player listener must not lock it
    // as well, or the test would hang.
    clip.addPlayerListener (&player);
    std::thread messageThread ([&clip] { clip.changeBounds (Range (2.0, 3.0), false); });
    // Once the model listener has been told, the change is under way and only the lock keeps it
    // from the players. Without this wait the check below could pass just because the thread had
    // not started.
    while (! model.told)
        std::this_thread::yield();

    EXPECT_EQ (clip.getBoundsForPlayers(), Range (1.0, 5.0)) << "not yet told";
    // Must come before the join, since the other thread needs the lock to finish.
    loader.unlock();
    messageThread.join();

    EXPECT_EQ (player.seen, Range (2.0, 3.0));
    EXPECT_EQ (clip.getBoundsForPlayers(), Range (2.0, 3.0));

    juce::ValueTree stored (Clip::ID);
    stored.setProperty ("bounds", "2.5,7.25", nullptr);
    EXPECT_EQ (Clip (stored, nullptr, nullptr, nullptr).getBoundsForPlayers(), Range (2.5, 7.25));
}

TEST (AudioClipOnExistingState, ReversedStoredBoundsReadAsAnEmptyRangeAtTheStart)
{
    juce::ValueTree stored (Clip::ID);
    // The end lies before the start. The stored start wins and the length becomes zero; the two
    // are not swapped to 2 to 7.
    stored.setProperty ("bounds", "7,2", nullptr);
    Clip clip (stored, nullptr, nullptr, nullptr);
    EXPECT_EQ (clip.getBounds(), Range (7.0, 7.0));
}
} // namespace kelvo::audio
