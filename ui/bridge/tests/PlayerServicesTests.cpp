/*
 * Checks the playback functions, the mix and song player models and the device service against a
 * fake engine and a hand-driven frame clock. Engine notices are imitated by fetching the callback
 * that a model registered with the fake and calling it; frames pass when a test advances the
 * clock. What is checked is the exact order of engine calls, the number of notices, and when
 * tickers run. The fake is shared and reset around each test, and again inside tests wherever
 * earlier calls or scripts would distort a count.
 */
#include "ui/bridge/DeviceManagerService.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/bridge/PlaybackToggle.h"
#include "ui/bridge/SongPlayerService.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;

using Entry = void (*) (void);

// What the engine was handed for one callback parameter (kept by the fake).
Entry assignedEntry (const std::string& name)
{
    // The fake stores the callback as a plain pointer, so it is cast back to a function without
    // arguments. A model or service has to have registered it first; otherwise there is nothing to
    // call.
    return reinterpret_cast<Entry> (FakeEngine::instance().pointerResult (name));
}

// The keys join the registering engine function and the callback parameter with a dot; both parts
// must match the fake's spelling.
const std::string mixPlayStatusEntry = "mixPlayer_assignChangeCallbacks.playStatusChanged";
const std::string mixLoadedEntry = "mixPlayer_assignChangeCallbacks.assignedMixChanged";
const std::string songPlayStatusEntry = "songPlayer_assignChangeCallbacks.playStatusChanged";
const std::string songLoadedEntry = "songPlayer_assignChangeCallbacks.assignedSongChanged";
const std::string deviceEntry = "deviceManager_assignUpdateCallback.deviceChanged";

// Address 0 gives a null pointer, which the cases use for no loaded project.
void* at (std::uintptr_t address)
{
    return reinterpret_cast<void*> (address);
}

class PlayerServices : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    // The mix player model reads the level and clipping for its meter. Those two calls are dropped
    // here, so a test can demand that nothing else reached the engine.
    static std::vector<std::string> callsExceptMeter()
    {
        std::vector<std::string> kept;
        for (const auto& call : FakeEngine::instance().calls())
            if (call != "mixPlayer_lastLeveldB()" && call != "mixPlayer_wasClipping()")
                kept.push_back (call);
        return kept;
    }

    // Stands still until a test calls `frame` or `frames`, so tick counts are exact.
    uitest::ManualFrameClock clock;
};

// ---- Space ----

