#pragma once

// A transition with scripted effects on the fake engine, for the effects panel's tests: each
// effect has its kind, its parameters (each with its spec, at the parameter's address, and one
// automation) in engine order, and sits in the transition's fixed three, its stem place or a slot.

#include "ui/editing/MixEditorState.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace effectspanel
{
using uitest::FakeEngine;

/** The widgets of type T under `root`, in creation order (our widgets carry no meta-object). */
template <typename T>
std::vector<T*> widgetsOf (QWidget& root)
{
    std::vector<T*> found;
    for (auto* child : root.findChildren<QWidget*>())
        if (auto* widget = dynamic_cast<T*> (child))
            found.push_back (widget);
    return found;
}

/** The fake's logged calls of `name`, in order. */
inline std::vector<std::string> callsOf (const std::string& name)
{
    std::vector<std::string> found;
    for (const auto& call : FakeEngine::instance().calls())
        if (call.rfind (name + "(", 0) == 0)
            found.push_back (call);
    return found;
}

inline constexpr std::uintptr_t mixAddress = 0x1000;
inline constexpr std::uintptr_t transitionAddress = 0x3000;

/** One scripted effect. Parameter i lies at address + 0x100 × (i + 1), its automation 0x10 above. */
struct FakeEffect
{
    std::uintptr_t address = 0;
    std::string kind;
    std::vector<std::string> parameters;

    bridge::Handle<TransitionEffectHandle> handle() const { return uitest::handleAt<TransitionEffectHandle> (address); }
    std::uintptr_t parameterAddress (std::size_t i) const { return address + 0x100 * (i + 1); }
    std::uintptr_t automationAddress (std::size_t i) const { return parameterAddress (i) + 0x10; }
    bridge::Handle<EffectParameterAutomationHandle> automation (std::size_t i) const
    {
        return uitest::handleAt<EffectParameterAutomationHandle> (automationAddress (i));
    }
    std::size_t indexOf (const std::string& parameter) const
    {
        for (std::size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i] == parameter)
                return i;
        return parameters.size();
    }

    /** Scripts the kind, the parameters, their specs and automations. */
    const FakeEffect& script() const
    {
        auto& fake = FakeEngine::instance();
        fake.setText ("transitionEffect_uniqueId@" + std::to_string (address), kind);
        fake.setIntFor ("transitionEffect_numParameters", address, static_cast<std::int64_t> (parameters.size()));
        fake.setIntFor ("transitionEffect_numAutomations", address, static_cast<std::int64_t> (parameters.size()));
        for (std::size_t i = 0; i < parameters.size(); ++i)
        {
            const auto parameter = reinterpret_cast<void*> (parameterAddress (i));
            fake.setPointerFor ("transitionEffect_parameter", address * 16 + i, parameter);
            fake.setText ("effectParameterSpec_uniqueId@" + std::to_string (parameterAddress (i)), parameters[i]);
            fake.setPointerFor ("transitionEffect_automation", address * 16 + i, reinterpret_cast<void*> (automationAddress (i)));
            fake.setPointerFor ("effectParameterAutomation_target", automationAddress (i), parameter);
            fake.setPointerFor ("effectParameterAutomation_targetEffect", automationAddress (i), reinterpret_cast<void*> (address));
        }
        return *this;
    }

    void setValue (const std::string& parameter, double value) const
    {
        FakeEngine::instance().setRealFor ("effectParameter_currentValue", parameterAddress (indexOf (parameter)), value);
    }
    void setChoice (const std::string& parameter, int choice, int choices = 2) const
    {
        auto& fake = FakeEngine::instance();
        const auto key = parameterAddress (indexOf (parameter));
        fake.setIntFor ("effectParameterSpec_isChoice", key, 1);
        fake.setIntFor ("effectParameterSpec_numChoices", key, choices);
        fake.setIntFor ("effectParameter_currentValueAsChoice", key, choice);
    }
    /** The automation holds a curve from `start` to `end`. */
    void assign (const std::string& parameter, float start, float end) const
    {
        auto& fake = FakeEngine::instance();
        const auto key = automationAddress (indexOf (parameter));
        fake.setIntFor ("effectParameterAutomation_isAssigned", key, 1);
        fake.setRealFor ("effectParameterAutomation_startValue", key, start);
        fake.setRealFor ("effectParameterAutomation_endValue", key, end);
    }
};

