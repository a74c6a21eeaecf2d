/*
 * Drives the engine's C start and stop functions and compares the trace lines they write, in
 * order, with the steps expected of them. A one-entry function table plays the UI runtime and
 * records the finalizer that a start hands over, so a test can choose the moment at which an owner
 * is collected. The fixture reads the table in before the test body, stops the engine after it and
 * then runs the finalizers still outstanding. Further tests cover the listener slots, the exporter
 * thread, small services and the deliberate crash.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineListeners.h"
#include "engine/capi/UiCallbackBridge.h"
#include "engine/capi/kelvo_engine_lifecycle.h"
#include "engine/capi/kelvo_system_services.h"
#include "engine/core/Log.h"
#include "engine/mix/Mix.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A runtime that records the finalizer the engine start attaches to its owner object.
struct RecordedFinalizer
{
    void* peer = nullptr;
    UiHandleFinalizer finalizer = nullptr;
};
// The next start overwrites this, so a test that starts twice copies it in between.
RecordedFinalizer lastFinalizer;
// Handed over but not yet run. An entry leaves the list just before its finalizer runs, which
// keeps TearDown from running it again.
std::vector<RecordedFinalizer> uncalledFinalizers;

// Reached through the table while kelvo_startAudioEngine runs. The returned handle is just a
// non-null address; the tests read nothing through it.
UiFinalizableHandle recordFinalizer (UiObjectHandle, void* peer, intptr_t size, UiHandleFinalizer finalizer)
{
    EXPECT_EQ (size, 8);
    lastFinalizer = { peer, finalizer };
    uncalledFinalizers.push_back (lastFinalizer);
    return reinterpret_cast<UiFinalizableHandle> (&lastFinalizer);
}

// The functions are stored under one generic pointer type and must be cast back to their real
// signature before a call. The pair of nulls ends the list.
const UiRuntimeApiEntry entries[] = {
    { UI_RUNTIME_NEW_FINALIZABLE_HANDLE, reinterpret_cast<void (*)()> (&recordFinalizer) },
    { nullptr, nullptr },
};

class EngineLifecycle : public ::testing::Test
{
protected:
    juce::StringArray traces;
    std::unique_ptr<kelvo::core::ScopedLogCapture> capture;

    void SetUp() override
    {
        // The table is a local that is gone when SetUp returns, while the entries it points to are
        // static.
        UiRuntimeApiTable table { 2, 0, entries };
        ASSERT_EQ (kelvo_initUiRuntimeApi (&table), 0);
        capture = std::make_unique<kelvo::core::ScopedLogCapture> ([this] (auto kind, const juce::String& line) {
            if (kind == kelvo::core::ScopedLogCapture::Kind::trace)
                traces.add (line);
        });
    }

    void TearDown() override
    {
        // With the stop first, the finalizers below run when no engine is left, whatever state the
        // test ended in.
        kelvo_stopAudioEngine();
        // What the runtime does at its shutdown at the latest.
        while (! uncalledFinalizers.empty())
            runFinalizer (uncalledFinalizers.front());
        capture.reset();
        // The stop deletes JUCE's message manager; the other suites expect one on this thread.
        juce::MessageManager::getInstance();
    }

    /** The runtime collects the owner: its finalizer runs, once. */
    static void runFinalizer (RecordedFinalizer recorded)
    {
        // `recorded` is taken by value because TearDown passes the front element of this very
        // list; a reference would dangle after the erase.
        std::erase_if (uncalledFinalizers, [&] (const auto& f) { return f.peer == recorded.peer; });
        recorded.finalizer (nullptr, recorded.peer);
    }

    // Made-up handles such as 0x101 for owner (1). They only tell owners apart and must not be
    // dereferenced.
    static UiObjectHandle owner (int n) { return reinterpret_cast<UiObjectHandle> (static_cast<intptr_t> (0x100 + n)); }
};
} // namespace

