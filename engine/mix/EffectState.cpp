#include "engine/mix/EffectState.h"

#include "engine/mix/ClipTransition.h"

namespace kelvo::effect
{
namespace
{
    const juce::Identifier idProperty { "id" };
    const juce::Identifier bypassProperty { "bypass" };
    const juce::Identifier parametersType { "Parameters" };
    const juce::Identifier effectParameterType { "EffectParameter" };
    const juce::Identifier automationListType { "EffectAutomationList" };
    const juce::Identifier automationType { "EffectParameterAutomation" };
    const juce::Identifier targetIdProperty { "targetId" };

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
      bypass (state, bypassProperty, nullptr, false, false),
      uniqueId (state, idProperty, nullptr, effectSpec.uniqueId, true)
{
    auto parametersNode = getOrAppendChild (state, parametersType);
    const auto matchStoredParameters = parametersNode.isValid() && parametersNode.getNumChildren() > 0;

    parameters.reserve (effectSpec.parameters.size());

    for (const auto& parameterSpec : effectSpec.parameters)
    {
        auto parameterNode = matchStoredParameters ? firstChildWith (parametersNode, idProperty, parameterSpec.uniqueId)
                                                   : juce::ValueTree {};

        // A parameter the stored effect lacks is added to it, so that later edits are saved.
        if (! parameterNode.isValid())
        {
            parameterNode = juce::ValueTree { effectParameterType };

            if (parametersNode.isValid())
                parametersNode.appendChild (parameterNode, nullptr);
        }

        parameters.push_back (std::make_unique<ParameterState> (parameterSpec, parameterNode));
    }

    auto listNode = getOrAppendChild (state, automationListType);
    automationList = std::make_unique<AutomationList> (listNode);

    for (auto& parameter : parameters)
    {
        if (! parameter->spec.isAutomatable)
            continue;

        if (auto automationNode = firstChildWith (listNode, targetIdProperty, parameter->spec.uniqueId);
            automationNode.isValid())
        {
            automationList->append (std::make_unique<ParameterAutomation> (automationNode, *this, *parameter));
        }
        else
        {
            juce::ValueTree freshNode { automationType };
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
    parentTransition = transition;
}
} // namespace kelvo::effect