inline const FakeEffect volume { 0x10000, "volume", { "level" } };
inline const FakeEffect eq { 0x20000, "eq", { "lo", "mid", "hi" } };
inline const FakeEffect colour { 0x30000, "colorfilter", { "color" } };
inline const FakeEffect filter { 0x40000, "filter", { "type", "cutoff", "resonance" } };
inline const FakeEffect echo { 0x50000, "echo", { "sync", "rate", "feedback", "mix" } };
inline const FakeEffect reverb { 0x60000, "reverb", { "mix", "size" } };
inline const FakeEffect tapeStop { 0x68000, "tapestop", { "speed" } };
inline const FakeEffect stems { 0x70000, "stems", { "vocals", "bass", "drums", "other" } };

/** The scripted mix and transition: lane 1 over beats 16 to 32, its fixed three effects, and
    what a test adds. The editor focuses the transition. */
struct FakeTransition
{
    struct ResetFirst
    {
        ResetFirst() { FakeEngine::instance().reset(); }
    } resetFirst;
    uitest::FakeClipMix mix { mixAddress, 2 };
    bridge::Handle<MixClipTransitionHandle> transition;
    editing::MixEditorState editor { mix.mix() };

    FakeTransition()
    {
        transition = mix.addTransition (transitionAddress, 1, 16.0, 32.0);
        auto& fake = FakeEngine::instance();
        for (const auto& [name, effect] : { std::pair { "mixClipTransition_volumeEffect", &volume }, std::pair { "mixClipTransition_eqEffect", &eq },
                                            std::pair { "mixClipTransition_colorFilterEffect", &colour } })
        {
            effect->script();
            fake.setPointerFor (name, transitionAddress * 16, reinterpret_cast<void*> (effect->address));
        }
        editor.setSelection ({ editing::EditItem::ofClipTransition (transition) });
    }

    void putInSlot (int slot, const FakeEffect* effect)
    {
        if (effect != nullptr)
            effect->script();
        FakeEngine::instance().setPointerFor ("mixClipTransition_slotEffect", transitionAddress * 16 + static_cast<std::uint64_t> (slot),
                                              effect != nullptr ? reinterpret_cast<void*> (effect->address) : nullptr);
    }
    void setStemEffect (bool present)
    {
        if (present)
            stems.script();
        FakeEngine::instance().setPointerFor ("mixClipTransition_stemEffect", transitionAddress * 16,
                                              present ? reinterpret_cast<void*> (stems.address) : nullptr);
    }
    /** A clip on the transition's lane under it, playing stems or not. */
    void setStemClip (bool stemMode, std::int64_t lane = 1)
    {
        constexpr std::uintptr_t clip = 0x9000;
        mix.add ({ clip, lane, 8.0, 24.0 });
        FakeEngine::instance().setIntFor ("mixClip_stemModeEnabled", clip, stemMode ? 1 : 0);
    }
    /** From now on the edited automation reads what the last `setEditedAutomation` chose, as
        the engine's does. */
    static void followEditedAutomation()
    {
        auto& fake = FakeEngine::instance();
        fake.onCall ("mixClipTransition_setEditedAutomation", [&fake] {
            const auto call = fake.calls().back();
            const auto chosen = std::stoull (call.substr (call.rfind (", ") + 2), nullptr, 16);
            fake.setPointerFor ("mixClipTransition_getEditedAutomation", transitionAddress, reinterpret_cast<void*> (chosen));
        });
    }
    void setEdited (bridge::Handle<EffectParameterAutomationHandle> automation)
    {
        FakeEngine::instance().setPointerFor ("mixClipTransition_getEditedAutomation", transitionAddress, automation.get());
    }
};
} // namespace effectspanel
