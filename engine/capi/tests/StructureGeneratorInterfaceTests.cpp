/*
 * Exercises the C interface for structures, their intervals and the mix generator against an
 * engine, checking results through that interface and through the C++ objects behind it. Handles
 * are the object pointers under another type, so the tests cast freely between the two and compare
 * addresses. The structure tests share a mix loaded in SetUp and put intervals straight into its
 * structure, while the generator tests work on the engine's own generator context. Work posted to
 * the UI thread waits in the fake runtime until the test thread, which plays that role, calls
 * drain().
 */
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/capi/tests/FakeRuntime.h"

#include "engine/library/Playlist.h"
#include "engine/mix/GeneratorContext.h"
#include "engine/mix/Interval.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"
#include "engine/mix/Structure.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/system/AudioEngine.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace kelvo::testing
{
namespace
{
class StructureInterfaceTests : public FakeRuntimeEngineTest
{
protected:
    mix::Mix* mix = nullptr;
    // Points into mix, so it is usable only while that mix stays loaded.
    StructureHandle structure = nullptr;

    void SetUp() override
    {
        FakeRuntimeEngineTest::SetUp();
        mix = engine().projectLibrary.createNewProject ("Sections").loadMix (engine().musicLibrary);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use mix
        // without checking it again.
        ASSERT_NE (mix, nullptr);
        structure = reinterpret_cast<StructureHandle> (&mix->structure);
    }

    // Builds an interval with the mix's undo context, which is what makes later edits undoable,
    // and a fixed intensity of 2. The structure takes ownership; the returned handle is only
    // borrowed.
    StructureIntervalHandle addInterval (const char* utf8Name, double start, double end)
    {
        const auto name = juce::String::fromUTF8 (utf8Name);
        const juce::Range<units::Beats> span { units::Beats { start }, units::Beats { end } };
        auto interval = std::make_unique<mix::Interval> (mix::Interval::makeNewNode (name, mix::Intensity { 2 }, span),
                                                         &mix->undoContext, mix->structure);
        // Fetched before the move, which leaves the unique_ptr empty.
        auto* added = interval.get();
        mix->structure.addInterval (std::move (interval));
        return reinterpret_cast<StructureIntervalHandle> (added);
    }

    // For text the caller owns: copies it, then releases the original with free(). Null becomes an
    // empty string. The results of the name getters are compared directly and must not be passed
    // here.
    static std::string takeText (const char* owned)
    {
        std::string text = owned == nullptr ? "" : owned;
        std::free (const_cast<char*> (owned));
        return text;
    }
};

TEST_F (StructureInterfaceTests, RenamingWithNullKeepsTheNameAndTextIsReadAsUtf8)
{
    structure_rename (structure, "Café set");
    auto* interval = addInterval ("Intro", 0.0, 8.0);
    structureInterval_rename (interval, "Drop ☆");

    structure_rename (structure, nullptr);
    structureInterval_rename (interval, nullptr);

    EXPECT_STREQ (structure_name (structure), "Café set");
    EXPECT_STREQ (structureInterval_name (interval), "Drop ☆");

    // Unlike null, an empty string is a real value and replaces the name.
    structure_rename (structure, "");
    EXPECT_STREQ (structure_name (structure), "");
}

TEST_F (StructureInterfaceTests, IntervalsAreListedInSpanOrderWithTheirValues)
{
    // Added in reverse order, so finding "Early" at index 0 shows sorting by span and not by
    // insertion.
    addInterval ("Late", 16.0, 24.0);
    auto* early = addInterval ("Early", 0.0, 8.0);
    structureInterval_setIntensity (early, 5);
    structureInterval_setDurationInSecs (early, 95);

    ASSERT_EQ (structure_numIntervals (structure), 2);
    EXPECT_EQ (structure_interval (structure, 0), early);
    EXPECT_STREQ (structureInterval_name (structure_interval (structure, 1)), "Late");
    EXPECT_EQ (structureInterval_intensity (early), structureInterval_maxIntensity());
    EXPECT_EQ (structureInterval_durationInSecs (early), 95);

    // With two intervals the valid indexes are 0 and 1; one step outside on either side gives
    // null.
    EXPECT_EQ (structure_interval (structure, 2), nullptr);
    EXPECT_EQ (structure_interval (structure, -1), nullptr);
    EXPECT_EQ (structure_numIntervals (nullptr), 0);
    EXPECT_EQ (structureInterval_maxIntensity(), 5);

    // Edits go through the mix's undo context.
    mix->undoContext.undoManager.beginNewTransaction();
    structureInterval_setIntensity (early, 1);
    // The new transaction holds only the change from 5 to 1, so one undo returns to 5 and not to
    // the 2 set at creation.
    mix->undoContext.undoManager.undo();
    EXPECT_EQ (structureInterval_intensity (early), 5);
}

TEST_F (StructureInterfaceTests, StateXmlRoundTripsThroughADetachedInterval)
{
    auto* original = addInterval ("Café", 0.0, 8.0);
    structureInterval_setDurationInSecs (original, 42);
    const auto xml = takeText (structureInterval_stateXml (original));

    auto* copy = structureInterval_fromStateXml (xml.c_str(), structure);
    ASSERT_NE (copy, nullptr);
    EXPECT_STREQ (structureInterval_name (copy), "Café");
    EXPECT_EQ (structureInterval_durationInSecs (copy), 42);
    // Comparing the whole text also covers stored properties that are not checked one by one
    // above.
    EXPECT_EQ (takeText (structureInterval_stateXml (copy)), xml);
    EXPECT_EQ (structure_numIntervals (structure), 1); // detached until added
    // A detached interval belongs to the caller, who has to free it as long as no structure has
    // taken it.
    structureInterval_free (copy);

    // Text that cannot be parsed still yields an interval with default values, so the caller must
    // free this one too.
    auto* unparsed = structureInterval_fromStateXml ("not xml", structure);
    ASSERT_NE (unparsed, nullptr);
    EXPECT_STREQ (structureInterval_name (unparsed), "Unnamed Interval");
    structureInterval_free (unparsed);
    structureInterval_free (nullptr);
    // Without a structure nothing is created, even from valid text.
    EXPECT_EQ (structureInterval_fromStateXml (xml.c_str(), nullptr), nullptr);
}

TEST_F (StructureInterfaceTests, ARemovedIntervalWithClosuresAnswersUntilItsLastUnregister)
{
    auto* interval = addInterval ("Kept", 0.0, 8.0);
    // Two views observe it, each with its own forwarder.
    for (const int64_t key : { 1, 3 })
        structureInterval_registerChangeClosure (interval, FakeRuntime::closureWithKey (key).handle, key,
                                                 FakeRuntime::closureWithKey (key + 1).handle, key + 1);
    // The registered closures keep the interval alive: it leaves the list but moves to the
    // structure's removed intervals, so the views' handle still works.
    mix->structure.removeInterval (0);
    ASSERT_EQ (structure_numIntervals (structure), 0);

    structureInterval_rename (interval, "Still here");
    EXPECT_STREQ (structureInterval_name (interval), "Still here");

    // Key 1 ends the first registration, made with keys 1 and 2. The one with keys 3 and 4 still
    // holds the interval.
    structureInterval_unregisterChangeClosure (interval, FakeRuntime::closureWithKey (1).handle, 1);
    EXPECT_EQ (mix->structure.getRemovedIntervals().size(), 1u);
    EXPECT_EQ (structureInterval_durationInSecs (interval), 10);

    // Either key of a pair ends its registration: key 1 was the first of its pair, key 4 is the
    // second. With no registration left, the structure lets the interval go and the handle must
    // not be used again.
    structureInterval_unregisterChangeClosure (interval, FakeRuntime::closureWithKey (4).handle, 4);
    EXPECT_TRUE (mix->structure.getRemovedIntervals().empty());
}
TEST_F (StructureInterfaceTests, AFreeOffTheUiThreadDestroysTheIntervalOnTheUiThread)
{
    // The interval owns this listener and destroys it along with itself, so the destructor reveals
    // which thread destroyed the interval.
    struct ThreadRecorder final : core::OwnedListener<mix::Interval::Listener>
    {
        std::thread::id* destroyedOn;
        explicit ThreadRecorder (std::thread::id* where) : destroyedOn (where) {}
        ~ThreadRecorder() override { *destroyedOn = std::this_thread::get_id(); }
        void structureIntervalChanged (mix::Interval&) override {}
        void structureIntervalRangeOnMixChanged (mix::Interval&) override {}
    };

    auto* pasted = structureInterval_fromStateXml ("<Interval name=\"Pasted\"/>", structure);
    std::thread::id destroyedOn;
    reinterpret_cast<mix::Interval*> (pasted)->getOwnedListeners().add (new ThreadRecorder (&destroyedOn));

    std::thread collector ([pasted] { structureInterval_free (pasted); });
    collector.join();
    // A default thread id stands for no thread: the free has returned, yet the interval still
    // exists.
    EXPECT_EQ (destroyedOn, std::thread::id());
    // drain() returns how many posted calls it ran, here the one destruction.
    EXPECT_EQ (runtime.drain(), 1);
    EXPECT_EQ (destroyedOn, std::this_thread::get_id());

    // A pasted tempo target goes the same way; the post is all there is to see of it.
    auto* target = mixTempoTarget_fromStateXml ("<TempoTarget tempo=\"128\"/>", reinterpret_cast<MixHandle> (mix));
    std::thread ([target] { mixTempoTarget_free (target); }).join();
    EXPECT_EQ (runtime.drain(), 1);
}

using MixGeneratorInterfaceTests = FakeRuntimeEngineTest;

TEST_F (MixGeneratorInterfaceTests, AnAssignedProjectGivesItsMixAndAPlaylistChangeGeneratesOnce)
{
    // Before a project is assigned there is no mix, but a playlist and a structure are already
    // there to edit.
    EXPECT_EQ (mixGenerator_latestMix(), nullptr);
    ASSERT_NE (mixGenerator_playlist(), nullptr);
    ASSERT_NE (mixGenerator_structure(), nullptr);

    auto& project = engine().projectLibrary.createNewProject ("Generated");
    auto* loaded = project.loadMix (engine().musicLibrary);
    ASSERT_NE (loaded, nullptr);
    structure_rename (reinterpret_cast<StructureHandle> (&loaded->structure), "Warm-up");

    mixGenerator_assignProject (reinterpret_cast<ProjectHandle> (&project));
    // Assigning adopts the mix the project has already loaded, along with its structure, and
    // generates nothing new.
    EXPECT_EQ (mixGenerator_latestMix(), reinterpret_cast<MixHandle> (loaded));
    EXPECT_STREQ (structure_name (mixGenerator_structure()), "Warm-up");

    struct Counter : mix::GeneratorContext::Listener
    {
        int generated = 0;
        void newMixGenerated() override { ++generated; }
    } counter;
    engine().generatorContext.addListener (&counter);

    mix::Playlist playlist { "Evening" };
    mixGenerator_changePlaylist (reinterpret_cast<PlaylistHandle> (&playlist));
    EXPECT_EQ (counter.generated, 1);
    EXPECT_NE (mixGenerator_latestMix(), nullptr);
    // Generating puts another mix in place of the loaded one, so handles to the latest mix have to
    // be fetched again after a change.
    EXPECT_NE (mixGenerator_latestMix(), reinterpret_cast<MixHandle> (loaded));

    mix::Structure peak { "Peak", nullptr };
    mixGenerator_changeStructure (reinterpret_cast<StructureHandle> (&peak));
    EXPECT_EQ (counter.generated, 2);
    EXPECT_STREQ (structure_name (mixGenerator_structure()), "Peak");
    // Null is ignored by both calls, so the count stays at 2.
    mixGenerator_changePlaylist (nullptr);
    mixGenerator_changeStructure (nullptr);
    EXPECT_EQ (counter.generated, 2);

    // Here null does have an effect: it takes the project away, and the latest mix with it.
    mixGenerator_assignProject (nullptr);
    EXPECT_EQ (mixGenerator_latestMix(), nullptr);
    // The counter is a local, so it must be off the listener list before it goes out of scope.
    engine().generatorContext.removeListener (&counter);
}

TEST_F (MixGeneratorInterfaceTests, ADestroyedProjectGivesNoMix)
{
    // Created outside the project library, so the test owns the project and can destroy it while
    // it is still assigned.
    auto project = mix::Project::createNew ("Short-lived", engine().fileCachePool);
    ASSERT_NE (project->loadMix (engine().musicLibrary), nullptr);
    mixGenerator_assignProject (reinterpret_cast<ProjectHandle> (project.get()));
    ASSERT_NE (mixGenerator_latestMix(), nullptr);

    project->unloadMix();
    project.reset();
    // The generator has to notice that the project is gone and answer null, not a pointer to the
    // unloaded mix.
    EXPECT_EQ (mixGenerator_latestMix(), nullptr);

    // A later change of the playlist has no project to put a mix into.
    mix::Playlist playlist { "Late" };
    mixGenerator_changePlaylist (reinterpret_cast<PlaylistHandle> (&playlist));
    EXPECT_EQ (mixGenerator_latestMix(), nullptr);
}
} // namespace
} // namespace kelvo::testing
