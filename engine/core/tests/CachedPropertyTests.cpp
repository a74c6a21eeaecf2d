/*
 * Pins down how a cached property mirrors one ValueTree property, and how an owned listener list
 * frees its forwarders. The property tests write through a handle or straight into the tree, then
 * read back from the tree, the same handle, or a new handle on a tree that went through XML. The
 * undo fixture opens a new transaction for each edit, so that one undo takes back one edit. The
 * listener tests log destructor calls to show when, and in which order, forwarders are deleted.
 */
#include "engine/core/CachedProperty.h"
#include "engine/core/OwnedListenerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <set>
#include <thread>

using kelvo::core::AtomicCachedProperty;
using kelvo::core::CachedProperty;
using kelvo::core::UndoContext;
using kelvo::core::VarConverter;
using kelvo::units::Beats;

namespace
{
const juce::Identifier gain { "gain" };
const juce::Identifier span { "span" };

/** Counts property-changed messages that reach a tree (its own and its descendants'). */
struct ChangeCounter : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
    int count = 0;
};

/** A tree that went through the project file's XML form: every value comes back as text. */
juce::ValueTree throughXml (const juce::ValueTree& tree)
{
    return juce::ValueTree::fromXml (tree.toXmlString());
}
} // namespace

TEST (CachedProperty, RangesAreStoredAsFifteenDecimalTextAndReadBackExactly)
{
    juce::ValueTree tree { "Node" };
    CachedProperty<juce::Range<double>> range { tree, span, nullptr, {}, false };

    range.setValue ({ 1.5, 3.0 }, nullptr);
    EXPECT_EQ (tree[span].toString(), "1.500000000000000,3.000000000000000");

    // A new handle on the reloaded tree has to parse the text, whereas `range` could answer with
    // the value it was just given.
    CachedProperty<juce::Range<double>> reread { throughXml (tree), span, nullptr, {}, false };
    EXPECT_EQ (reread.get(), juce::Range<double> (1.5, 3.0));

    CachedProperty<juce::Range<Beats>> beats { tree, "beats", nullptr, {}, false };
    beats.setValue ({ Beats { 0.0 }, Beats { 16.0 } }, nullptr);
    EXPECT_EQ (tree["beats"].toString(), "0.000000000000000,16.000000000000000");
}

