/*
 * Checks who frees an object made by the engine: a dropped owner frees it once, while handing it
 * to a parent gives up ownership for good, even when the parent refuses it. The typed suites run
 * the same tests over several family structs, which supply the engine function names, the calls
 * under test and the script for a parent that holds the object. The tests read the fake engine's
 * call record, so it is reset around them. Separate tests cover move assignment, the text buffer's
 * lifetime and a missing release function.
 */
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;

using uitest::handleAt;
using uitest::hex;

// The C library's own figures: bytes handed out from its heap, and chunks mapped on their own.
struct HeapFigures
{
    std::size_t bytes, mappedChunks;
};
HeapFigures heapInUse()
{
    const auto info = mallinfo2();
    // Large blocks are mapped on their own and are not part of uordblks, so hblkhd is added;
    // otherwise a big buffer left behind would not show in `bytes`.
    return { info.uordblks + info.hblkhd, info.hblks };
}

const auto mix = handleAt<MixHandle> (0x1000);
const auto structure = handleAt<StructureHandle> (0x2000);
const auto parentTransition = handleAt<MixClipTransitionHandle> (0x3000);
// The address the scripted makers return. It differs from the parents' addresses, so a recorded
// call shows which argument is which.
constexpr std::uintptr_t made = 0x5000;

// One family of owned objects as the tests drive it: how to make one (with the fake's maker
// scripted to return `made`), how to hand it over, and how to script the parent as holding it.
struct ClipFamily
{
    using Tag = MixClipHandle;
    static constexpr const char* maker = "mixClip_fromStateXml";
    static constexpr const char* releaser = "mixClip_free";
    static constexpr const char* handOverName = "mix_addClip";
    // The arguments that precede the object's address in the recorded hand-over call, as text.
    static constexpr const char* parent = "0x1000";
    static auto make (const QString& text = "<Clip/>") { return bridge::clipFromStateXml (text, mix); }
    static auto handOver (bridge::OwnedEngineHandle<Tag>&& owned) { return bridge::addClipToMix (mix, std::move (owned)); }
    // Keyed by the object's address, so the fake says yes for `made` alone.
    static void scriptHeld() { FakeEngine::instance().setIntFor ("mix_containsClip", made, 1); }
};

struct TransitionFromXmlFamily
{
    using Tag = MixClipTransitionHandle;
    static constexpr const char* maker = "mixClipTransition_fromStateXml";
    static constexpr const char* releaser = "mixClipTransition_free";
    static constexpr const char* handOverName = "mix_addEffectBlock";
    static constexpr const char* parent = "0x1000";
    static auto make (const QString& text = "<Transition/>") { return bridge::clipTransitionFromStateXml (text, mix); }
    static auto handOver (bridge::OwnedEngineHandle<Tag>&& owned) { return bridge::addEffectBlockToMix (mix, std::move (owned)); }
    static void scriptHeld()
    {
        // The new block is the second of the mix's two.
        auto& fake = FakeEngine::instance();
        // Slot 0 holds a different block, so a check that looked no further than the first one
        // would take the new block for refused.
        fake.setInt ("mix_nrOfEffectBlocks", 2);
        fake.setPointerFor ("mix_effectBlock", 0, reinterpret_cast<void*> (0x4444));
        fake.setPointerFor ("mix_effectBlock", 1, reinterpret_cast<void*> (made));
    }
};

// Differs from its base in the maker alone: tag, release function, hand-over and held script are
// inherited, and `make` hides the base's version. It ignores the text, so it is left out of
// TextFamilies.
struct ConstructedTransitionFamily : TransitionFromXmlFamily
{
    static constexpr const char* maker = "mixClipTransition_construct";
    static auto make (const QString& = {}) { return bridge::constructClipTransition (mix); }
};

