/*
 * Drives the engine bridge's start-up against a fake engine and a lookup-recording resolver, then
 * checks what was looked up, what was called and what came back on failure. The fixture drops the
 * bridge before and after each test, because the accessor hands out the same bridge again once one
 * exists. Lookups and selected engine calls go into one event list, so their relative order can be
 * compared. Some tests hook an engine call to post, or to ask for the bridge again, while start-up
 * is still under way.
 */
#include "toolkit/Runtime.h"
#include "toolkit/UiObject.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

namespace
{
using bridge::AudioEngineBridge;
using uitest::FakeEngine;

// The order counts: the start-up test compares these one by one with the recorded lookups, so
// moving a name here must go with the same move in the bridge.
const std::vector<std::string> startupLookups {
    "kelvo_audioEngineAPIVersion", "kelvo_startAudioEngine", "kelvo_initUiRuntimeApi",
    "kelvo_registerUiSendPort", "kelvo_executeUiCallback", "kelvo_registerMockUiCallback",
    "kelvo_triggerMockCallbackIn", "kelvo_triggerTestCrash", "kelvo_assignUiClosureExecutor",
    "kelvo_clearUiClosureExecutor", "playTestSound", "getCpuUsage",
};

const std::vector<std::string> generatorLookups {
    "mixGenerator_assignProject", "mixGenerator_latestMix", "mixGenerator_playlist",
    "mixGenerator_structure", "mixGenerator_changePlaylist", "mixGenerator_changeStructure",
    "mixGenerator_registerChangeClosure", "mixGenerator_unregisterChangeClosure",
};

// Formats through a stream so the text can be matched inside the fake's recorded calls; this works
// as long as the fake prints pointers the same way.
std::string addressText (const void* pointer)
{
    std::ostringstream out;
    out << pointer;
    return out.str();
}

// Each test starts from no bridge, with every lookup and every start-up call in one list.
class EngineBridgeStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioEngineBridge::forgetForTesting();
        FakeEngine::instance().reset();
        resolver.onLookup = [this] (const std::string& name) { events.push_back ("lookup " + name); };
        // The hook copies name, a pointer to a string literal, so it stays valid after the loop;
        // capturing it by reference would leave it dangling.
        for (const char* name : { "kelvo_initUiRuntimeApi", "kelvo_registerUiSendPort", "kelvo_assignUiClosureExecutor",
                                  "kelvo_startAudioEngine", "kelvo_executeUiCallback" })
            FakeEngine::instance().onCall (name, [this, name] { events.push_back (std::string ("call ") + name); });
    }

    void TearDown() override { AudioEngineBridge::forgetForTesting(); }

    // Output is captured around the accessor alone and kept in printed, so messages from other
    // steps can't slip into the comparison.
    AudioEngineBridge* startCapturingStderr (std::string* failure = nullptr)
    {
        ::testing::internal::CaptureStderr();
        auto* bridge = AudioEngineBridge::instance (failure);
        printed = ::testing::internal::GetCapturedStderr();
        return bridge;
    }

    uitest::CountingResolver resolver;
    std::vector<std::string> events;
    std::string printed;
};

TEST_F (EngineBridgeStartup, LooksUpAllTwelveNamesThenStartsInOrderAndCreatesTheServices)
{
    auto* bridge = startCapturingStderr();
    ASSERT_NE (bridge, nullptr) << printed;
    EXPECT_EQ (printed, "");

    // Twelve lookups, four calls and eight lookups make 24 entries. The filter below keeps order
    // and repeats, so a name looked up twice or a call made too early fails the comparison, while
    // other events drop out.
    std::vector<std::string> expected;
    for (const auto& name : startupLookups)
        expected.push_back ("lookup " + name);
    for (const char* call : { "kelvo_initUiRuntimeApi", "kelvo_registerUiSendPort", "kelvo_assignUiClosureExecutor",
                              "kelvo_startAudioEngine" })
        expected.push_back (std::string ("call ") + call);
    for (const auto& name : generatorLookups)
        expected.push_back ("lookup " + name);
    // The services' own lookups and calls come in between (BridgeServicesTests checks those).
    std::vector<std::string> bridgeEvents;
    for (const auto& event : events)
        if (std::find (expected.begin(), expected.end(), event) != expected.end())
            bridgeEvents.push_back (event);
    EXPECT_EQ (bridgeEvents, expected);

    const auto calls = FakeEngine::instance().calls();
    EXPECT_NE (std::find (calls.begin(), calls.end(), "kelvo_registerUiSendPort(" + std::to_string (bridge->receivingPort()) + ")"),
               calls.end());
    EXPECT_NE (std::find (calls.begin(), calls.end(), "kelvo_startAudioEngine(" + addressText (bridge->handle()) + ")"),
               calls.end())
        << "the engine's owner is the bridge itself";

    // The services exist when the accessor first returns; the preset library is not bound yet.
    EXPECT_NE (&bridge->deviceManagerService(), nullptr);
    EXPECT_NE (&bridge->musicLibraryService(), nullptr);
    EXPECT_NE (&bridge->playlistLibraryService(), nullptr);
    EXPECT_NE (&bridge->mixPlayerModel(), nullptr);
    EXPECT_NE (&bridge->songPlayerService(), nullptr);
    EXPECT_NE (&bridge->mixGeneratorService(), nullptr);
    EXPECT_TRUE (bridge->presetLibrary().isNull());
    EXPECT_EQ (AudioEngineBridge::existing(), bridge);
}