TEST_F (EngineLifecycle, StartAndStopTraceTheirStepsInOrder)
{
    // A start tears down before it builds, so even the first one traces destroyEngine and finds
    // nothing to destroy.
    kelvo_startAudioEngine (owner (1));
    EXPECT_EQ (traces, juce::StringArray ({ ":: kelvo_startAudioEngine", ":: destroyEngine", ":: engine already destroyed",
                                            ":: constructEngine", ":: creating AudioEngine" }));
    ASSERT_NE (kelvo::capi::currentEngine(), nullptr);
    EXPECT_FALSE (kelvo::capi::isShuttingDownUiRuntime());

    traces.clear();
    kelvo_stopAudioEngine();
    EXPECT_EQ (traces, juce::StringArray ({ ":: kelvo_stopAudioEngine", ":: destroyEngine", ":: deleting AudioEngine" }));
    EXPECT_EQ (kelvo::capi::currentEngine(), nullptr);
    EXPECT_TRUE (kelvo::capi::isShuttingDownUiRuntime());
    // getInstance would create a new manager here and hide whether the stop had deleted the old
    // one.
    EXPECT_EQ (juce::MessageManager::getInstanceWithoutCreating(), nullptr);

    traces.clear();
    kelvo_stopAudioEngine();
    EXPECT_EQ (traces, juce::StringArray ({ ":: kelvo_stopAudioEngine", ":: destroyEngine", ":: engine already destroyed" }));
}

TEST_F (EngineLifecycle, TracesNeverReachTheStandardStreams)
{
    // Without the fixture's capture the log is left to its own outputs, which is the condition to
    // check. TearDown's later reset of the empty pointer does nothing.
    capture.reset();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    kelvo_startAudioEngine (owner (1));
    kelvo_stopAudioEngine();
    // The second stop takes the "already destroyed" path, so its trace is covered too.
    kelvo_stopAudioEngine();
    const auto err = ::testing::internal::GetCapturedStderr();
    const auto out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ (err.find (":: "), std::string::npos) << err;
    EXPECT_EQ (out.find (":: "), std::string::npos) << out;
}

TEST_F (EngineLifecycle, ARestartBuildsANewEngineAndAnOldFinalizerLeavesItAlone)
{
    kelvo_startAudioEngine (owner (1));
    // A copy, since the second start replaces lastFinalizer.
    const auto first = lastFinalizer;
    ASSERT_NE (first.finalizer, nullptr);

    kelvo_startAudioEngine (owner (2));
    const auto second = lastFinalizer;
    auto* secondEngine = kelvo::capi::currentEngine();
    ASSERT_NE (secondEngine, nullptr);

    // The first owner is collected: its finalizer finds a newer engine and leaves it alone,
    // even where the new engine took the old one's address.
    runFinalizer (first);
    EXPECT_EQ (kelvo::capi::currentEngine(), secondEngine);

    // The current owner's finalizer tears its engine down.
    runFinalizer (second);
    // Both finalizers have run by now, so TearDown stops an absent engine and its loop finds the
    // list empty.
    EXPECT_EQ (kelvo::capi::currentEngine(), nullptr);
}

