/*
 * These tests check that a structure's sorted list of intervals stays in step with the child nodes
 * of its value tree through edits, removals, undo and redo. The fixture builds the structure on a
 * node it keeps, so a test can look at the list and the node separately, and can build again to
 * see how stored children load. Intervals added through `add` each get their own undo transaction,
 * which the undo steps rely on. Counting listeners record which changes reach the structure's
 * listeners and which reach an interval's own.
 */
#include "engine/mix/Structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using kelvo::core::UndoContext;
using kelvo::mix::Intensity;
using kelvo::mix::Interval;
using kelvo::mix::Structure;
using kelvo::units::Beats;

namespace
{
using Span = std::pair<double, double>;

/** Stands in for the mix: counts the structure's notifications. */
struct CountingListener : Structure::Listener
{
    void structureIntervalRangeOnMixChanged (Structure&) override { ++rangeChanges; }
    void structureIntervalsAddedOrRemoved (Structure&) override { ++addedOrRemoved; }
    int rangeChanges = 0;
    int addedOrRemoved = 0;
};

// Counts an interval's own property changes apart from its range changes. Tests create it with
// `new` and hand it to the interval's owned listeners, so they must not delete it.
struct IntervalEvents : kelvo::core::OwnedListener<Interval::Listener>
{
    void structureIntervalChanged (Interval&) override { ++ownProps; }
    void structureIntervalRangeOnMixChanged (Interval&) override { ++ranges; }
    int ownProps = 0;
    int ranges = 0;
};

juce::Range<Beats> span (double start, double end) { return { Beats { start }, Beats { end } }; }

class StructureTest : public ::testing::Test
{
protected:
    UndoContext context;
    juce::ValueTree node { "Structure" };
    // Declared after the context and the node it is built on, so it is destroyed before them.
    std::unique_ptr<Structure> structure;
    CountingListener listener;

    // Replaces the structure with one read from the current children of `node`. Interval pointers
    // from the earlier structure must not be used afterwards, and the listener's counts carry on.
    void build()
    {
        structure = std::make_unique<Structure> (node, &context);
        structure->addListener (&listener);
    }

    void SetUp() override { build(); }

    Interval* add (const juce::String& name, double start, double end)
    {
        // Without a transaction of its own, an add would merge with the one before and a single
        // undo would take back both.
        context.undoManager.beginNewTransaction();
        auto interval = std::make_unique<Interval> (Interval::makeNewNode (name, Intensity { 3 }, span (start, end)),
                                                    &context, *structure);
        // Taken before the move, which leaves `interval` null; the structure owns the object from
        // then on.
        auto* added = interval.get();
        structure->addInterval (std::move (interval));
        return added;
    }

    std::vector<juce::String> listNames() const
    {
        std::vector<juce::String> names;
        for (const auto& interval : structure->getIntervals())
            names.push_back (interval->name.get());
        return names;
    }

    // Gives the names in child order, which can differ from the list order once a span has been
    // edited.
    std::vector<juce::String> nodeNames()
    {
        std::vector<juce::String> names;
        for (const auto& child : node)
            names.push_back (child["name"].toString());
        return names;
    }

    // Ignores order and is keyed by name, so a test using it needs distinct names: a second
    // interval with the same name would hide the first.
    std::map<juce::String, Span> spansByName() const
    {
        std::map<juce::String, Span> spans;
        for (const auto& interval : structure->getIntervals())
        {
            const auto r = interval->rangeOnMix.get();
            spans[interval->name.get()] = { r.getStart().count(), r.getEnd().count() };
        }
        return spans;
    }
};
} // namespace