TEST_F (EngineBridgeStartup, ASecondCallReturnsTheSameBridgeAndStartsNothing)
{
    auto* first = AudioEngineBridge::instance();
    const auto lookupsAfterFirst = resolver.lookups().size();
    auto* second = AudioEngineBridge::instance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    EXPECT_EQ (FakeEngine::instance().callCount ("kelvo_startAudioEngine"), 1);
    EXPECT_EQ (resolver.lookups().size(), lookupsAfterFirst);
}

TEST_F (EngineBridgeStartup, TheKeptFunctionsPassThrough)
{
    auto* bridge = AudioEngineBridge::instance();
    ASSERT_NE (bridge, nullptr);
    FakeEngine::instance().setReal ("getCpuUsage", 0.25);
    EXPECT_DOUBLE_EQ (bridge->cpuUsage(), 0.25);
    bridge->triggerTestCrash (true);
    EXPECT_EQ (FakeEngine::instance().calls().back(), "kelvo_triggerTestCrash(true)");
}

TEST_F (EngineBridgeStartup, APostedCallObjectReachesTheEngineOnTheUiThread)
{
    // The engine may post as soon as it knows the port: the handler must already be there.
    bool postedWhileRegistering = false;
    FakeEngine::instance().onCall ("kelvo_registerUiSendPort", [&] {
        // The hook reads the port from the call it is running in, so the fake must record a call
        // before running its hook. For a recorded kelvo_registerUiSendPort(42), cutting the name
        // and bracket leaves 42), and stoll stops at the closing bracket and gives 42.
        const auto port = std::stoll (FakeEngine::instance().calls().back().substr (std::string ("kelvo_registerUiSendPort(").size()));
        postedWhileRegistering = uitest::UiTestApp::instance().runtime().post (port, 0x1234);
    });
    auto* bridge = AudioEngineBridge::instance();
    ASSERT_NE (bridge, nullptr);
    EXPECT_TRUE (postedWhileRegistering);

    // The port is copied into the thread. Joining first means the post has been made by the time
    // the wait begins; the count of 2 covers this post and the one made during registration.
    std::thread engineThread ([port = bridge->receivingPort()] { toolkit::Runtime::instance()->post (port, 0x5678); });
    engineThread.join();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([] { return FakeEngine::instance().callCount ("kelvo_executeUiCallback") == 2; }));
    const auto calls = FakeEngine::instance().calls();
    // The recorded arguments are decimal: 0x1234 is 4660 and 0x5678 is 22136. Each is searched for
    // by itself, so their order is left open.
    EXPECT_NE (std::find (calls.begin(), calls.end(), "kelvo_executeUiCallback(4660)"), calls.end());
    EXPECT_NE (std::find (calls.begin(), calls.end(), "kelvo_executeUiCallback(22136)"), calls.end());
}

class EngineBridgeMissingName : public EngineBridgeStartup, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (EngineBridgeMissingName, StopsTheStartWithTheNameAndKeepsNoBridge)
{
    const std::string name = GetParam();
    resolver.hide (name);
    std::string failure;
    EXPECT_EQ (startCapturingStderr (&failure), nullptr);
    // The same message goes out twice: on stderr with a line end, and to the caller's string
    // without one.
    EXPECT_EQ (printed, "Mixwell: engine function not found: " + name + "\n");
    EXPECT_EQ (failure, "Mixwell: engine function not found: " + name);
    EXPECT_EQ (AudioEngineBridge::existing(), nullptr);
    EXPECT_TRUE (FakeEngine::instance().calls().empty()) << "no start-up function is called before all are found";
}

