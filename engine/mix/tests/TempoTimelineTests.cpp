/*
 * A timeline's sorted list of tempo targets is tested here against the value tree that stores it.
 * The fixture keeps the node, the undo context and a counting listener, and `add` gives each
 * target its own transaction. List and node positions are read separately because edits re-sort
 * the list but leave the child order alone. Undo and redo work on the node, and the list has to
 * follow by matching nodes, not indices.
 */
#include "engine/mix/Timeline.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <limits>

using kelvo::core::UndoContext;
using kelvo::mix::TempoTarget;
using kelvo::mix::Timeline;
using kelvo::units::Beats;
using kelvo::units::Tempo;

namespace
{
/** Stands in for the mix: counts the timeline's notifications. */
struct CountingListener : Timeline::Listener
{
    void mixTimelineChanged (Timeline&) override { ++calls; }
    int calls = 0;
};

juce::ValueTree targetNode (double position, double tempo)
{
    juce::ValueTree node { "TempoTarget" };
    node.setProperty ("position", position, nullptr);
    node.setProperty ("tempo", tempo, nullptr);
    return node;
}

class TempoTimeline : public ::testing::Test
{
protected:
    UndoContext context;
    juce::ValueTree node { "Timeline" };
    std::unique_ptr<Timeline> timeline;
    CountingListener listener;

    // Reads a new timeline from the children `node` has now. Target pointers from the previous
    // timeline end with it.
    void build()
    {
        timeline = std::make_unique<Timeline> (node, &context);
        timeline->addListener (&listener);
    }

    // Returns null if the timeline refuses the tempo. The transaction begun here makes one undo
    // take back one add.
    TempoTarget* add (double position, double tempo = 120.0)
    {
        context.undoManager.beginNewTransaction();
        return timeline->addTempoTarget (Beats { position }, Tempo { tempo }, false);
    }

    std::vector<double> listPositions() const
    {
        std::vector<double> positions;
        for (const auto& target : timeline->getTargets())
            positions.push_back (target->position.get().count());
        return positions;
    }

    // Positions in child order, including children that are not targets.
    std::vector<double> nodePositions()
    {
        std::vector<double> positions;
        for (const auto& child : node)
            positions.push_back (child["position"]);
        return positions;
    }

    void SetUp() override { build(); }
};
} // namespace

TEST_F (TempoTimeline, ATargetAtAnEqualPositionGoesAfterTheOthersInListAndNode)
{
    auto* first = add (8, 100);
    auto* second = add (8, 110);
    add (0, 90);
    auto* third = add (8, 130);

    ASSERT_NE (third, nullptr);
    // The list is 0, 8, 8, 8 with tempos 90, 100, 110, 130: targets at one position keep the order
    // of their adds, even with another add at 0 in between.
    EXPECT_EQ (&timeline->getTarget (1), first);
    EXPECT_EQ (&timeline->getTarget (2), second);
    EXPECT_EQ (&timeline->getTarget (3), third);
    EXPECT_EQ (node.getChild (3), third->getState());
    EXPECT_EQ (listener.calls, 4);

    EXPECT_EQ (third->getState()["tempo"], juce::var (130.0));
    EXPECT_FALSE (static_cast<bool> (third->getState()["ramp"]));
}

TEST_F (TempoTimeline, RemovingARangeKeepsItsEndAndCanCloseTheGap)
{
    for (double p : { 4.0, 8.0, 12.0, 16.0, 20.0 })
        add (p);
    listener.calls = 0;

    context.undoManager.beginNewTransaction();
    // The range takes in its start but not its end, so 8 and 12 go and 16 stays. With both flags
    // false, the later targets stay in place and the listener is not called.
    timeline->removeTempoTargetRange ({ Beats { 8 }, Beats { 16 } }, false, false);
    EXPECT_EQ (listPositions(), (std::vector<double> { 4, 16, 20 }));
    EXPECT_EQ (nodePositions(), (std::vector<double> { 4, 16, 20 }));
    EXPECT_EQ (listener.calls, 0);

    context.undoManager.undo();
    EXPECT_EQ (listPositions(), (std::vector<double> { 4, 8, 12, 16, 20 }));

    context.undoManager.beginNewTransaction();
    // With both flags true, the targets from 16 on move back by the range's length of 8: 16
    // becomes 8 and 20 becomes 12. Removal and shift together notify once.
    timeline->removeTempoTargetRange ({ Beats { 8 }, Beats { 16 } }, true, true);
    EXPECT_EQ (listPositions(), (std::vector<double> { 4, 8, 12 }));
    EXPECT_EQ (nodePositions(), (std::vector<double> { 4, 8, 12 }));
    EXPECT_EQ (listener.calls, 3); // two re-adds by undo, one removal

    // The removal and the shift share one transaction, so one undo brings back both.
    context.undoManager.undo();
    EXPECT_EQ (listPositions(), (std::vector<double> { 4, 8, 12, 16, 20 }));
}

TEST_F (TempoTimeline, StoredChildrenOutOfOrderGiveASortedListAndOnlyTargetsCount)
{
    node.appendChild (targetNode (16, 128), nullptr);
    node.appendChild (targetNode (0, 120), nullptr);
    node.appendChild (juce::ValueTree { "Marker" }, nullptr);
    node.appendChild (targetNode (8, 124), nullptr);
    build();

    EXPECT_EQ (listPositions(), (std::vector<double> { 0, 8, 16 }));
    // Sorting affects the list alone. The node still has four children with 16 first, and the
    // "Marker" child stays in the tree without becoming a target.
    EXPECT_EQ (node.getNumChildren(), 4);
    EXPECT_EQ (node.getChild (0)["position"], juce::var (16.0));

    // A target with no tempo stays as stored: the file is not rewritten.
    node.appendChild (juce::ValueTree { "TempoTarget" }, nullptr);
    // Its missing position reads as 0, so it goes after the target already at 0, to index 1. The
    // tempo reads as 0 and not as some default.
    EXPECT_EQ (timeline->getTarget (1).getState(), node.getChild (4));
    EXPECT_EQ (timeline->getTarget (1).tempo.get(), Tempo { 0 });
    EXPECT_FALSE (node.getChild (4).hasProperty ("tempo"));
}

