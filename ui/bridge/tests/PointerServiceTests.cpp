/*
 * Exercises the pointer service against two recorders: the fake engine, which logs position reads
 * and moves, and a message channel, which logs hide and show. The platform name decides which
 * requests get through, while reading the position reaches the engine on each platform tried. Each
 * test compares whole call lists, so an extra, missing or reordered call fails it.
 */
#include "ui/bridge/PlatformPointerService.h"
#include "toolkit/MethodChannel.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStringList>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using bridge::PlatformPointerService;
using uitest::FakeEngine;
using Calls = std::vector<std::string>;

// A messenger whose "pointer_lock" channel logs each method and answers as scripted.
struct PointerService : ::testing::Test
{
    PointerService()
    {
        // The fake engine is one shared instance, so calls and records left by an earlier test
        // would otherwise appear in this one's lists.
        FakeEngine::instance().reset();
        messenger.setHandler ("pointer_lock", [this] (const toolkit::MethodCall& call, toolkit::MethodResult& result) {
            channelCalls << call.method;
            if (answerWithError)
                result.error ("unavailable");
            else
                result.success();
        });
    }

    Calls engineCalls() const { return FakeEngine::instance().calls(); }

    toolkit::BinaryMessenger messenger;
    QStringList channelCalls;
    bool answerWithError = false;
};

TEST_F (PointerService, ReadsAndMovesThePointerThroughTheEngineOnTheTestPlatform)
{
    // The service is made here without a platform name, and the expectations below hold for
    // offscreen, so the test stops at once on another platform.
    ASSERT_EQ (QGuiApplication::platformName(), "offscreen");
    PlatformPointerService pointer (messenger);
    EXPECT_TRUE (pointer.warps());

    // These coordinates are exact in binary, so the float record equals the double QPointF without
    // a tolerance.
    FakeEngine::instance().setRecord ("getMousePosition", MousePosition { 412.5f, 96.25f });
    EXPECT_EQ (pointer.position(), QPointF (412.5, 96.25));

    pointer.warpTo ({ 465.25, 300.75 });
    EXPECT_EQ (pointer.position(), QPointF (465.25, 300.75)) << "found where it was put";
    const double inf = std::numeric_limits<double>::infinity();
    // One bad coordinate is enough to drop the whole move: neither call adds to the three expected
    // below.
    pointer.warpTo ({ std::nan (""), 300 });
    pointer.warpTo ({ 10, inf });
    const Calls expected { "getMousePosition()", "setMousePosition(465.25, 300.75)", "getMousePosition()" };
    EXPECT_EQ (engineCalls(), expected) << "a point that is not finite is never sent";
    EXPECT_TRUE (channelCalls.isEmpty());
}

TEST_F (PointerService, HideAndShowGoOnceEachToTheChannelWhateverItAnswers)
{
    PlatformPointerService pointer (messenger);
    // The same two calls are expected whether the channel succeeds or fails, so an error causes no
    // retry and does not stop the later show.
    for (bool failing : { false, true })
    {
        channelCalls.clear();
        answerWithError = failing;
        pointer.hidePointer();
        pointer.showPointer();
        EXPECT_EQ (channelCalls, (QStringList { "hidePointer", "showPointer" })) << "failing " << failing;
    }
    EXPECT_TRUE (engineCalls().empty()) << "the pointer lock is the channel's, not the engine's";

    // This messenger has no handler for the channel. Nothing is asserted; the test passes if both
    // calls return without throwing or crashing.
    toolkit::BinaryMessenger withoutChannel;
    PlatformPointerService unheard (withoutChannel);
    unheard.hidePointer();
    unheard.showPointer();
}

TEST_F (PointerService, OnlyX11AndTheTestPlatformMoveOrHideThePointer)
{
    struct Case
    {
        const char* platform;
        bool warps;
    };
    for (const Case& c : { Case { "xcb", true }, Case { "offscreen", true }, Case { "wayland", false },
                           Case { "wayland-egl", false }, Case { "eglfs", false }, Case { "minimal", false } })
    {
        // Both logs are emptied on each pass because the lists below describe one platform alone.
        FakeEngine::instance().reset();
        channelCalls.clear();
        PlatformPointerService pointer (messenger, c.platform);
        EXPECT_EQ (pointer.warps(), c.warps) << c.platform;
        pointer.hidePointer();
        pointer.warpTo ({ 20, 30 });
        // The result is dropped; the call is made for its log entry, which is expected even where
        // the pointer cannot be moved.
        pointer.position();
        pointer.showPointer();
        const Calls engine = c.warps ? Calls { "setMousePosition(20, 30)", "getMousePosition()" }
                                     : Calls { "getMousePosition()" };
        const QStringList channel = c.warps ? QStringList { "hidePointer", "showPointer" } : QStringList {};
        EXPECT_EQ (engineCalls(), engine) << c.platform;
        EXPECT_EQ (channelCalls, channel) << c.platform;
    }
}

TEST_F (PointerService, AMissingEngineFunctionStopsTheServiceNamingIt)
{
    for (const char* name : { "getMousePosition", "setMousePosition" })
    {
        // The name is hidden before the service is made, since the constructor itself must throw:
        // reaching the line after it is a failure. An exception of another type is not caught here
        // and fails the test as well.
        uitest::CountingResolver resolver;
        resolver.hide (name);
        try
        {
            PlatformPointerService pointer (messenger);
            ADD_FAILURE() << "made without " << name;
        }
        catch (const bridge::EngineSymbolMissing& missing)
        {
            EXPECT_EQ (missing.name, name);
        }
    }
}
} // namespace
