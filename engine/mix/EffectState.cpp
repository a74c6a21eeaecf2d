/*
 * Turns an effect's node into live objects: first a parameter for each spec entry, then an
 * automation for each automatable one, both paired with stored children by identifier. Whatever is
 * missing is appended with a null undo manager, so completing a node leaves no undo step. The
 * automations refer to the parameters, which fixes the order of building and of destruction.
 */
#include "engine/mix/EffectState.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/MixIdentifiers.h"

namespace kelvo::effect
{
namespace
{
    namespace ids = mix::ids;

    // A ValueTree is a shared handle, so edits to the returned child show in the parent. An
    // invalid parent gives an invalid child, which callers must check.
    juce::ValueTree getOrAppendChild (juce::ValueTree& parent, const juce::Identifier& type)
    {
        if (! parent.isValid())
            return {};

        auto child = parent.getChildWithName (type);

        if (! child.isValid())
        {
            child = juce::ValueTree { type };
            parent.appendChild (child, nullptr);
        }

        return child;
    }

    // With duplicates the first child wins; the later ones stay in the tree unused.
    juce::ValueTree firstChildWith (const juce::ValueTree& parent, const juce::Identifier& property,
                                    const juce::String& text)
    {
        for (const auto& child : parent)
            if (child.getProperty (property).toString() == text)
                return child;

        return {};
    }
} // namespace

State::State (const Spec& effectSpec, const juce::ValueTree& node, core::UndoContext* context)
    : state (node),
      undoContext (context),
      bypass (state, ids::bypass, nullptr, false, false),
      uniqueId (state, ids::id, nullptr, effectSpec.uniqueId, true)
{
    auto parametersNode = getOrAppendChild (state, ids::parameters);
    // Taken before the loop below adds children, so a node that started empty is never searched,
    // not even for parameters just appended.
    const auto matchStoredParameters = parametersNode.isValid() && parametersNode.getNumChildren() > 0;

    parameters.reserve (effectSpec.parameters.size());

    for (const auto& parameterSpec : effectSpec.parameters)
    {
        auto parameterNode = matchStoredParameters ? firstChildWith (parametersNode, ids::id, parameterSpec.uniqueId)
                                                   : juce::ValueTree {};

        // A parameter the stored effect lacks is added to it, so that later edits are saved.
        if (! parameterNode.isValid())
        {
            parameterNode = juce::ValueTree { ids::effectParameter };

            if (parametersNode.isValid())
                parametersNode.appendChild (parameterNode, nullptr);
        }

        // Each parameter has its own allocation, so its address stays the same for the automations
        // that refer to it.
        parameters.push_back (std::make_unique<ParameterState> (parameterSpec, parameterNode));
    }

    auto listNode = getOrAppendChild (state, ids::effectAutomationList);
    automationList = std::make_unique<AutomationList> (listNode);

    for (auto& parameter : parameters)
    {
        if (! parameter->spec.isAutomatable)
            continue;

        if (auto automationNode = firstChildWith (listNode, ids::targetId, parameter->spec.uniqueId);
            automationNode.isValid())
        {
            // This node is already a child of the list node, so only the object is added; the
            // other branch has to attach its fresh node as well.
            automationList->append (std::make_unique<ParameterAutomation> (automationNode, *this, *parameter));
        }
        else
        {
            juce::ValueTree freshNode { ids::effectParameterAutomation };
            auto automation = std::make_unique<ParameterAutomation> (freshNode, *this, *parameter);

            if (listNode.isValid())
                listNode.appendChild (freshNode, nullptr);

            automationList->append (std::move (automation));
        }
    }
}

State::~State()
{
    parentTransition = nullptr;
    // Automations were built on references to the parameters and to this State, so they go while
    // both still exist. The parameters then go from last to first.
    automationList.reset();

    while (! parameters.empty())
        parameters.pop_back();
}

ParameterAutomation* State::automationWithId (const juce::String& parameterId) const
{
    for (size_t i = 0; i < automationList->size(); ++i)
        if (auto& automation = automationList->getAutomation (i); automation.getParameter().uniqueId.get() == parameterId)
            return &automation;

    return nullptr;
}

mix::ClipTransition* State::getParentTransition() const noexcept
{
    return parentTransition.get();
}

void State::setParentTransition (mix::ClipTransition* transition)
{
    // The reference is weak and does not keep the transition alive. It is still null while the
    // constructor runs, since it can only be set on a finished State.
    parentTransition = transition;
}
} // namespace kelvo::effect