// The kept interval K spans 8 to 16. Spans that only touch it, 0 to 8 and 16 to 24, stay whole. 4
// to 12 is cut to 4 to 8, and 12 to 20 to 16 to 20. 4 to 20 covers K on both sides and keeps only
// its tail, 16 to 20. 8 to 16 and 10 to 12 have nothing left outside K and are removed.
TEST_F (StructureTest, ConsolidationCutsOrRemovesWhatOverlapsTheKeptInterval)
{
    const std::map<juce::String, Span> before {
        { "before", { 0, 8 } },    { "after", { 16, 24 } },     { "endsInside", { 4, 12 } },
        { "startsInside", { 12, 20 } }, { "covers", { 4, 20 } }, { "equal", { 8, 16 } },
        { "inside", { 10, 12 } },  { "K", { 8, 16 } },
    };
    for (const auto& [name, s] : before)
        add (name, s.first, s.second);

    const auto& intervals = structure->getIntervals();
    const auto kept = std::find_if (intervals.begin(), intervals.end(),
                                    [] (const auto& i) { return i->name.get() == "K"; });
    ASSERT_NE (kept, intervals.end());

    // The eight adds have been counted already; only the consolidation should show below.
    listener.addedOrRemoved = 0;
    // Puts all cuts and removals into one transaction, so that the single undo below restores them
    // together and leaves the adds alone.
    context.undoManager.beginNewTransaction();
    EXPECT_TRUE (structure->consolidateIntervalSpansToAvoidOverlaps (**kept));

    const std::map<juce::String, Span> after {
        { "before", { 0, 8 } },       { "after", { 16, 24 } }, { "endsInside", { 4, 8 } },
        { "startsInside", { 16, 20 } }, { "covers", { 16, 20 } }, { "K", { 8, 16 } },
    };
    EXPECT_EQ (spansByName(), after);
    EXPECT_EQ (node.getNumChildren(), 6);
    // The two removals are "equal" and "inside"; the three range changes are "endsInside",
    // "startsInside" and "covers".
    EXPECT_EQ (listener.addedOrRemoved, 2);
    EXPECT_EQ (listener.rangeChanges, 3);

    context.undoManager.undo();
    EXPECT_EQ (spansByName(), before);
}

TEST_F (StructureTest, AnEmptyKeptSpanOverlapsNothing)
{
    add ("whole", 0, 20);
    auto* empty = add ("empty", 8, 8);

    // The empty span at 8 lies within 0 to 20, yet nothing is cut and the result is false.
    EXPECT_FALSE (structure->consolidateIntervalSpansToAvoidOverlaps (*empty));
    EXPECT_EQ (spansByName(), (std::map<juce::String, Span> { { "whole", { 0, 20 } }, { "empty", { 8, 8 } } }));
}

TEST_F (StructureTest, AnEqualStartGoesAfterTheExistingInterval)
{
    add ("a", 8, 16);
    add ("z", 0, 4);
    add ("b", 8, 12);

    // "b" ends at 12, before "a" ends at 16, and still comes second: the end of a span does not
    // break the tie.
    EXPECT_EQ (listNames(), (std::vector<juce::String> { "z", "a", "b" }));
    EXPECT_EQ (nodeNames(), listNames());
    EXPECT_EQ (listener.addedOrRemoved, 3);
}

TEST_F (StructureTest, UndoAndRedoOfARemovalAfterASpanEditDropTheRightInterval)
{
    add ("a", 0, 8);
    add ("b", 8, 16);
    auto* c = add ("c", 16, 24);

    context.undoManager.beginNewTransaction();
    // Moves "c" in front of "b" by start, yet index 1 still means "b" in the removal below. The
    // node order stays a, b, c as well.
    c->rangeOnMix.setValue (span (2, 4), c->rangeOnMix.effectiveUndoManager());

    context.undoManager.beginNewTransaction();
    structure->removeInterval (1);
    EXPECT_EQ (listNames(), (std::vector<juce::String> { "a", "c" }));

    // The node gets "b" back at its old index; the list inserts it by span start, after "c".
    context.undoManager.undo();
    EXPECT_EQ (listNames(), (std::vector<juce::String> { "a", "c", "b" }));

    // The node now holds a, b, c and the list a, c, b. Redo takes out the node's child 1, so the
    // list has to find the interval by its node: dropping list index 1 would lose "c".
    context.undoManager.redo();
    EXPECT_EQ (listNames(), (std::vector<juce::String> { "a", "c" }));
    // The same object as before, so "c" was neither removed nor rebuilt on the way.
    EXPECT_EQ (&structure->getInterval (1), c);
    EXPECT_EQ (nodeNames(), (std::vector<juce::String> { "a", "c" }));
}

