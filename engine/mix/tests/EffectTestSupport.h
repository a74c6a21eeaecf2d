#pragma once

// Small fixtures shared by the effect-model tests: a stand-in for the mix a transition belongs
// to, XML comparison of state trees, and listeners that record what they hear.

#include "engine/mix/ClipTransition.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace kelvo::testing
{
/** The parts of the mix that a transition uses, with counters. */
class FakeMix : public mix::ClipTransition::MixLink
{
public:
    juce::ReadWriteLock& getMixLock() override { return lock; }
    void notifyPlayRangesChanged() override
    {
        ++playRangeNotifications;

        if (onPlayRangesChanged)
            onPlayRangesChanged();
    }

    core::UndoContext undoContext;
    juce::ReadWriteLock lock;
    int playRangeNotifications = 0;
    std::function<void()> onPlayRangesChanged;
};

inline juce::String xmlText (const juce::ValueTree& tree)
{
    auto xml = tree.createXml();
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().withoutHeader()) : juce::String();
}

/** The tree written as XML equals `expected` once both are laid out alike. */
inline ::testing::AssertionResult treeMatchesXml (const juce::ValueTree& tree, const juce::String& expected)
{
    auto parsed = juce::parseXML (expected);

    if (parsed == nullptr)
        return ::testing::AssertionFailure() << "fixture is not XML";

    const auto want = parsed->toString (juce::XmlElement::TextFormat().withoutHeader());
    const auto got = xmlText (tree);

    if (want == got)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got:\n" << got << "\nwant:\n" << want;
}

inline juce::ValueTree treeFromXml (const juce::String& text)
{
    return juce::ValueTree::fromXml (text);
}

/** Records both automation events. */
struct AutomationEvents : effect::ParameterAutomation::Listener
{
    void parameterAutomationAssignmentChanged (const effect::ParameterAutomation&) override { ++assignments; }
    void parameterAutomationCurveChanged (const effect::ParameterAutomation&) override { ++curves; }

    int assignments = 0;
    int curves = 0;
};

/** Records every transition event as a line of text, in order, into a shared log. */
struct TransitionEvents : mix::ClipTransition::Listener
{
    TransitionEvents (juce::String nameToUse, std::vector<juce::String>& logToFill)
        : name (std::move (nameToUse)), log (logToFill)
    {
    }

    void transitionActiveChanged (mix::ClipTransition&) override { add ("active"); }
    void transitionStemEffectChanged (mix::ClipTransition&) override { add ("stems"); }
    void transitionSlotEffectChanged (mix::ClipTransition&, int slot) override { add ("slot" + juce::String (slot)); }
    void transitionAutomationAssignmentChanged (mix::ClipTransition&, const effect::ParameterAutomation& a) override
    {
        add ("assignment " + a.getTargetId());
    }
    void transitionAutomationCurveChanged (mix::ClipTransition&, const effect::ParameterAutomation& a) override
    {
        add ("curve " + a.getTargetId());
    }
    void transitionEditedAutomationChanged (mix::ClipTransition&) override { add ("edited"); }

    void add (const juce::String& event) { log.push_back (name + ": " + event); }

    juce::String name;
    std::vector<juce::String>& log;
};
} // namespace kelvo::testing