TEST_F (EngineLifecycle, ARestartEmptiesTheListenerSlotsInOrderBeforeTheEngineGoes)
{
    namespace capi = kelvo::capi;
    kelvo_startAudioEngine (owner (1));
    // This reference dies with the restart below, which is why the new engine is fetched again as
    // `next` afterwards.
    auto& engine = *capi::currentEngine();
    auto& slots = capi::listenerSlots();
    auto& playlist = engine.playlistLibrary.addPlaylist (std::make_unique<kelvo::mix::Playlist> ("Set"));
    // Filled against the order of teardown, which must not follow the order of filling.
    slots.playlistListener = std::make_unique<capi::PlaylistListener> (playlist, nullptr, "key");
    slots.playlistLibraryListener = std::make_unique<capi::PlaylistLibraryListener> (engine.playlistLibrary, nullptr);
    slots.musicLibraryListener = std::make_unique<capi::MusicLibraryListener> (engine.musicLibrary, nullptr);
    slots.deviceManagerListener = std::make_unique<capi::DeviceManagerListener> (engine.deviceManager, [] {});
    slots.songPlayerListener = std::make_unique<capi::AnnotatedAudioFilePlayerListener> (engine.songPlayer, nullptr, nullptr);
    slots.mixPlayerListener = std::make_unique<capi::MixPlayerListener> (engine.mixPlayer, nullptr, nullptr);

    traces.clear();
    // The listeners were built on members of the engine, so all six must be gone before "deleting
    // AudioEngine".
    kelvo_startAudioEngine (owner (2));
    EXPECT_EQ (traces, juce::StringArray ({ ":: kelvo_startAudioEngine", ":: destroyEngine",
                                            ":: deleting mixPlayerListener", ":: deleting songPlayerListener",
                                            ":: deleting deviceManagerListener", ":: deleting musicLibraryListener",
                                            ":: deleting playlistLibraryListener", ":: deleting playlistListener",
                                            ":: deleting AudioEngine", ":: constructEngine", ":: creating AudioEngine" }));
    EXPECT_EQ (slots.mixPlayerListener, nullptr);
    EXPECT_EQ (slots.playlistListener, nullptr);

    // The export thread exists from the preparation to the clearing.
    auto& next = *capi::currentEngine();
    kelvo::mix::Mix mix (next.musicLibrary, next.fileCachePool);
    EXPECT_FALSE (kelvo_isMixExportingThreadRunning());
    next.prepareExporter (mix);
    EXPECT_TRUE (kelvo_isMixExportingThreadRunning());
    // The mix is a local built on this engine's library: the exporter has to let go of it before
    // the scope ends, and the scope ends before TearDown stops the engine.
    next.clearExporter (mix);
    EXPECT_FALSE (kelvo_isMixExportingThreadRunning());
}

TEST_F (EngineLifecycle, EngineServicesAnswerWithinTheirRanges)
{
    // Asked before an engine exists, so the answer cannot depend on one. Each returned text
    // belongs to the caller until freeUtf8Pointer.
    const char* before = kelvo_supportedAudioFileExtensions();
    kelvo_startAudioEngine (owner (1));
    const char* during = kelvo_supportedAudioFileExtensions();
    EXPECT_STREQ (before, during);
    freeUtf8Pointer (before);
    freeUtf8Pointer (during);

    const auto load = getCpuUsage();
    EXPECT_GE (load, 0.0);
    EXPECT_LE (load, 1.0);
    playTestSound();   // harmless without an open device
}

TEST (SystemServices, TheDeviceIdentifierIsAStableDigestThatHidesTheMachineId)
{
    // Copies the text before releasing it, so the result outlives the engine's buffer.
    const auto take = [] {
        const char* text = uniqueDeviceId();
        EXPECT_NE (text, nullptr);
        const juce::String copy = juce::String::fromUTF8 (text);
        freeUtf8Pointer (text);
        return copy;
    };
    const auto machineId = juce::File ("/etc/machine-id").loadFileAsString().trim();
    // A file that is absent reads as an empty string, and then there is no id whose absence from
    // the digest could be checked.
    if (machineId.isEmpty())
        GTEST_SKIP() << "this system has no machine id";

    const auto identifier = take();
    // 64 hexadecimal digits of 4 bits each make a 256-bit digest.
    EXPECT_EQ (identifier.length(), 64);
    EXPECT_TRUE (identifier.containsOnly ("0123456789abcdef")) << identifier;
    EXPECT_FALSE (identifier.containsIgnoreCase (machineId));
    EXPECT_EQ (take(), identifier);
}

using EngineLifecycleDeathTest = EngineLifecycle;

// GoogleTest runs suites whose names end in DeathTest before the others, hence the alias of the
// fixture.
TEST_F (EngineLifecycleDeathTest, ATestCrashOffTheAudioThreadAbortsAtOnce)
{
    // In this style the child process runs the test binary afresh instead of continuing from a
    // plain fork, which matters once other threads exist.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The empty pattern accepts whatever is printed, so the death of the process is all that
    // counts.
    EXPECT_DEATH (kelvo_triggerTestCrash (false), "");
    EXPECT_DEATH (kelvo_triggerTestCrash (true), "");   // no engine
}
