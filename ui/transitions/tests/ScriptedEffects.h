#pragma once

// A transition's effects and their automations scripted on the fake engine: each effect by the
// getter that returns it, its kind and its automations in order, each automation's parameter one
// address above it (the fake's spec of a parameter is the parameter itself).

#include "ui/testing/FakeEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace transitiontest
{
struct ScriptedAutomation
{
    std::uintptr_t address = 0;
    const char* parameterId = "";
    bool assigned = false;
};

/** Scripts `effect` of kind `effectId` as what `getter` returns for `key` (a transition's
    address × 16, plus the slot for slot effects), with `automations` in order. */
inline void scriptEffect (const char* getter, std::uint64_t key, std::uintptr_t effect, const char* effectId,
                          const std::vector<ScriptedAutomation>& automations)
{
    auto& fake = uitest::FakeEngine::instance();
    fake.setPointerFor (getter, key, reinterpret_cast<void*> (effect));
    fake.setText ("transitionEffect_uniqueId@" + std::to_string (effect), effectId);
    fake.setIntFor ("transitionEffect_numAutomations", effect, static_cast<std::int64_t> (automations.size()));
    for (std::size_t i = 0; i < automations.size(); ++i)
    {
        const auto& automation = automations[i];
        const auto parameter = automation.address + 1;
        fake.setPointerFor ("transitionEffect_automation", effect * 16 + i, reinterpret_cast<void*> (automation.address));
        fake.setPointerFor ("effectParameterAutomation_target", automation.address, reinterpret_cast<void*> (parameter));
        fake.setPointerFor ("effectParameterAutomation_targetEffect", automation.address, reinterpret_cast<void*> (effect));
        fake.setText ("effectParameterSpec_uniqueId@" + std::to_string (parameter), automation.parameterId);
        fake.setIntFor ("effectParameterAutomation_isAssigned", automation.address, automation.assigned ? 1 : 0);
    }
}
} // namespace transitiontest