struct TempoTargetFamily
{
    using Tag = TempoTargetHandle;
    static constexpr const char* maker = "mixTempoTarget_fromStateXml";
    static constexpr const char* releaser = "mixTempoTarget_free";
    static constexpr const char* handOverName = "mixTimeline_addTempoTarget";
    static constexpr const char* parent = "0x1000";
    static auto make (const QString& text = "<TempoTarget/>") { return bridge::tempoTargetFromStateXml (text, mix); }
    static auto handOver (bridge::OwnedEngineHandle<Tag>&& owned)
    {
        // The timeline is addressed by the mix handle, which is why `parent` is the mix's address.
        return bridge::addTempoTargetToTimeline (mix, std::move (owned));
    }
    static void scriptHeld()
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("mixTimeline_nrOfTempoTargets", 1);
        fake.setPointerFor ("mixTimeline_tempoTarget", 0, reinterpret_cast<void*> (made));
    }
};

// Made from a structure but handed to a mix, so the maker's context and the new parent are
// different objects; `parent` names the mix.
struct IntervalFamily
{
    using Tag = StructureIntervalHandle;
    static constexpr const char* maker = "structureInterval_fromStateXml";
    static constexpr const char* releaser = "structureInterval_free";
    static constexpr const char* handOverName = "mix_addInterval";
    static constexpr const char* parent = "0x1000";
    static auto make (const QString& text = "<Interval/>") { return bridge::structureIntervalFromStateXml (text, structure); }
    static auto handOver (bridge::OwnedEngineHandle<Tag>&& owned) { return bridge::addIntervalToMix (mix, std::move (owned)); }
    static void scriptHeld()
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_numIntervals", 1);
        fake.setPointerFor ("mix_interval", 0, reinterpret_cast<void*> (made));
    }
};

struct StemEffectFamily
{
    using Tag = TransitionEffectHandle;
    static constexpr const char* maker = "transitionEffect_fromUniqueId";
    static constexpr const char* releaser = "transitionEffect_free";
    static constexpr const char* handOverName = "mixClipTransition_addStemEffect";
    static constexpr const char* parent = "0x3000";
    static auto make (const QString& text = "stems") { return bridge::transitionEffectFromUniqueId (text, parentTransition); }
    static auto handOver (bridge::OwnedEngineHandle<Tag>&& owned)
    {
        return bridge::addStemEffectToTransition (parentTransition, std::move (owned));
    }
    // Scripts slot 0 without a count: the key is 0x3000 × 16 + 0 = 0x30000.
    static void scriptHeld()
    {
        // The fake keys a transition's effects by its address × 16 + slot.
        FakeEngine::instance().setPointerFor ("mixClipTransition_stemEffect", 0x3000 * 16, reinterpret_cast<void*> (made));
    }
};

// Shares tag, maker and release function with StemEffectFamily and differs in the hand-over, which
// also takes a slot. Slot 2 must agree in three places: the `parent` text, the call, and the key
// 0x3000 × 16 + 2 = 0x30002.
struct SlotEffectFamily
{
    using Tag = TransitionEffectHandle;
    static constexpr const char* maker = "transitionEffect_fromUniqueId";
    static constexpr const char* releaser = "transitionEffect_free";
    static constexpr const char* handOverName = "mixClipTransition_addSlotEffect";
    static constexpr const char* parent = "0x3000, 2";   // the transition and the slot
    static auto make (const QString& text = "echo") { return bridge::transitionEffectFromUniqueId (text, parentTransition); }
    static auto handOver (bridge::OwnedEngineHandle<Tag>&& owned)
    {
        return bridge::addSlotEffectToTransition (parentTransition, 2, std::move (owned));
    }
    static void scriptHeld()
    {
        FakeEngine::instance().setPointerFor ("mixClipTransition_slotEffect", 0x3000 * 16 + 2, reinterpret_cast<void*> (made));
    }
};

template <typename Family>
class OwnedEngineHandleFamily : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    // Tests that want a null maker result leave this call out, since an unscripted maker returns
    // null.
    static void scriptMade() { FakeEngine::instance().setPointer (Family::maker, reinterpret_cast<void*> (made)); }

    // Cuts the record after the first maker call, so whatever was recorded before or during making
    // does not disturb exact comparisons. If the maker was not called, the whole record is
    // returned and the comparison shows what ran instead.
    static std::vector<std::string> callsAfterMaking()
    {
        auto calls = FakeEngine::instance().calls();
        // The added parenthesis makes the whole function name match, not just a longer name that
        // begins with it.
        const auto maker = std::find_if (calls.begin(), calls.end(), [] (const std::string& call) {
            return call.starts_with (std::string (Family::maker) + "(");
        });
        return maker == calls.end() ? calls : std::vector<std::string> (maker + 1, calls.end());
    }
};

