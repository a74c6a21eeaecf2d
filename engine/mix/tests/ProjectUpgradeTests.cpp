/*
 * Stored project files of versions 1 to 3 are upgraded in memory here and checked against expected
 * trees, node by node. A file name goes through `fixture` and `readTree` to become a value tree,
 * `toCurrentVersion` changes that tree in place, and `expectSameTree` walks it beside the expected
 * one, with `sameValue` judging each property. The remaining tests feed smaller or hand-built
 * trees to single rules: how ranges are written, which ramp ends replace -1, and how missing or
 * newer version numbers are treated.
 */
#include "engine/core/Log.h"
#include "engine/mix/ProjectCompatibility.h"
#include "engine/mix/ProjectUpgrade.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

namespace
{
using namespace kelvo;

juce::File fixture (const juce::String& name)
{
    return juce::File (MIXWELL_SOURCE_DIR "/engine/mix/tests/data").getChildFile (name);
}

juce::ValueTree readTree (const juce::File& file)
{
    const auto xml = juce::XmlDocument::parse (file);
    // A file that is missing or is not XML gives an invalid tree instead of a crash, so a caller
    // has to check `isValid` where that matters.
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree {};
}

/** Whether two attribute texts mean the same: equal text, or numbers (or comma-joined number
    pairs) equal to single precision. */
bool sameValue (const juce::String& a, const juce::String& b)
{
    if (a == b)
        return true;

    const auto numbers = [] (const juce::String& text) { return juce::StringArray::fromTokens (text, ",", ""); };
    const auto x = numbers (a), y = numbers (b);

    // A single number has one token and a range such as "8,16" has two, so a number never equals a
    // pair.
    if (x.size() != y.size())
        return false;

    for (int i = 0; i < x.size(); ++i)
    {
        // `getDoubleValue` gives 0 for text that holds no number, so without this check two
        // different words would count as equal.
        if (! x[i].trim().containsOnly ("0123456789.-e+") || ! y[i].trim().containsOnly ("0123456789.-e+"))
            return false;

        // The tolerance is absolute: 0.1 and 0.10000000149 differ by about 1.5e-9 and match, while
        // 0.5 and 0.50001 differ by 1e-5 and do not.
        if (std::abs (x[i].getDoubleValue() - y[i].getDoubleValue()) > 1.0e-6)
            return false;
    }

    return true;
}

// Compares two trees recursively. Child order counts, property order does not. A failed ASSERT
// leaves only the current call, so the siblings of a differing node are still compared; `path`
// grows with each level and tells where the difference lies.
void expectSameTree (const juce::ValueTree& actual, const juce::ValueTree& expected, const juce::String& path = {})
{
    const auto where = path + "/" + expected.getType().toString();
    ASSERT_EQ (actual.getType().toString(), expected.getType().toString()) << where;
    // With equal counts, finding each expected property below also proves that `actual` has no
    // additional one.
    ASSERT_EQ (actual.getNumProperties(), expected.getNumProperties()) << where << "\n" << actual.toXmlString();

    for (int i = 0; i < expected.getNumProperties(); ++i)
    {
        const auto property = expected.getPropertyName (i);
        ASSERT_TRUE (actual.hasProperty (property)) << where << " lacks " << property.toString();
        // Compared as text because a tree parsed from XML holds strings, while an upgraded
        // property may hold a number.
        EXPECT_TRUE (sameValue (actual[property].toString(), expected[property].toString()))
            << where << "." << property.toString() << ": " << actual[property].toString() << " vs " << expected[property].toString();
    }

    ASSERT_EQ (actual.getNumChildren(), expected.getNumChildren()) << where << "\n" << actual.toXmlString();

    for (int i = 0; i < expected.getNumChildren(); ++i)
        expectSameTree (actual.getChild (i), expected.getChild (i), where);
}

struct Fixture
{
    const char* file;
    const char* expected;
};

class ProjectUpgradeFixtures : public ::testing::TestWithParam<Fixture>
{
};

TEST_P (ProjectUpgradeFixtures, OldFilesGiveTheExpectedCurrentTree)
{
    const auto file = fixture (GetParam().file);
    // Read before the upgrade, so that the last check can show that the file on disk kept its
    // content.
    const auto bytesBefore = file.loadFileAsString();

    auto tree = readTree (file);
    ASSERT_TRUE (tree.isValid());
    ASSERT_TRUE (mix::upgrade::toCurrentVersion (tree));

    EXPECT_EQ (mix::ProjectCompatibility::formatVersion (tree), 4);
    expectSameTree (tree, readTree (fixture (GetParam().expected)));
    EXPECT_EQ (file.loadFileAsString(), bytesBefore) << "upgrades work in memory only";
}

INSTANTIATE_TEST_SUITE_P (Versions, ProjectUpgradeFixtures,
                          ::testing::Values (Fixture { "project_v1.kel", "project_v1_expected.xml" },
                                             Fixture { "project_v2.kel", "project_v2_expected.xml" },
                                             Fixture { "project_v3.kel", "project_v3_expected.xml" }));

TEST (ProjectUpgrade, RangesAreWrittenAsShortNumberPairs)
{
    auto v1 = readTree (fixture ("project_v1.kel"));
    mix::upgrade::toCurrentVersion (v1);
    // A missing child gives an invalid tree whose properties read as empty, so a wrong structure
    // fails the text comparisons below instead of crashing.
    const auto mixNode = v1.getChildWithName ("Mix");

    // An interval whose span ends before it starts gets an empty range at its start.
    EXPECT_EQ (mixNode.getChildWithName ("Structure").getChild (1)["rangeOnMix"].toString(), "8,8");
    // A clip that played for no beats keeps finite bounds.
    EXPECT_EQ (mixNode.getChildWithName ("MixClips").getChild (1).getChildWithName ("AudioClip")["bounds"].toString(), "1,2");

    auto v3 = readTree (fixture ("project_v3.kel"));
    mix::upgrade::toCurrentVersion (v3);
    const auto blocks = v3.getChildWithName ("Mix").getChildWithName ("EffectBlocks");
    ASSERT_EQ (blocks.getNumChildren(), 1) << "the transition of length 0 is dropped";
    EXPECT_EQ (blocks.getChild (0)["rangeOnMix"].toString(), "28,30");
}

// A stored ramp end of -1 is replaced by a default. On the start side the ramp rises from 0 to a
// value that depends on the parameter, on the end side it falls from that value to 0. For "eq" and
// "lo" the value is 0.5, which gives 0 to 0.5 and 0.5 to 0; for "filter" and "resonance" it is 0,
// so the ramp stays flat.
TEST (ProjectUpgrade, DefaultedRampEndsDependOnTheSideAndTheParameter)
{
    struct Case
    {
        const char* effect;
        const char* target;
        bool startSide;
        float start, end;
    };

    const Case cases[] = {
        { "volume", "level", true, 0.0f, 1.0f },    { "volume", "level", false, 1.0f, 0.0f },
        { "eq", "lo", true, 0.0f, 0.5f },           { "eq", "lo", false, 0.5f, 0.0f },
        { "filter", "resonance", false, 0.0f, 0.0f }, { "echo", "mix", false, 0.7f, 0.0f },
        { "tapestop", "speed", true, 0.0f, 1.0f },  { "noise", "rate", true, 0.0f, 0.5f },
    };

    for (const auto& c : cases)
    {
        // The node type is "Start" in every case; the flag passed to the upgrade is what selects
        // the side.
        juce::ValueTree side ("Start");
        auto effect = juce::ValueTree ("Effect").setProperty ("id", c.effect, nullptr);
        auto automation = juce::ValueTree ("EffectParameterAutomation").setProperty ("targetId", c.target, nullptr);
        auto ramp = juce::ValueTree ("CrossoverRamp").setProperty ("start", "-1", nullptr).setProperty ("end", "-1", nullptr);
        // Value trees are handles to shared nodes, so `ramp` still refers to the node inside the
        // finished tree and shows what the upgrade wrote there.
        automation.appendChild (ramp, nullptr);
        auto list = juce::ValueTree ("EffectAutomationList");
        list.appendChild (automation, nullptr);
        effect.appendChild (list, nullptr);
        auto transition = juce::ValueTree ("Transition");
        transition.appendChild (effect, nullptr);
        side.appendChild (transition, nullptr);

        mix::upgrade::internal2to3::upgradeTransitionProps (side, c.startSide);

        SCOPED_TRACE (juce::String (c.effect) + " " + c.target + (c.startSide ? " start side" : " end side"));
        EXPECT_FLOAT_EQ (static_cast<float> (static_cast<double> (ramp["start"])), c.start);
        EXPECT_FLOAT_EQ (static_cast<float> (static_cast<double> (ramp["end"])), c.end);
    }
}

TEST (ProjectUpgrade, NewerVersionsAreRefusedUntouchedAndSilently)
{
    juce::StringArray errors;
    // Declared after `errors`, so the capture ends before the list it writes to is destroyed.
    const core::ScopedLogCapture capture ([&errors] (auto kind, const juce::String& line) {
        if (kind == core::ScopedLogCapture::Kind::error)
            errors.add (line);
    });

    auto tree = readTree (fixture ("project_v2.kel"));
    tree.setProperty ("format_version", 5, nullptr);
    // A deep copy is needed: plain assignment would share the node, and the comparison below would
    // hold whatever the upgrade did.
    const auto before = tree.createCopy();

    EXPECT_FALSE (mix::upgrade::toCurrentVersion (tree));
    EXPECT_TRUE (tree.isEquivalentTo (before));
    EXPECT_TRUE (errors.isEmpty());
}

TEST (ProjectUpgrade, MissingVersionCountsAsOne)
{
    EXPECT_EQ (mix::ProjectCompatibility::formatVersion (juce::ValueTree ("MixProject")), 1);

    juce::ValueTree tree ("MixProject");
    // Stamping works on a tree that had no version property before.
    mix::ProjectCompatibility::stampFormatVersion (tree, 4);
    EXPECT_EQ (mix::ProjectCompatibility::formatVersion (tree), 4);
}
} // namespace