TEST_F (PlayerServices, SpaceSwitchesStopsOrPlaysByTheLoadedProject)
{
    const auto editorProject = bridge::Handle<ProjectHandle> (reinterpret_cast<ProjectHandle> (0x2000));
    struct Case
    {
        const char* name;
        std::uintptr_t loadedProject; // 0: none
        bool playing;
        bool editorMixLoads;
        std::optional<double> rangeStart;
        // The complete record in order; an extra query fails the case just as a missing call does.
        std::vector<std::string> calls;
    };
    // With 0x3000 loaded and the editor at 0x2000, the player is stopped and rewound, the editor's
    // mix is loaded, and play follows the seek. With 0x2000 itself loaded, the toggle asks whether
    // it is playing and either stops, or seeks to the range start if there is one and plays. With
    // nothing loaded there is nothing to stop, so the sequence begins at the rewind.
    const std::vector<Case> cases {
        // The engine stops on its next audio block, so it may still say playing: after a switch
        // the toggle plays without asking.
        { "another project playing", 0x3000, true, true, 16.0,
          { "mixPlayer_loadedProject()", "mixPlayer_stop()", "mixPlayer_rewind()", "mixProject_loadMix(0x2000)",
            "mixPlayer_loadProject(0x2000)", "mixPlayer_seekToBeat(16)", "mixPlayer_play()" } },
        { "another project stopped", 0x3000, false, true, 4.0,
          { "mixPlayer_loadedProject()", "mixPlayer_stop()", "mixPlayer_rewind()", "mixProject_loadMix(0x2000)",
            "mixPlayer_loadProject(0x2000)", "mixPlayer_seekToBeat(4)", "mixPlayer_play()" } },
        { "nothing loaded", 0, false, true, std::nullopt,
          { "mixPlayer_loadedProject()", "mixPlayer_rewind()", "mixProject_loadMix(0x2000)", "mixPlayer_loadProject(0x2000)",
            "mixPlayer_play()" } },
        // The other project must not play from the editor's range.
        { "editor's mix unloadable", 0x3000, true, false, 16.0,
          { "mixPlayer_loadedProject()", "mixPlayer_stop()", "mixPlayer_rewind()", "mixProject_loadMix(0x2000)" } },
        { "own project playing", 0x2000, true, true, 16.0,
          { "mixPlayer_loadedProject()", "mixPlayer_isPlaying()", "mixPlayer_stop()" } },
        { "own project stopped, range", 0x2000, false, true, 8.5,
          { "mixPlayer_loadedProject()", "mixPlayer_isPlaying()", "mixPlayer_seekToBeat(8.5)", "mixPlayer_play()" } },
        { "own project stopped, no range", 0x2000, false, true, std::nullopt,
          { "mixPlayer_loadedProject()", "mixPlayer_isPlaying()", "mixPlayer_play()" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& fake = FakeEngine::instance();
        // Clears the previous case's record and scripts; a mix left loadable would spoil the
        // unloadable case.
        fake.reset();
        fake.setPointer ("mixPlayer_loadedProject", at (c.loadedProject));
        fake.setInt ("mixPlayer_isPlaying", c.playing ? 1 : 0);
        if (c.editorMixLoads)
            fake.setPointerFor ("mixProject_loadMix", 0x2000, at (0x5000));

        bridge::togglePlayback (editorProject, c.rangeStart);
        EXPECT_EQ (fake.calls(), c.calls);
    }
}

TEST_F (PlayerServices, LoadingForPlaybackNeedsALoadableMix)
{
    auto& fake = FakeEngine::instance();
    const auto project = bridge::Handle<ProjectHandle> (reinterpret_cast<ProjectHandle> (0x2000));
    // No mix is scripted yet, so loading it yields null and the function must give up before it
    // touches the player.
    EXPECT_FALSE (bridge::loadProjectForPlayback (project));
    EXPECT_EQ (fake.callCount ("mixPlayer_loadProject"), 0) << "the player is left alone";

    fake.setPointerFor ("mixProject_loadMix", 0x2000, at (0x5000));
    EXPECT_TRUE (bridge::loadProjectForPlayback (project));
    EXPECT_EQ (fake.calls().back(), "mixPlayer_loadProject(0x2000)");

    // The loaded project is not scripted so far and comes back null, which has to become an empty
    // optional, not a handle to nothing.
    EXPECT_EQ (bridge::loadedPlayerProject(), std::nullopt) << "a null handle is none";
    fake.setPointer ("mixPlayer_loadedProject", at (0x2000));
    EXPECT_EQ (bridge::loadedPlayerProject(), project);
}

// ---- Master meter ----

TEST_F (PlayerServices, ThePeakHoldGrowsKeepsNaNAndTakesAnEqualLevel)
{
    struct Case
    {
        const char* name;
        std::vector<double> levels;
        double expectedHold;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two traces from the -60 start: for -6, -20, -60 the first level is louder and the later ones
    // are not, so the hold stays -6. For -0.0 then 0.0 the two compare equal, and the hold takes
    // the newer level, ending at +0.0. A NaN replaces the hold, and later levels do not displace
    // it.
    const std::vector<Case> cases {
        { "louder", { -6.0 }, -6.0 },
        { "holds the loudest", { -6.0, -20.0, -60.0 }, -6.0 },
        { "NaN level", { -6.0, nan }, nan },
        { "NaN stays until a reset", { nan, -6.0, 0.0 }, nan },
        { "equal takes the level", { -0.0, 0.0 }, 0.0 },
        { "equal takes the level, other sign", { 0.0, -0.0 }, -0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bridge::MixPlayerModel model;
        for (double level : c.levels)
        {
            // The level is scripted before the frame because the model reads it during the frame,
            // one reading per entry in `levels`.
            FakeEngine::instance().setReal ("mixPlayer_lastLeveldB", level);
            clock.frame();
        }
        const auto reading = model.masterLevel.get();
        // NaN is unequal to itself, so these cases need isnan instead of EXPECT_EQ.
        if (std::isnan (c.expectedHold))
        {
            EXPECT_TRUE (std::isnan (model.peakHoldDb()));
            EXPECT_TRUE (std::isnan (reading.peakHoldDb));
        }
        else
        {
            EXPECT_EQ (model.peakHoldDb(), c.expectedHold);
            // 0.0 and -0.0 compare equal, so the sign bit is what tells the two equal-level cases
            // apart.
            EXPECT_EQ (std::signbit (model.peakHoldDb()), std::signbit (c.expectedHold));
            EXPECT_EQ (reading.peakHoldDb, c.expectedHold);
        }
        if (std::isnan (c.levels.back()))
            EXPECT_TRUE (std::isnan (reading.levelDb));
        else
            EXPECT_EQ (reading.levelDb, c.levels.back());
    }
}

TEST_F (PlayerServices, TheMasterLevelIsToldEveryFrameAndResetsToMinus60)
{
    bridge::MixPlayerModel model;
    EXPECT_EQ (model.masterLevel.get().levelDb, -60.0);
    EXPECT_EQ (model.peakHoldDb(), -60.0);

    int notices = 0;
    auto listening = model.masterLevel.listen ([&] { ++notices; });
    auto& fake = FakeEngine::instance();
    fake.setReal ("mixPlayer_lastLeveldB", -3.0);
    fake.setInt ("mixPlayer_wasClipping", 1);
    // The scripted values stay the same over three frames, so a notifier that skipped unchanged
    // values would tell once instead of three times.
    clock.frames (3);
    EXPECT_EQ (notices, 3) << "three equal readings, three notices";
    EXPECT_TRUE (model.masterLevel.get().clipping);
    EXPECT_EQ (model.masterLevel.get().peakHoldDb, -3.0);

    model.resetMasterClipping();
    EXPECT_EQ (fake.callCount ("mixPlayer_clearClipping"), 1);
    // The hold drops as part of the reset itself, with no frame in between.
    EXPECT_EQ (model.peakHoldDb(), -60.0);
    // Quieter than the earlier -3, so the hold of -30 below shows that the old peak is gone;
    // without the reset it would still be -3.
    fake.setReal ("mixPlayer_lastLeveldB", -30.0);
    fake.setInt ("mixPlayer_wasClipping", 0);
    clock.frame();
    EXPECT_EQ (model.masterLevel.get().peakHoldDb, -30.0);
    EXPECT_FALSE (model.masterLevel.get().clipping);
}

// A stopped player's meter falls to its floor and stays there: the model stops reading it
// there, so an idle program has no frame to run, and starts again when the player starts.
TEST_F (PlayerServices, TheMasterLevelIsReadWhileItCanMoveAndNotAtTheFloorWhileStopped)
{
    auto& fake = FakeEngine::instance();
    fake.setReal ("mixPlayer_lastLeveldB", -12.0);
    bridge::MixPlayerModel model;
    // Counted while the model's meter ticker is running, so one less than this later means that
    // the meter has stopped.
    const auto tickersAlone = clock.runningTickers();
    int notices = 0;
    auto listening = model.masterLevel.listen ([&] { ++notices; });

    clock.frames (3);
    EXPECT_EQ (notices, 3) << "a stopped player's meter above its floor still falls";
    // The first of the next three frames reads the floor and tells it, then reading ends: 3 + 1 =
    // 4 notices.
    fake.setReal ("mixPlayer_lastLeveldB", -60.0);
    clock.frames (3);
    EXPECT_EQ (notices, 4) << "read until it reached the floor";
    EXPECT_EQ (model.masterLevel.get().levelDb, -60.0);
    EXPECT_EQ (clock.runningTickers(), tickersAlone - 1);

    fake.setInt ("mixPlayer_isPlaying", 1);
    // Calls the model's entry directly in place of an engine notice. The playing flag is scripted
    // first, because the model asks for it when told.
    model.playStateEntry();
    clock.frames (3);
    EXPECT_EQ (notices, 7) << "a playing player's meter is read every frame, even at the floor";

    fake.setInt ("mixPlayer_isPlaying", 0);
    model.playStateEntry();
    // Stopped and already at the floor, the meter gets one more reading and then rests, so two
    // frames add one notice: 7 + 1 = 8.
    clock.frames (2);
    EXPECT_EQ (notices, 8);
    // The reset wakes the resting meter for a single reading, so two more frames again add one
    // notice.
    model.resetMasterClipping();
    clock.frames (2);
    EXPECT_EQ (notices, 9) << "a reset is shown at the next frame";
}

TEST_F (PlayerServices, AModelMadeLaterTakesTheMeterAndTheReportsOver)
{
    auto first = std::make_unique<bridge::MixPlayerModel>();
    int firstNotices = 0;
    auto firstListening = first->playStateChanged.listen ([&] { ++firstNotices; });

    bridge::MixPlayerModel second;
    int secondNotices = 0;
    auto secondListening = second.playStateChanged.listen ([&] { ++secondNotices; });

    // Drops the calls made while the two models were built, so the count below covers this one
    // frame. Two running meters would give 2.
    FakeEngine::instance().reset();
    clock.frame();
    EXPECT_EQ (FakeEngine::instance().callCount ("mixPlayer_lastLeveldB"), 1) << "one meter reads the engine";

    // The engine keeps one listener, and the entries reach the model made last.
    FakeEngine::instance().reset();
    // The first model ends after others have taken over, and its listening outlives it; neither
    // may disturb the models made later.
    first.reset();
    bridge::MixPlayerModel third;
    // Fired before anyone listens to `third`: the earlier listeners must hear nothing, because the
    // entry now leads to the newest model.
    assignedEntry (mixPlayStatusEntry)();
    EXPECT_EQ (firstNotices, 0);
    EXPECT_EQ (secondNotices, 0);
    int thirdNotices = 0;
    auto thirdListening = third.playStateChanged.listen ([&] { ++thirdNotices; });
    assignedEntry (mixPlayStatusEntry)();
    EXPECT_EQ (thirdNotices, 1);
}

// ---- Engine notices and playhead ticks, both players ----

// One player model as the tests see it: how the fake says it plays, the entries it handed to
// the engine and its notifiers.
struct PlayerUnderTest
{
    const char* name;
    std::string isPlayingFunction;
    std::string playStatusEntry;
    std::string loadedEntry;
    std::function<void()> make;
    // The getters look the model up when called, so they are usable between `make` and `drop` and
    // not outside that span.
    std::function<kit::Notifier&()> playStatusNotifier;
    std::function<kit::Notifier&()> loadedNotifier;
    std::function<bridge::PlayheadTickNotifier&()> ticks;
    std::function<void()> drop;
};

class PlayerNotices : public PlayerServices
{
protected:
    // Building the list makes no model; the functions capture the fixture and fill its members
    // later. That lets the tests reset the fake before a player registers its callbacks.
    std::vector<PlayerUnderTest> players()
    {
        return {
            { "mix player", "mixPlayer_isPlaying", mixPlayStatusEntry, mixLoadedEntry,
              [this] { mixModel = std::make_unique<bridge::MixPlayerModel>(); },
              [this]() -> kit::Notifier& { return mixModel->playStateChanged; },
              [this]() -> kit::Notifier& { return mixModel->loadedProjectChanged; },
              [this]() -> bridge::PlayheadTickNotifier& { return mixModel->playheadTick; }, [this] { mixModel.reset(); } },
            { "song player", "songPlayer_isPlaying", songPlayStatusEntry, songLoadedEntry,
              [this] { songService = std::make_unique<bridge::SongPlayerService>(); },
              [this]() -> kit::Notifier& { return songService->playStatusNotifier; },
              [this]() -> kit::Notifier& { return songService->loadedSongNotifier; },
              [this]() -> bridge::PlayheadTickNotifier& { return songService->playheadNotifier; },
              [this] { songService.reset(); } },
        };
    }

    // Empty until a test calls `make`. If a test returns early, they still end before the base
    // fixture's `clock`.
    std::unique_ptr<bridge::MixPlayerModel> mixModel;
    std::unique_ptr<bridge::SongPlayerService> songService;
};

// Listening to ticks is not the same as subscribing: `listen` makes no ticker, so the play-state
// notice has nothing to start and must neither tick nor ask the engine whether it is playing. A
// loaded notice is told separately and leaves the play state's count alone.
TEST_F (PlayerNotices, APlayStateNoticeWithoutTickSubscribersTellsOnlyThePlayState)
{
    for (auto& player : players())
    {
        SCOPED_TRACE (player.name);
        FakeEngine::instance().reset();
        player.make();
        int playState = 0, ticks = 0, loaded = 0;
        auto a = player.playStatusNotifier().listen ([&] { ++playState; });
        auto b = player.ticks().listen ([&] { ++ticks; });
        auto c = player.loadedNotifier().listen ([&] { ++loaded; });

        FakeEngine::instance().setInt (player.isPlayingFunction, 1);
        assignedEntry (player.playStatusEntry)();
        EXPECT_EQ (playState, 1);
        EXPECT_EQ (ticks, 0);
        EXPECT_FALSE (player.ticks().hasTicker());
        EXPECT_EQ (FakeEngine::instance().callCount (player.isPlayingFunction), 0) << "nothing to start or stop";

        assignedEntry (player.loadedEntry)();
        assignedEntry (player.loadedEntry)();
        EXPECT_EQ (loaded, 2);
        EXPECT_EQ (playState, 1);
        player.drop();
    }
}

// A play-state notice does two things for subscribers: it brings the ticker in line with the
// engine's playing flag, and it tells one tick itself. The ticks from notices and from frames add
// up in one counter.
TEST_F (PlayerNotices, NoticesStartAndStopTheTickerAndTellTheTicksOnce)
{
    for (auto& player : players())
    {
        SCOPED_TRACE (player.name);
        FakeEngine::instance().reset();
        player.make();
        auto& fake = FakeEngine::instance();
        int ticks = 0;
        auto subscription = player.ticks().subscribe ([&] { ++ticks; });
        ASSERT_TRUE (player.ticks().hasTicker());
        EXPECT_FALSE (player.ticks().isTicking()) << "created stopped while the player is stopped";

        fake.setInt (player.isPlayingFunction, 1);
        assignedEntry (player.playStatusEntry)();
        EXPECT_TRUE (player.ticks().isTicking());
        // The notice alone gives 1 without any frame; the two frames after it bring the count to
        // 3.
        EXPECT_EQ (ticks, 1);
        clock.frames (2);
        EXPECT_EQ (ticks, 3);

        fake.setInt (player.isPlayingFunction, 0);
        assignedEntry (player.playStatusEntry)();
        EXPECT_FALSE (player.ticks().isTicking());
        // The stop notice tells one tick as well, 3 + 1 = 4, although the ticker has just stopped.
        EXPECT_EQ (ticks, 4);
        clock.frames (2);
        EXPECT_EQ (ticks, 4) << "no ticks while stopped";

        // A repeated notice changes nothing but still tells once.
        assignedEntry (player.playStatusEntry)();
        EXPECT_FALSE (player.ticks().isTicking());
        EXPECT_EQ (ticks, 5);
        subscription.reset();
        player.drop();
    }
}

TEST_F (PlayerNotices, TheFirstSubscriberMakesTheTickerAndTheLastDropsIt)
{
    for (auto& player : players())
    {
        SCOPED_TRACE (player.name);
        FakeEngine::instance().reset();
        player.make();
        auto& ticks = player.ticks();
        // Counted after `make`, so tickers that the player runs for itself, such as the mix
        // player's meter, belong to the baseline.
        const int tickersBefore = clock.runningTickers();
        EXPECT_FALSE (ticks.hasTicker());

        // No notice is sent in this test, so the ticker can start right away only if subscribing
        // asks the engine whether it is playing.
        FakeEngine::instance().setInt (player.isPlayingFunction, 1);
        int firstTicks = 0, secondTicks = 0;
        auto first = ticks.subscribe ([&] { ++firstTicks; });
        EXPECT_TRUE (ticks.isTicking()) << "started at once while playing";
        EXPECT_EQ (clock.runningTickers(), tickersBefore + 1);
        auto second = ticks.subscribe ([&] { ++secondTicks; });
        EXPECT_EQ (clock.runningTickers(), tickersBefore + 1) << "one ticker for all subscribers";
        clock.frame();
        EXPECT_EQ (firstTicks, 1);
        EXPECT_EQ (secondTicks, 1);

        // One subscriber is left, so the ticker has to stay; from here on just the second counter
        // moves.
        ticks.unsubscribe (first);
        EXPECT_TRUE (ticks.hasTicker());
        clock.frame();
        EXPECT_EQ (firstTicks, 1);
        EXPECT_EQ (secondTicks, 2);

        // Assigning an empty subscription ends the held one just as `unsubscribe` does, and as it
        // was the last, the ticker goes with it.
        second = {};
        EXPECT_FALSE (ticks.hasTicker());
        EXPECT_EQ (clock.runningTickers(), tickersBefore);
        player.drop();
    }
}

TEST_F (PlayerNotices, ASubscriberMayEndDuringItsTickAndOutliveThePlayer)
{
    for (auto& player : players())
    {
        SCOPED_TRACE (player.name);
        FakeEngine::instance().reset();
        player.make();
        FakeEngine::instance().setInt (player.isPlayingFunction, 1);
        // Declared before it is filled, because the callback below refers to it.
        bridge::PlayheadTickNotifier::Subscription subscription;
        int ticks = 0;
        // The callback ends its own subscription while the notifier is still telling ticks, so the
        // notifier must cope with its list and its ticker going away in the middle of a round.
        subscription = player.ticks().subscribe ([&] {
            ++ticks;
            subscription.reset();
        });
        clock.frame();
        EXPECT_EQ (ticks, 1);
        EXPECT_FALSE (player.ticks().hasTicker());
        // The engine still says playing, so the unchanged count comes from the missing subscriber
        // and not from a stop.
        clock.frame();
        EXPECT_EQ (ticks, 1);

        // Subscribing again makes a new ticker; the subscription may outlive its player.
        auto again = player.ticks().subscribe ([&] { ++ticks; });
        clock.frame();
        EXPECT_EQ (ticks, 2);
        // The player goes first here, so the later `reset` must not reach for the destroyed
        // notifier.
        player.drop();
        again.reset();
        EXPECT_FALSE (again.active());
    }
}

// ---- Device changes and callbacks without a service ----

TEST_F (PlayerServices, EachDeviceReportTellsDevicesChangedOnce)
{
    bridge::DeviceManagerService service;
    // Building the service must register the callback and do nothing else with the engine.
    EXPECT_EQ (FakeEngine::instance().calls(), std::vector<std::string> { "deviceManager_assignUpdateCallback(entry)" });
    int notices = 0;
    auto listening = service.devicesChanged.listen ([&] { ++notices; });
    assignedEntry (deviceEntry)();
    assignedEntry (deviceEntry)();
    EXPECT_EQ (notices, 2);
}

TEST_F (PlayerServices, ACallbackAfterItsServiceEndedLogsOneLineAndDoesNothing)
{
    struct Case
    {
        std::string entry;
        std::function<void()> makeAndDrop;
        std::string line;
    };
    // The model or service lives just for the length of `makeAndDrop`: long enough to register its
    // entries, gone before one is called. Both players have two entries, each with a log line of
    // its own.
    const std::vector<Case> cases {
        { mixPlayStatusEntry, [] { bridge::MixPlayerModel model; },
          "Mixwell: mix player play-state callback without a MixPlayerModel\n" },
        { mixLoadedEntry, [] { bridge::MixPlayerModel model; },
          "Mixwell: mix player loaded-project callback without a MixPlayerModel\n" },
        { songPlayStatusEntry, [] { bridge::SongPlayerService service; },
          "Mixwell: song player play-status callback without a SongPlayerService\n" },
        { songLoadedEntry, [] { bridge::SongPlayerService service; },
          "Mixwell: song player loaded-song callback without a SongPlayerService\n" },
        { deviceEntry, [] { bridge::DeviceManagerService service; },
          "Mixwell: device update callback without a DeviceManagerService\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        FakeEngine::instance().reset();
        c.makeAndDrop();
        // Taken before the second reset, while the fake still holds what was registered. That
        // reset then clears the calls from making and dropping, so the final check sees nothing
        // but the late callback's own.
        const auto entry = assignedEntry (c.entry);
        ASSERT_NE (entry, nullptr);
        FakeEngine::instance().reset();
        ::testing::internal::CaptureStderr();
        entry();
        EXPECT_EQ (::testing::internal::GetCapturedStderr(), c.line);
        EXPECT_TRUE (callsExceptMeter().empty());
    }
}
} // namespace