TEST_F (StructureTest, AnObservedIntervalOutlivesItsRemoval)
{
    auto* observed = add ("observed", 0, 8);
    add ("plain", 8, 16);
    auto* events = new IntervalEvents();
    observed->getOwnedListeners().add (events);

    structure->removeInterval (0);
    // "plain" has moved up to index 0, so this call removes it.
    structure->removeInterval (0);
    structure->removeInterval (5); // out of range: nothing

    EXPECT_EQ (structure->getNumIntervals(), 0u);
    // Only the interval with a listener of its own is kept after removal; "plain" had none. The
    // kept object still knows its structure and still reports changes, so an observer's pointer
    // stays usable.
    ASSERT_EQ (structure->getRemovedIntervals().size(), 1u);
    EXPECT_EQ (structure->getRemovedIntervals()[0].get(), observed);
    EXPECT_EQ (observed->getStructure(), structure.get());

    observed->name.setValue ("still here", nullptr);
    EXPECT_EQ (events->ownProps, 1);
    // Two adds and two removals; the call with index 5 did not notify.
    EXPECT_EQ (listener.addedOrRemoved, 4);
}

TEST_F (StructureTest, NewIntervalsLastTenSecondsWhileStoredOnesDefaultToThirty)
{
    auto* added = add ("new", 0, 8);
    EXPECT_EQ (added->getState()["durationSecs"], juce::var (juce::int64 { 10 }));
    EXPECT_EQ (added->durationSecs.get(), std::chrono::seconds { 10 });

    node.appendChild (juce::ValueTree { "Interval" }, nullptr);
    node.appendChild (juce::ValueTree { "Other" }, nullptr);
    build();

    // Three, because the child of type "Other" counts as an interval too: the structure does not
    // filter children by type.
    ASSERT_EQ (structure->getNumIntervals(), 3u);
    const auto& stored = structure->getInterval (1);
    EXPECT_EQ (stored.durationSecs.get(), std::chrono::seconds { 30 });
    EXPECT_EQ (stored.name.get(), "Unnamed Interval");
    EXPECT_EQ (stored.intensity.get(), Intensity { 2 });
    EXPECT_EQ (stored.rangeOnMix.get(), span (0, 0));
    // Defaults are supplied on reading and not written back, so loading leaves the stored node as
    // it was. The same holds for the structure's name below.
    EXPECT_FALSE (stored.getState().hasProperty ("durationSecs"));
    EXPECT_EQ (structure->name.get(), "Structure");
    EXPECT_FALSE (node.hasProperty ("name"));
}

TEST_F (StructureTest, OwnPropertyChangesReachIntervalListenersOnlyAndSpansReachBoth)
{
    auto* interval = add ("a", 0, 8);
    auto* events = new IntervalEvents();
    interval->getOwnedListeners().add (events);

    // A copied handle refers to the same node, so this edits the interval's state directly, past
    // its property object. Both ways of editing have to reach the listener, hence the count of 2.
    juce::ValueTree (interval->getState()).setProperty ("name", "renamed", nullptr);
    interval->intensity.setValue (Intensity { 5 }, interval->intensity.effectiveUndoManager());
    EXPECT_EQ (events->ownProps, 2);
    EXPECT_EQ (listener.rangeChanges, 0);

    interval->rangeOnMix.setValue (span (0, 4), nullptr);
    EXPECT_EQ (events->ranges, 1);
    EXPECT_EQ (listener.rangeChanges, 1);
}

TEST_F (StructureTest, UndoingAnAddRemovesTheIntervalAndRedoBuildsItAgain)
{
    add ("a", 0, 8);
    add ("b", 8, 16);

    // Takes back only "b", since each add is its own transaction.
    context.undoManager.undo();
    EXPECT_EQ (listNames(), (std::vector<juce::String> { "a" }));

    context.undoManager.redo();
    EXPECT_EQ (listNames(), (std::vector<juce::String> { "a", "b" }));
    EXPECT_EQ (structure->getInterval (1).rangeOnMix.get(), span (8, 16));
}

// Constructing from a name creates a new node and writes the name into it, whereas a structure
// built on an existing node leaves a missing name unwritten. It works without an undo context.
TEST (StructureForNewMix, WritesItsName)
{
    Structure structure { "Structure", nullptr };
    EXPECT_EQ (structure.getState().getType().toString(), "Structure");
    EXPECT_EQ (structure.getState()["name"], juce::var ("Structure"));
    EXPECT_EQ (structure.getNumIntervals(), 0u);
}