TEST_F (TempoTimeline, NodeEditsReSortAndNotify)
{
    auto* a = add (0);
    auto* b = add (8);
    listener.calls = 0;

    b->getState().setProperty ("tempo", 140.0, nullptr);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (&timeline->getTarget (1), b);

    // Moves `a` from 0 past `b` at 8. Both objects survive the re-sort, only their indices change,
    // and the listener hears of it once.
    a->getState().setProperty ("position", 12.0, nullptr);
    EXPECT_EQ (&timeline->getTarget (0), b);
    EXPECT_EQ (&timeline->getTarget (1), a);
    EXPECT_EQ (listener.calls, 2);
}

TEST_F (TempoTimeline, TranslatingPastEarlierTargetsKeepsTheListSorted)
{
    add (4);
    auto* moved = add (16);
    add (20);

    context.undoManager.beginNewTransaction();
    // Targets from 16 on move by -14: 16 becomes 2 and 20 becomes 6, while 4 stays. The first of
    // them passes the target at 4, so the list order changes during the shift, and still each
    // target must move exactly once.
    timeline->translateTempoTargetsFrom (Beats { 16 }, Beats { -14 }, true);

    EXPECT_EQ (listPositions(), (std::vector<double> { 2, 4, 6 }));
    EXPECT_EQ (&timeline->getTarget (0), moved);

    context.undoManager.undo();
    EXPECT_EQ (listPositions(), (std::vector<double> { 4, 16, 20 }));
}

TEST_F (TempoTimeline, UndoAndRedoOfARemovalAfterAReSortRemoveTheRightTarget)
{
    auto* a = add (0);
    add (8);
    auto* c = add (16);

    // The list becomes a, c, b while the node keeps a, b, c.
    context.undoManager.beginNewTransaction();
    c->position.setValue (Beats { 4 }, c->position.effectiveUndoManager());
    ASSERT_EQ (&timeline->getTarget (1), c);

    context.undoManager.beginNewTransaction();
    // Takes out only the target at 8, which is index 2 in the list but child 1 in the node.
    timeline->removeTempoTargetRange ({ Beats { 8 }, Beats { 9 } }, false, true);
    EXPECT_EQ (listPositions(), (std::vector<double> { 0, 4 }));

    context.undoManager.undo();
    EXPECT_EQ (listPositions(), (std::vector<double> { 0, 4, 8 }));

    // Redo removes child 1 of the node. In the list index 1 is `c`, so going by index would drop
    // the wrong target.
    context.undoManager.redo();
    ASSERT_EQ (listPositions(), (std::vector<double> { 0, 4 }));
    EXPECT_EQ (&timeline->getTarget (0), a);
    EXPECT_EQ (&timeline->getTarget (1), c);
    // The position edit belongs to the transaction before the removal, so undoing and redoing the
    // removal leaves it in force.
    EXPECT_EQ (c->position.get(), Beats { 4 });
}

TEST_F (TempoTimeline, UndoingAnAddRemovesTheTargetAndRedoBuildsANewOne)
{
    add (0);
    add (8, 99);

    context.undoManager.undo();
    EXPECT_EQ (listPositions(), (std::vector<double> { 0 }));

    context.undoManager.redo();
    ASSERT_EQ (listPositions(), (std::vector<double> { 0, 8 }));
    // The rebuilt target takes its values from the restored node. A pointer kept from before the
    // undo must not be used for it.
    EXPECT_EQ (timeline->getTarget (1).tempo.get(), Tempo { 99 });
}

TEST_F (TempoTimeline, TemposThatAreNotFiniteAndPositiveAreRefused)
{
    const double refused[] = { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity() };

    for (double tempo : refused)
    {
        SCOPED_TRACE (tempo);
        juce::StringArray errors;
        // Takes lines of every kind, so the comparison below also shows that a refusal logs
        // exactly one line.
        kelvo::core::ScopedLogCapture capture ([&] (auto, const juce::String& line) { errors.add (line); });

        EXPECT_EQ (add (4, tempo), nullptr);
        EXPECT_EQ (timeline->getNumTargets(), 0u);
        EXPECT_EQ (node.getNumChildren(), 0);
        EXPECT_EQ (errors, juce::StringArray ("Refused tempo target with invalid tempo: " + juce::String (tempo)));
    }

    EXPECT_EQ (listener.calls, 0);
    // Although `add` began a transaction each time, a refused tempo records nothing in it, so
    // there is nothing to undo.
    EXPECT_FALSE (context.undoManager.canUndo());
}

TEST (TempoTimelineWithoutNode, KeepsItsTargetsInMemory)
{
    // An invalid tree cannot hold children, so the list has to be kept without help from the tree.
    // The null context means edits are not undoable.
    Timeline timeline { juce::ValueTree {}, nullptr };
    timeline.addTempoTarget (Beats { 4 }, Tempo { 120 }, true);
    timeline.addTempoTarget (Beats { 2 }, Tempo { 100 }, false);
    // Removes the target at 4. The one at 2 lies before the range, so closing the gap does not
    // move it.
    timeline.removeTempoTargetRange ({ Beats { 3 }, Beats { 5 } }, true, true);

    ASSERT_EQ (timeline.getNumTargets(), 1u);
    EXPECT_EQ (timeline.getTarget (0).position.get(), Beats { 2 });
}
