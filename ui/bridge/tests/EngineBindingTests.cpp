#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/HandleArray.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
// Allocations made on this thread while counting, for the no-allocation check below. Every
// form of the global new and delete is replaced, all on malloc and free, so that memory that
// one form allocates and another releases stays one pair for the sanitizers.
thread_local bool countingAllocations = false;
// Thread-local like the flag, so a plain increment is enough and allocations on other threads do
// not disturb the count.
thread_local int allocationsCounted = 0;

// Returns null on failure instead of throwing. The throwing forms turn that null into bad_alloc
// and the nothrow forms pass it on.
void* countedAllocation (std::size_t size) noexcept
{
    if (countingAllocations)
        ++allocationsCounted;
    // malloc(0) may return null, which the callers would take for an exhausted heap, so an empty
    // request asks for one byte.
    return std::malloc (size == 0 ? 1 : size);
}
} // namespace

void* operator new (std::size_t size)
{
    if (void* memory = countedAllocation (size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size)
{
    // Going through the scalar form counts an array allocation once and keeps the throw in one
    // place.
    return operator new (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation (size);
}
void operator delete (void* memory) noexcept
{
    std::free (memory);
}
void operator delete[] (void* memory) noexcept
{
    std::free (memory);
}
// The size is ignored, as free needs only the address.
void operator delete (void* memory, std::size_t) noexcept
{
    std::free (memory);
}
void operator delete[] (void* memory, std::size_t) noexcept
{
    std::free (memory);
}
void operator delete (void* memory, const std::nothrow_t&) noexcept
{
    std::free (memory);
}
void operator delete[] (void* memory, const std::nothrow_t&) noexcept
{
    std::free (memory);
}

namespace
{
using uitest::FakeEngine;

class EngineBinding : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    uitest::CountingResolver resolver;
};

// Kept at namespace scope because a plain C function cannot capture; the test writes it before
// each call.
std::uint8_t standInByte = 0;
extern "C" std::uint8_t canUndoStandIn (MixHandle)
{
    return standInByte;
}

// Touches nothing but its return value. The fake engine logs its calls as strings, which could
// allocate and spoil the no-allocation check.
extern "C" std::int64_t numberOfSongsStandIn()
{
    return 7;
}

TEST_F (EngineBinding, LooksEachNameUpOnceOnFirstUseAndOthersNever)
{
    auto numberOfSongs = MIXWELL_BINDING (musicLibrary_numberOfSongs);
    EXPECT_TRUE (resolver.lookups().empty()) << "a binding is made without a lookup";

    FakeEngine::instance().setInt ("musicLibrary_numberOfSongs", 3);
    EXPECT_EQ (numberOfSongs(), 3);
    EXPECT_EQ (numberOfSongs(), 3);

    // The whole list is compared, so two calls with one lookup pass, and a second lookup or one of
    // another name would fail.
    EXPECT_EQ (resolver.lookups(), std::vector<std::string> { "musicLibrary_numberOfSongs" });
    EXPECT_EQ (FakeEngine::instance().callCount ("musicLibrary_numberOfSongs"), 2);
}

TEST_F (EngineBinding, TheSharedLazyBindingOfANameIsOneForTheWholeUi)
{
    // Two call sites of one name share one binding: at most one lookup between them.
    const auto before = resolver.lookupsOf ("mixGenerator_latestMix");
    MIXWELL_ENGINE (mixGenerator_latestMix)();
    MIXWELL_ENGINE (mixGenerator_latestMix)();
    // The difference is 1 when this test is the first to use the name in the process and 0 when
    // the shared binding was bound before, so an exact count would depend on test order.
    EXPECT_LE (resolver.lookupsOf ("mixGenerator_latestMix") - before, 1);
    EXPECT_TRUE (MIXWELL_ENGINE (mixGenerator_latestMix).isBound());
    EXPECT_EQ (FakeEngine::instance().callCount ("mixGenerator_latestMix"), 2);
}

TEST_F (EngineBinding, TextArgumentsArriveAsUtf8WhateverTheResult)
{
    auto createProject = MIXWELL_BINDING (mixProjectLibrary_createNewProject);
    // No project comes back (a failure), and the argument's buffer is freed all the same: the
    // AddressSanitizer build reports a leak otherwise.
    const auto project = createProject (QString::fromUtf8 ("Café ∆"));
    EXPECT_TRUE (project.isNull());

    const std::string bytes = FakeEngine::instance().lastTextArgument ("mixProjectLibrary_createNewProject");
    // Spelled as bytes so the check does not depend on the source encoding: é (U+00E9) is C3 A9
    // and ∆ (U+2206) is E2 88 86, which makes nine bytes for six characters.
    const std::vector<unsigned char> expected { 0x43, 0x61, 0x66, 0xC3, 0xA9, 0x20, 0xE2, 0x88, 0x86 };
    EXPECT_EQ (std::vector<unsigned char> (bytes.begin(), bytes.end()), expected);

    // A std::string and a scoped argument take the same path.
    createProject (std::string ("Mix A"));
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mixProjectLibrary_createNewProject"), "Mix A");
    bridge::Utf8Arg scoped (QStringLiteral ("Mix B"));
    createProject (scoped);
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mixProjectLibrary_createNewProject"), "Mix B");
}

TEST_F (EngineBinding, FreshTextsAreFreedOnceAfterDecodingAndBorrowedOnesNever)
{
    auto& fake = FakeEngine::instance();
    // The two texts differ in ownership: the path is a fresh buffer the caller must release, the
    // playlist name stays the engine's.
    fake.setText ("songInfo_path", "/music/Café ∆.wav");
    fake.setText ("playlist_name", "Warm-up");

    const bridge::EngineText path (MIXWELL_ENGINE (songInfo_path) (bridge::Handle<SongHandle> {}));
    EXPECT_EQ (path.text(), QString::fromUtf8 ("/music/Café ∆.wav"));
    // `path` is still in scope here, so the release does not wait for its destructor, and the
    // decoded text stays usable afterwards.
    EXPECT_EQ (fake.callCount ("freeUtf8Pointer"), 1);
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);

    const QString name = bridge::borrowedText (MIXWELL_ENGINE (playlist_name) (bridge::Handle<PlaylistHandle> {}));
    EXPECT_EQ (name, "Warm-up");
    EXPECT_EQ (fake.callCount ("freeUtf8Pointer"), 1) << "an engine-owned text is never freed";
    EXPECT_EQ (fake.foreignFrees(), 0);

    // A null text reads as empty and triggers no release; the count below stays at 1 from the
    // path.
    const bridge::EngineText none (nullptr);
    EXPECT_TRUE (none.text().isEmpty());
    EXPECT_EQ (fake.callCount ("freeUtf8Pointer"), 1);
}

TEST_F (EngineBinding, ABooleanResultIsTrueUnlessItsByteIsZero)
{
    resolver.standIn ("mix_canUndo", reinterpret_cast<void*> (&canUndoStandIn));
    auto canUndo = MIXWELL_BINDING (mix_canUndo);
    // 2 and 255 are the telling cases: comparing the byte with 1 would read both as false.
    const struct
    {
        std::uint8_t byte;
        bool reads;
    } cases[] = { { 0, false }, { 1, true }, { 2, true }, { 255, true } };
    for (const auto& c : cases)
    {
        standInByte = c.byte;
        EXPECT_EQ (canUndo (bridge::Handle<MixHandle> {}), c.reads) << "byte " << int (c.byte);
    }
}

TEST_F (EngineBinding, ANarrowArgumentThatDoesNotFitIsRefusedNotTruncated)
{
    auto& fake = FakeEngine::instance();
    auto trigger = MIXWELL_BINDING (kelvo_triggerMockCallbackIn);
    // The limits of a signed 32-bit argument. 2^32 + 3 would truncate to 3, a plausible value, and
    // 2^31 is one above the largest that fits; -2^31 is the smallest that fits and must pass
    // unchanged.
    const struct
    {
        std::int64_t value;
        const char* line; // nullptr: the call is made with the value
    } cases[] = {
        { (std::int64_t { 1 } << 32) + 3, "Mixwell: kelvo_triggerMockCallbackIn: argument 4294967299 does not fit 32 bits\n" },
        { std::int64_t { 1 } << 31, "Mixwell: kelvo_triggerMockCallbackIn: argument 2147483648 does not fit 32 bits\n" },
        { -(std::int64_t { 1 } << 31), nullptr },
        { 2, nullptr },
    };
    for (const auto& c : cases)
    {
        // Resetting per case keeps the call count and the log about this value alone.
        fake.reset();
        ::testing::internal::CaptureStderr();
        trigger (c.value);
        const auto printed = ::testing::internal::GetCapturedStderr();
        if (c.line != nullptr)
        {
            EXPECT_EQ (printed, c.line);
            EXPECT_EQ (fake.callCount ("kelvo_triggerMockCallbackIn"), 0) << c.value;
        }
        else
        {
            EXPECT_EQ (printed, "");
            EXPECT_EQ (fake.calls(), std::vector<std::string> { "kelvo_triggerMockCallbackIn(" + std::to_string (c.value) + ")" });
        }
    }

    // A refused call gives the zero result of its type.
    fake.setText ("deviceManager_deviceName", "Speakers");
    ::testing::internal::CaptureStderr();
    // 2^40 would truncate to 0. The scripted "Speakers" makes a call that went through return
    // text, so the null shows that the call was refused.
    EXPECT_EQ (MIXWELL_ENGINE (deviceManager_deviceName) (std::int64_t { 1 } << 40), nullptr);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ (fake.callCount ("deviceManager_deviceName"), 0);
}

TEST_F (EngineBinding, HandlesCrossAsTheirAddressInBothDirections)
{
    auto& fake = FakeEngine::instance();
    // An arbitrary number used as an address; it is compared and never dereferenced here.
    auto* const projectAddress = reinterpret_cast<void*> (std::uintptr_t { 0x5000 });
    fake.setPointer ("mixProjectLibrary_createNewProject", projectAddress);
    const bridge::Handle<ProjectHandle> project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) ("Set");
    EXPECT_FALSE (project.isNull());
    EXPECT_EQ (project.get(), static_cast<ProjectHandle> (projectAddress));

    const std::vector<bridge::Handle<SongHandle>> songs {
        bridge::Handle<SongHandle> (reinterpret_cast<SongHandle> (std::uintptr_t { 0x10 })),
        bridge::Handle<SongHandle> (reinterpret_cast<SongHandle> (std::uintptr_t { 0x20 })),
        bridge::Handle<SongHandle> (reinterpret_cast<SongHandle> (std::uintptr_t { 0x30 })),
    };
    {
        // The array has to outlive the call that is given its data() pointer. The fake logs the
        // addresses as text, so the check can follow after the array is gone.
        bridge::HandleArray<SongHandle> array (songs);
        EXPECT_EQ (array.size(), 3);
        MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (array.data(), array.size());
    }
    EXPECT_EQ (fake.calls().back(), "musicLibrary_removeUserImportedSongs(0x10, 0x20, 0x30)");

    bridge::HandleArray<SongHandle> empty (std::span<const bridge::Handle<SongHandle>> {});
    EXPECT_EQ (empty.size(), 0);
    // With no handles there is no buffer to point to: the engine would be given null and a count
    // of 0.
    EXPECT_EQ (empty.data(), nullptr);
}

TEST_F (EngineBinding, ACallWithoutTextsAllocatesNothing)
{
    resolver.standIn ("musicLibrary_numberOfSongs", reinterpret_cast<void*> (&numberOfSongsStandIn));
    auto numberOfSongs = MIXWELL_BINDING (musicLibrary_numberOfSongs);
    numberOfSongs(); // the lookup may allocate; the calls after it may not

    // The counter is cleared before the flag goes up, and the flag comes down before the EXPECT
    // lines, so the test's own allocations are not counted.
    allocationsCounted = 0;
    countingAllocations = true;
    std::int64_t sum = 0;
    for (int i = 0; i < 100; ++i)
        sum += numberOfSongs();
    countingAllocations = false;
    EXPECT_EQ (sum, 700);
    EXPECT_EQ (allocationsCounted, 0);
}

using EngineBindingDeathTest = EngineBinding;

// The alias reuses the fixture under a name ending in DeathTest, which GoogleTest runs ahead of
// ordinary suites. That matters because a shared binding that was already bound would not look its
// name up again.
TEST_F (EngineBindingDeathTest, AMissingLazyNameEndsTheProgramNamingIt)
{
    resolver.hide ("musicLibrary_numberOfSongsQueuedForAnalysis");
    EXPECT_DEATH (MIXWELL_ENGINE (musicLibrary_numberOfSongsQueuedForAnalysis)(),
                  "Mixwell: engine function not found: musicLibrary_numberOfSongsQueuedForAnalysis");
}

TEST_F (EngineBinding, ABindingObjectMemberThrowsForAMissingName)
{
    resolver.hide ("getCpuUsage");
    auto cpuUsage = MIXWELL_BINDING (getCpuUsage);
    try
    {
        // Forces the lookup without calling the function. Here the missing name arrives as an
        // exception the caller can handle, where the lazy binding above ends the program.
        cpuUsage.require();
        FAIL() << "require() found a hidden name";
    }
    catch (const bridge::EngineSymbolMissing& missing)
    {
        EXPECT_EQ (missing.message(), "Mixwell: engine function not found: getCpuUsage");
    }
    // A failed lookup must not leave the object claiming to be bound.
    EXPECT_FALSE (cpuUsage.isBound());
}
} // namespace