using Families = ::testing::Types<ClipFamily, TransitionFromXmlFamily, ConstructedTransitionFamily, TempoTargetFamily,
                                  IntervalFamily, StemEffectFamily, SlotEffectFamily>;
TYPED_TEST_SUITE (OwnedEngineHandleFamily, Families);

// The calls are read after the inner block has ended, because the release happens in the
// destructor. Comparing the whole list also rules out a second release by the moved-from `owned`.
TYPED_TEST (OwnedEngineHandleFamily, ADroppedObjectIsFreedOnceWithItsAddress)
{
    using F = TypeParam;
    this->scriptMade();
    {
        auto owned = F::make();
        ASSERT_FALSE (owned.isEmpty());
        EXPECT_EQ (owned.handle(), handleAt<typename F::Tag> (made));
        EXPECT_EQ (FakeEngine::instance().callCount (F::releaser), 0);
        // Moved along, it is still one object, freed once.
        auto kept = std::move (owned);
        // Reading `owned` after the move is deliberate: a moved-from owner must be empty, or both
        // destructors would free the object.
        EXPECT_TRUE (owned.isEmpty());
    }
    EXPECT_EQ (this->callsAfterMaking(), (std::vector<std::string> { std::string (F::releaser) + "(" + hex (made) + ")" }));
}

TYPED_TEST (OwnedEngineHandleFamily, AHandedOverObjectIsReturnedAndNeverFreed)
{
    using F = TypeParam;
    this->scriptMade();
    // Needed before the hand-over: the returned handle depends on the parent reporting that it
    // holds the object.
    F::scriptHeld();
    {
        auto owned = F::make();
        const auto added = F::handOver (std::move (owned));
        EXPECT_EQ (added, handleAt<typename F::Tag> (made));
        EXPECT_TRUE (owned.isEmpty());
    }
    const auto calls = this->callsAfterMaking();
    ASSERT_FALSE (calls.empty());
    // The hand-over has to be the first call after making. For the slot family the text reads as
    // the transition, then 2, then the object's address.
    EXPECT_EQ (calls.front(), std::string (F::handOverName) + "(" + F::parent + ", " + hex (made) + ")");
    EXPECT_EQ (FakeEngine::instance().callCount (F::releaser), 0);
}

// The held script is left out, so the parent does not report the object after the hand-over call.
// The caller gets a null handle, but ownership went with the call, so the destructor must not free
// the object either.
TYPED_TEST (OwnedEngineHandleFamily, AnObjectTheParentRefusedIsNeitherReturnedNorFreed)
{
    using F = TypeParam;
    this->scriptMade();
    {
        auto owned = F::make();
        EXPECT_TRUE (F::handOver (std::move (owned)).isNull());
    }
    EXPECT_EQ (FakeEngine::instance().callCount (F::handOverName), 1);
    EXPECT_EQ (FakeEngine::instance().callCount (F::releaser), 0);
}