TEST (CachedProperty, RangeTextThatIsShortOrReversedReadsWithTheEndNeverBelowTheStart)
{
    // A missing or unreadable number counts as 0, and an end below the start is raised to it. So
    // "5" has end 0 raised to 5, "-2" keeps end 0 because that is above -2, and "3,1" becomes 3 to
    // 3. Anything after the second number is ignored.
    const struct
    {
        const char* text;
        double start, end;
    } cases[] = {
        { "3,1", 3, 3 }, { "5", 5, 5 }, { "-2", -2, 0 }, { "", 0, 0 },
        { "abc,4", 0, 4 }, { "1,2,9", 1, 2 }, { "-4,-1", -4, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto read = VarConverter<juce::Range<double>>::fromVar (juce::String (c.text));
        EXPECT_EQ (read.getStart(), c.start);
        EXPECT_EQ (read.getEnd(), c.end);

        // Ranges of beats have to follow the same rules as ranges of plain doubles.
        const auto beats = VarConverter<juce::Range<Beats>>::fromVar (juce::String (c.text));
        EXPECT_EQ (beats.getStart(), Beats { c.start });
        EXPECT_EQ (beats.getEnd(), Beats { c.end });
    }
}

TEST (CachedProperty, ScalarsSurviveTheTextFormOfTheirFile)
{
    juce::ValueTree tree { "Node" };
    CachedProperty<float> level { tree, "level", nullptr, 0.0f, false };
    CachedProperty<int> lane { tree, "lane", nullptr, 0, false };
    CachedProperty<bool> muted { tree, "muted", nullptr, false, false };
    CachedProperty<std::chrono::seconds> duration { tree, "duration", nullptr, {}, false };
    CachedProperty<kelvo::units::Tempo> tempo { tree, "tempo", nullptr, {}, false };
    CachedProperty<juce::String> name { tree, "name", nullptr, {}, false };

    // 0.1f has no exact binary form, so it shows whether the trip from float to text and back
    // loses digits.
    level.setValue (0.1f, nullptr);
    lane.setValue (-3, nullptr);
    muted.setValue (true, nullptr);
    // Five billion does not fit in 32 bits, so narrowing to an int anywhere on the way would
    // change it.
    duration.setValue (std::chrono::seconds { 5'000'000'000LL }, nullptr);
    tempo.setValue (kelvo::units::Tempo { 123.456 }, nullptr);
    name.setValue ("Intro, part 1", nullptr);

    // The stored types are checked before the XML trip, because afterwards each value is text.
    EXPECT_TRUE (tree["level"].isDouble());
    EXPECT_TRUE (tree["duration"].isInt64());

    const auto reread = throughXml (tree);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ ((CachedProperty<float> { reread, "level", nullptr, 0.0f, false }.get()), 0.1f);
    EXPECT_EQ ((CachedProperty<int> { reread, "lane", nullptr, 0, false }.get()), -3);
    EXPECT_TRUE ((CachedProperty<bool> { reread, "muted", nullptr, false, false }.get()));
    EXPECT_EQ ((CachedProperty<std::chrono::seconds> { reread, "duration", nullptr, {}, false }.get().count()),
               5'000'000'000LL);
    EXPECT_EQ ((CachedProperty<kelvo::units::Tempo> { reread, "tempo", nullptr, {}, false }.get()),
               kelvo::units::Tempo { 123.456 });
    EXPECT_EQ ((CachedProperty<juce::String> { reread, "name", nullptr, {}, false }.get()), "Intro, part 1");
}

// A damaged file holds "inf" where a clip's gain belongs (the whole export came out silent),
// or a position no mix reaches: numbers that are not finite read as the property's default,
// positions and ranges stop at the furthest beat the engine renders.
TEST (CachedProperty, NumbersNoMixCanUseReadAsTheDefaultOrTheBound)
{
    const auto furthest = kelvo::units::furthestUsableBeat;
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // One text is read as a gain, a position and a range end, and the three may differ. 1e300 is
    // finite as a double but too large for a float, so the gain falls back to -6 while the
    // position stops at the furthest beat. -1e12 fits a float, so the gain keeps it and only the
    // position and the range are bounded. An infinite text bounds the position but leaves the
    // range at its default.
    const struct
    {
        const char* text;
        float level;
        double position;
        double rangeEnd;
    } cases[] = {
        { "inf", -6.0f, furthest, 0.0 },
        { "-inf", -6.0f, -furthest, 0.0 },
        { "nan", -6.0f, nan, 0.0 },
        { "1e999", -6.0f, furthest, 0.0 },
        { "1e300", -6.0f, furthest, furthest },
        { "-1e12", -1e12f, -furthest, -furthest },
        { "2.5", 2.5f, 2.5, 2.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::ValueTree node { "Node" };
        node.setProperty ("level", c.text, nullptr);
        node.setProperty ("position", c.text, nullptr);
        node.setProperty ("range", juce::String (c.text) + "," + c.text, nullptr);
        const auto read = throughXml (node);
        EXPECT_EQ ((AtomicCachedProperty<float> { read, "level", nullptr, -6.0f, false }.get()), c.level);
        const auto position = (CachedProperty<Beats> { read, "position", nullptr, {}, false }.get()).count();
        // NaN compares unequal to itself, so the "nan" row needs the second half of this
        // condition.
        EXPECT_TRUE (position == c.position || (std::isnan (position) && std::isnan (c.position))) << position;
        const auto range = (CachedProperty<juce::Range<Beats>> { read, "range", nullptr, {}, false }.get());
        EXPECT_EQ (range.getEnd().count(), c.rangeEnd);
    }
}

class CachedPropertyUndo : public ::testing::Test
{
protected:
    // Outlives the properties under test: they are given its address and are locals of the test
    // body, which end before the fixture does.
    UndoContext context;
    juce::ValueTree parent { "Parent" };
    juce::ValueTree node { "Node" };
    ChangeCounter parentMessages;
    int changes = 0;

    void SetUp() override
    {
        parent.appendChild (node, nullptr);
        // JUCE keeps listeners per ValueTree object, not per shared node, so the counter is added
        // to the member that lives as long as the test. It comes after appendChild and hears about
        // changes in the child too.
        parent.addListener (&parentMessages);
    }

    void edit (std::function<void()> write)
    {
        // Without a new transaction, successive edits would merge and one undo would take back
        // several of them.
        context.undoManager.beginNewTransaction();
        write();
    }
};

TEST_F (CachedPropertyUndo, WritingTheMissingDefaultIsSilentForThePropertyAndNotUndoable)
{
    CachedProperty<float> level { node, gain, &context, 0.5f, true };

    EXPECT_EQ (node[gain], juce::var (0.5));
    // The tree announces the written default like any other change; only the undo history stays
    // empty.
    EXPECT_EQ (parentMessages.count, 1);
    EXPECT_FALSE (context.undoManager.canUndo());

    // The different default of 0.9 proves that the value read is the stored 0.5 and not a
    // fallback.
    CachedProperty<float> reader { node, gain, &context, 0.9f, false };
    EXPECT_EQ (reader.get(), 0.5f);
}

TEST_F (CachedPropertyUndo, AnAbsentPropertyWithoutWriteDefaultLeavesTheTreeAlone)
{
    CachedProperty<int> lane { node, "lane", &context, 0, false };
    lane.onChange = [this] { ++changes; };

    EXPECT_FALSE (node.hasProperty ("lane"));

    // The no-op rule needs the property to be present, so writing the default still stores it.
    lane.setValue (0, context.effectiveUndoManager());
    EXPECT_TRUE (node.hasProperty ("lane"));
    EXPECT_EQ (changes, 1);
}

TEST_F (CachedPropertyUndo, SettingTheCurrentValueRecordsNothingAndCallsNoOne)
{
    node.setProperty (gain, 0.25, nullptr);
    // The property is already there, so the handle takes 0.25 and does not write its own default
    // of 1. That makes the write of 0.25 below a write of the current value.
    CachedProperty<float> level { node, gain, &context, 1.0f, true };
    level.onChange = [this] { ++changes; };

    edit ([&] { level.setValue (0.25f, level.effectiveUndoManager()); });

    EXPECT_FALSE (context.undoManager.canUndo());
    EXPECT_EQ (changes, 0);
}

TEST_F (CachedPropertyUndo, UndoingTheFirstWriteRemovesThePropertyAndRunsOnChange)
{
    // The default 7 is not written to the tree, so the 3 below is the first write, and undoing it
    // has to remove the property rather than restore a value.
    CachedProperty<int> lane { node, "lane", &context, 7, false };
    lane.onChange = [this] { ++changes; };

    edit ([&] { lane.setValue (3, lane.effectiveUndoManager()); });
    EXPECT_EQ (lane.get(), 3);
    EXPECT_EQ (changes, 1);

    context.undoManager.undo();
    EXPECT_FALSE (node.hasProperty ("lane"));
    // The handle must follow undo and redo, which change the tree without going through setValue.
    EXPECT_EQ (lane.get(), 7);
    EXPECT_EQ (changes, 2);

    context.undoManager.redo();
    EXPECT_EQ (lane.get(), 3);
    EXPECT_EQ (changes, 3);
}

TEST_F (CachedPropertyUndo, DirectRemovalFallsBackToTheDefault)
{
    CachedProperty<juce::String> name { node, "name", &context, "Unnamed", false };
    node.setProperty ("name", "Drop", nullptr);
    // Hooked up after "Drop" is stored, so only the removal is counted.
    name.onChange = [this] { ++changes; };

    node.removeProperty ("name", nullptr);
    EXPECT_EQ (name.get(), "Unnamed");
    EXPECT_EQ (changes, 1);
}

TEST_F (CachedPropertyUndo, ASameNamedPropertyOfAChildTreeIsIgnored)
{
    // The handle sits on the parent, whose listeners also hear changes in `node`; it has to tell
    // the two trees apart, not just compare property names.
    CachedProperty<float> level { parent, gain, &context, 1.0f, false };
    level.onChange = [this] { ++changes; };

    node.setProperty (gain, 0.1, nullptr);

    EXPECT_EQ (level.get(), 1.0f);
    EXPECT_EQ (changes, 0);
}

TEST_F (CachedPropertyUndo, WritesWhileUndoIsSuspendedCannotBeUndone)
{
    CachedProperty<bool> muted { node, "muted", &context, false, false };

    context.undoSuspended = true;
    // The undo manager is asked for inside the edit, while the flag is set. The value still gets
    // written, but no undo step is recorded.
    edit ([&] { muted.setValue (true, muted.effectiveUndoManager()); });
    context.undoSuspended = false;

    EXPECT_TRUE (muted.get());
    EXPECT_FALSE (context.undoManager.canUndo());
    // A null context is allowed and means no undo.
    EXPECT_EQ (kelvo::core::effectiveUndoManager (nullptr), nullptr);
}

TEST (CachedProperty, AHandleWithoutATreeReadsItsDefaultAndIgnoresWrites)
{
    juce::ValueTree none;
    // Asks for the default to be written although an invalid tree has nowhere to store it.
    CachedProperty<int> lane { none, "lane", nullptr, 4, true };
    int changes = 0;
    lane.onChange = [&] { ++changes; };

    lane.setValue (9, nullptr);

    EXPECT_EQ (lane.get(), 4);
    EXPECT_EQ (changes, 0);
}

TEST (CachedProperty, WeakReferencesClearWhenThePropertyDies)
{
    juce::ValueTree tree { "Node" };
    // Declared outside the block so that it can be checked after the property is gone.
    juce::WeakReference<CachedProperty<int>> ref;
    {
        CachedProperty<int> lane { tree, "lane", nullptr, 0, false };
        ref = &lane;
        EXPECT_EQ (ref.get(), &lane);
    }
    EXPECT_EQ (ref.get(), nullptr);

    tree.setProperty ("lane", 2, nullptr); // the dead property is no longer a listener
}

TEST (CachedProperty, AtomicReadsWhileWriting)
{
    UndoContext context;
    juce::ValueTree tree { "Node" };
    AtomicCachedProperty<int> lane { tree, "lane", &context, 0, true };
    AtomicCachedProperty<bool> muted { tree, "muted", &context, false, true };
    AtomicCachedProperty<float> level { tree, "level", nullptr, 0.0f, true };

    constexpr int writes = 2000;
    // Quarter steps up to 2000 × 0.25 = 500 are exact in a float, so the reader can divide back to
    // the step: 1.75 gives 7, and levelFor (7) is 1.75 again. A torn or foreign value is very
    // unlikely to pass that check.
    auto levelFor = [] (int i) { return static_cast<float> (i) * 0.25f; };

    std::atomic<bool> done { false };
    std::atomic<int> strayValues { 0 };

    // The reader only counts bad values; the main thread checks the total after the join.
    std::thread reader ([&] {
        while (! done.load())
        {
            const int l = lane.get();
            const float v = level.get();
            // Both values of a bool are valid, so this read only adds contention.
            [[maybe_unused]] const bool m = muted.get();

            if (l < 0 || l > writes)
                ++strayValues;

            const int step = static_cast<int> (v / 0.25f);
            if (v < 0.0f || step > writes || levelFor (step) != v)
                ++strayValues;
        }
    });

    for (int i = 1; i <= writes; ++i)
    {
        // Groups the writes to `lane` and `muted` into one undo step; `level` is written without
        // an undo manager and stays out of it.
        context.undoManager.beginNewTransaction();
        lane.setValue (i, lane.effectiveUndoManager());
        muted.setValue ((i % 2) == 0, muted.effectiveUndoManager());
        level.setValue (levelFor (i), nullptr);

        // Undo and redo write from the listener side, so the reader also meets values that briefly
        // step back by one.
        if (i % 3 == 0)
        {
            context.undoManager.undo();
            context.undoManager.redo();
        }
    }

    // Each undo takes `lane` back by one, from 2000 to 1950 after fifty.
    for (int i = 0; i < 50; ++i)
        context.undoManager.undo();

    // Set after the undos, so that they too run against the reader.
    done = true;
    reader.join();

    EXPECT_EQ (strayValues.load(), 0);
    EXPECT_EQ (lane.get(), writes - 50);
}

namespace
{
struct Listener
{
    virtual ~Listener() = default;
    virtual void changed() = 0;
};

// Notes its tag in the log when deleted. It holds the log by reference, so the vector must outlive
// the list that owns the forwarder.
struct Forwarder : kelvo::core::OwnedListener<Listener>
{
    Forwarder (int tagToUse, std::vector<int>& log) : tag (tagToUse), destroyed (log) {}
    ~Forwarder() override { destroyed.push_back (tag); }
    void changed() override { ++calls; }

    int tag;
    int calls = 0;
    std::vector<int>& destroyed;
};

// A second type in the same list, to show that removal by type passes it over.
struct OtherForwarder : kelvo::core::OwnedListener<Listener>
{
    void changed() override {}
};
} // namespace

TEST (OwnedListenerList, AForwarderHandedOverTwiceIsOwnedAndCalledOnce)
{
    std::vector<int> destroyed;
    juce::ListenerList<Listener> listeners;
    {
        kelvo::core::OwnedListenerList<Listener> owned { listeners };
        auto* forwarder = new Forwarder (1, destroyed);

        owned.add (forwarder);
        // Owning the same pointer twice would delete it twice when the list ends.
        owned.add (forwarder);
        EXPECT_EQ (owned.size(), 1u);

        listeners.call ([] (Listener& l) { l.changed(); });
        EXPECT_EQ (forwarder->calls, 1);
        EXPECT_TRUE (destroyed.empty());
    }
    // A single entry means one deletion, and it came with the end of the owning list.
    EXPECT_EQ (destroyed, std::vector<int> { 1 });
    EXPECT_TRUE (listeners.isEmpty());
}

TEST (OwnedListenerList, RemovesByConditionAndDestroysTheRestLastFirst)
{
    std::vector<int> destroyed;
    juce::ListenerList<Listener> listeners;
    {
        kelvo::core::OwnedListenerList<Listener> owned { listeners };
        for (int tag = 1; tag <= 4; ++tag)
            owned.add (new Forwarder (tag, destroyed));
        owned.add (new OtherForwarder());

        // Takes out tags 2 and 4 at once, leaving 1, 3 and the other type: three in both lists.
        owned.removeIf<Forwarder> ([] (const Forwarder& f) { return f.tag % 2 == 0; });
        EXPECT_EQ (destroyed, (std::vector<int> { 2, 4 }));
        EXPECT_EQ (owned.size(), 3u);
        EXPECT_EQ (listeners.size(), 3);

        // Emptied so that the log then shows only what the owning list's destructor does.
        destroyed.clear();
    }
    // The other forwarder was added last and logs nothing, so only 3 and then 1 appear.
    EXPECT_EQ (destroyed, (std::vector<int> { 3, 1 }));
    EXPECT_TRUE (listeners.isEmpty());
}

TEST (OwnedListenerList, AListenerMayBeRemovedWhileTheListIsCalling)
{
    std::vector<int> destroyed;
    juce::ListenerList<Listener> listeners;
    // Declared after the log and the listener list, so it is destroyed first, while its forwarders
    // can still use both.
    kelvo::core::OwnedListenerList<Listener> owned { listeners };

    struct SelfRemover : kelvo::core::OwnedListener<Listener>
    {
        explicit SelfRemover (kelvo::core::OwnedListenerList<Listener>& l) : list (l) {}
        void changed() override
        {
            // Matches by address, so only this object goes. It is deleted inside its own callback,
            // and no member may be touched after this call.
            list.removeIf<SelfRemover> ([this] (const SelfRemover& s) { return &s == this; });
        }
        kelvo::core::OwnedListenerList<Listener>& list;
    };

    owned.add (new SelfRemover (owned));
    auto* after = new Forwarder (7, destroyed);
    owned.add (after);

    listeners.call ([] (Listener& l) { l.changed(); });

    // The other listener must get exactly one call, neither skipped nor repeated because the list
    // shrank during the round.
    EXPECT_EQ (after->calls, 1);
    EXPECT_EQ (owned.size(), 1u);
}