// The names the bridge looks up and never calls are required all the same.
INSTANTIATE_TEST_SUITE_P (DiscardedNames, EngineBridgeMissingName,
                          ::testing::Values ("kelvo_audioEngineAPIVersion", "kelvo_registerMockUiCallback",
                                             "kelvo_triggerMockCallbackIn", "kelvo_clearUiClosureExecutor", "playTestSound"));

TEST_F (EngineBridgeStartup, AnEngineThatRefusesTheRuntimesInterfaceIsNotStarted)
{
    FakeEngine::instance().setInt ("kelvo_initUiRuntimeApi", -1);
    std::string failure;
    EXPECT_EQ (startCapturingStderr (&failure), nullptr);
    EXPECT_EQ (printed, "Mixwell: the engine refused the UI runtime's interface\n");
    EXPECT_EQ (AudioEngineBridge::existing(), nullptr);
    // Comparing the whole list, instead of searching it, shows that the refusal was the last
    // engine call made.
    EXPECT_EQ (FakeEngine::instance().callNames(), std::vector<std::string> { "kelvo_initUiRuntimeApi" })
        << "nothing registered, assigned or started";

    // Once the engine accepts, the next call starts normally.
    FakeEngine::instance().setInt ("kelvo_initUiRuntimeApi", 0);
    EXPECT_NE (AudioEngineBridge::instance(), nullptr);
    EXPECT_EQ (FakeEngine::instance().callCount ("kelvo_startAudioEngine"), 1);
}

TEST_F (EngineBridgeStartup, ACallDuringItsOwnStartUpStartsNoSecondEngine)
{
    // This starting value can't be mistaken for a result: had the hook never run, inner would
    // still be 1 and the null check would fail.
    AudioEngineBridge* inner = reinterpret_cast<AudioEngineBridge*> (1);
    std::string innerFailure;
    FakeEngine::instance().onCall ("kelvo_startAudioEngine", [&] {
        ::testing::internal::CaptureStderr();
        // Runs inside the outer request, before that one has returned. The capture encloses this
        // inner call alone, so the expected text is the inner refusal and nothing from the outer
        // start.
        inner = AudioEngineBridge::instance (&innerFailure);
        printed = ::testing::internal::GetCapturedStderr();
    });
    auto* outer = AudioEngineBridge::instance();
    EXPECT_EQ (inner, nullptr);
    EXPECT_EQ (printed, "Mixwell: the engine bridge was requested during its own start-up\n");
    EXPECT_EQ (innerFailure, "Mixwell: the engine bridge was requested during its own start-up");
    EXPECT_NE (outer, nullptr);
    EXPECT_EQ (FakeEngine::instance().callCount ("kelvo_startAudioEngine"), 1);
    EXPECT_EQ (FakeEngine::instance().callCount ("kelvo_initUiRuntimeApi"), 1);
}

TEST_F (EngineBridgeStartup, TheClosureExecutorRunsOnlyLiveClosuresOnTheUiThread)
{
    ASSERT_NE (AudioEngineBridge::instance(), nullptr);
    auto execute = FakeEngine::instance().closureExecutor();
    ASSERT_NE (execute, nullptr);

    int runs = 0;
    auto closure = std::make_shared<toolkit::Closure> ([&] { ++runs; });
    execute (closure->handle());
    EXPECT_EQ (runs, 1);

    auto owner = std::make_shared<int> (0);
    // The closure holds its owner weakly, so owner stays the sole strong reference and the reset
    // below ends it. The closure object itself lives on, which separates an ended owner from an
    // ended closure.
    auto guarded = std::make_shared<toolkit::Closure> (std::weak_ptr<const void> (owner), [&] { ++runs; });
    execute (guarded->handle());
    EXPECT_EQ (runs, 2);
    owner.reset();
    execute (guarded->handle());
    EXPECT_EQ (runs, 2) << "a closure whose owner ended runs nothing";

    struct NotAClosure : UiObject
    {
    };
    // A live object of another type and a null handle take the same refusal, hence the two equal
    // lines expected.
    auto plain = std::make_shared<NotAClosure>();
    ::testing::internal::CaptureStderr();
    execute (plain->handle());
    execute (nullptr);
    EXPECT_EQ (::testing::internal::GetCapturedStderr(),
               "Mixwell: the closure executor was given an object that is not a closure\n"
               "Mixwell: the closure executor was given an object that is not a closure\n");

    ::testing::internal::CaptureStderr();
    // This closure is live and ran earlier, so the thread is the reason it is refused. The join
    // comes before the output and runs are read, so both are final.
    std::thread ([&] { execute (closure->handle()); }).join();
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "Mixwell: the closure executor was called off the UI thread\n");
    EXPECT_EQ (runs, 2);
}
} // namespace