TYPED_TEST (OwnedEngineHandleFamily, ASecondReleaseWritesOneLineAndCallsNothing)
{
    using F = TypeParam;
    this->scriptMade();
    F::scriptHeld();
    auto owned = F::make();
    ASSERT_FALSE (F::handOver (std::move (owned)).isNull());
    // Taken after the successful hand-over, so anything the second attempt asked of the engine,
    // even whether the parent holds the object, would raise it.
    const auto callsBefore = FakeEngine::instance().calls().size();

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE (F::handOver (std::move (owned)).isNull());
    const auto log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ (std::count (log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE (log.find ("handle was released twice"), std::string::npos) << log;
    EXPECT_EQ (FakeEngine::instance().calls().size(), callsBefore);
}

// No maker result is scripted, so the owner starts empty. The call names are compared after its
// scope has ended, which covers the destructor as well: neither a hand-over nor a release may
// reach the engine with a null address.
TYPED_TEST (OwnedEngineHandleFamily, ANullMakerResultIsEmptyAndCallsNothingMore)
{
    using F = TypeParam;
    {
        auto owned = F::make();
        EXPECT_TRUE (owned.isEmpty());
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE (F::handOver (std::move (owned)).isNull());
        const auto log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ (std::count (log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE (log.find ("Mixwell: an empty owned "), std::string::npos) << log;
    }
    EXPECT_EQ (FakeEngine::instance().callNames(), (std::vector<std::string> { F::maker }));
}

// A typed suite is tied to one type list, so the tests that need a text argument get a fixture
// name of their own with a shorter list.
template <typename Family>
class OwnedEngineHandleTextFamily : public OwnedEngineHandleFamily<Family>
{
};
using TextFamilies = ::testing::Types<ClipFamily, TransitionFromXmlFamily, TempoTargetFamily, IntervalFamily, StemEffectFamily, SlotEffectFamily>;
TYPED_TEST_SUITE (OwnedEngineHandleTextFamily, TextFamilies);

// The letter Ä takes two bytes in UTF-8, so a buffer sized by the number of characters would lose
// its end and fail the comparison. The 8 << 20 letters x add 8 MiB to the encoded text.
TYPED_TEST (OwnedEngineHandleTextFamily, TheTextBufferIsWholeDuringTheCallAndFreedAfter)
{
    using F = TypeParam;
    // A text big enough that a buffer left behind shows in the heap's figures.
    const QString text = QString ("<Ä") + QString (8 << 20, QChar ('x')) + "/>";
    // Measured once `text` exists, so the test's own string counts in both figures and cancels
    // out.
    const auto before = heapInUse();
    // Covers both outcomes, a null result and a made object, since the buffer has to be freed on
    // either path.
    for (const bool engineMadeOne : { false, true })
    {
        if (engineMadeOne)
            this->scriptMade();
        auto owned = F::make (text);
        EXPECT_EQ (QString::fromUtf8 (FakeEngine::instance().lastTextArgument (F::maker)), text);
    }
    // The fake holds on to the last text it was given, so it has to let go of that before the
    // second measurement.
    FakeEngine::instance().reset();
    const auto after = heapInUse();
    EXPECT_EQ (after.mappedChunks, before.mappedChunks);
    // Allows 1 MiB of growth for unrelated small allocations; one encoded text left behind would
    // add about 8 MiB and exceed it.
    EXPECT_LT (after.bytes, before.bytes + (1u << 20));
}

TEST (OwnedEngineHandle, MovingOntoAHeldObjectFreesTheOldOneFirst)
{
    auto& fake = FakeEngine::instance();
    fake.reset();
    {
        fake.setPointer ("mixClip_fromStateXml", reinterpret_cast<void*> (0x5000));
        auto first = bridge::clipFromStateXml ("<Clip/>", mix);
        // The second object gets another address, so the record tells which of the two was freed.
        fake.setPointer ("mixClip_fromStateXml", reinterpret_cast<void*> (0x6000));
        // The new object is made before the assignment runs, so the release of 0x5000 comes after
        // the second maker call and is the last one recorded.
        first = bridge::clipFromStateXml ("<Clip/>", mix);
        EXPECT_EQ (fake.callCount ("mixClip_free"), 1);
        EXPECT_EQ (fake.calls().back(), "mixClip_free(" + hex (0x5000) + ")");
    }
    EXPECT_EQ (fake.calls().back(), "mixClip_free(" + hex (0x6000) + ")");
    EXPECT_EQ (fake.callCount ("mixClip_free"), 2);
    fake.reset();
}

// The release function has to be found before the maker runs, since an object made without it
// could not be freed. The block runs in a child process, so hiding the function there leaves the
// other tests alone. Exit code 3 alone would pass as a death; it is the missing message that makes
// the test fail.
TEST (OwnedEngineHandleDeathTest, WithoutTheReleaseFunctionNothingIsMadeAndTheNameIsGiven)
{
    // A fresh process (threadsafe death tests) has not bound the release function yet.
    EXPECT_DEATH (
        {
            uitest::CountingResolver resolver;
            resolver.hide ("mixClip_free");
            // A maker that ran would end the child silently, failing the expected line.
            FakeEngine::instance().onCall ("mixClip_fromStateXml", [] { std::_Exit (3); });
            auto owned = bridge::clipFromStateXml ("<Clip/>", mix);
        },
        "Mixwell: engine function not found: mixClip_free");
}
} // namespace
