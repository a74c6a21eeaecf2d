#pragma once

// The live canvas with the transition layers over a scripted mix: the clip canvas of the
// editor's tests (800 × 600, 10 px a beat, four lanes) with the transitions' slots filled, and a
// transition whose edited automation, its parameter and spec are scripted.

#include "ui/editor/tests/ClipCanvasFixture.h"
#include "ui/testing/FakeHandles.h"
#include "ui/transitions/TransitionCanvasState.h"
#include "ui/transitions/TransitionLayer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace transitiontest
{
using uitest::FakeClipMix;
using uitest::FakeEngine;

inline constexpr std::uintptr_t automationAddress = 0xA10;
inline constexpr std::uintptr_t parameterAddress = 0xA20;
// The fake's spec of a parameter is the parameter's own address.
inline constexpr std::uintptr_t specAddress = parameterAddress;
inline constexpr std::uintptr_t effectAddress = 0xA40;

class TransitionCanvas : public cliptest::ClipCanvas
{
protected:
    editor::CanvasLayerSlots layers() const override
    {
        auto slots_ = editor::mixEditorCanvasLayers();
        transitions::addTransitionLayers (slots_);
        return slots_;
    }

    /** A transition over [start, end) on `lane` whose edited automation is the scripted one. */
    bridge::Handle<MixClipTransitionHandle> addTransition (std::uintptr_t address, std::int64_t lane, double start, double end,
                                                           bool assigned = true)
    {
        auto& fake = FakeEngine::instance();
        const auto transition = fakeMix->addTransition (address, lane, start, end);
        fake.setPointerFor ("mixClipTransition_getEditedAutomation", address, reinterpret_cast<void*> (automationAddress));
        fake.setPointer ("effectParameterAutomation_target", reinterpret_cast<void*> (parameterAddress));
        fake.setPointer ("effectParameterAutomation_targetEffect", reinterpret_cast<void*> (effectAddress));
        fake.setText ("effectParameterSpec_uniqueId", "level");
        fake.setText ("transitionEffect_uniqueId", "volume");
        fake.setIntFor ("effectParameterAutomation_isAssigned", automationAddress, assigned ? 1 : 0);
        return transition;
    }

    /** Scripts the automation's points (position, value) and their allowed positions. */
    void setPoints (const std::vector<std::pair<double, float>>& points)
    {
        auto& fake = FakeEngine::instance();
        fake.setIntFor ("effectParameterAutomation_numPoints", automationAddress, static_cast<std::int64_t> (points.size()));
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const auto key = automationAddress * 16 + i;
            fake.setRecord ("effectParameterAutomation_point", CurvePoint { points[i].first, points[i].second }, key);
            const float low = i == 0 ? 0.0f : static_cast<float> (points[i - 1].first);
            const float high = i + 1 < points.size() ? static_cast<float> (points[i + 1].first) : std::numeric_limits<float>::infinity();
            fake.setRecord ("effectParameterAutomation_pointPositionRange", FloatRange { points.size() < 2 ? 0.0f : low,
                                                                                         points.size() < 2 ? std::numeric_limits<float>::infinity() : high },
                            key);
        }
    }

    static std::string key (bool block, std::uintptr_t address)
    {
        return (block ? "MixClipTransition_" : "MixClipTransitionHandles_") + std::to_string (address);
    }

    /** From now on `callsOf` and `indexOf` read the log from here. */
    void markLog() { logMark = FakeEngine::instance().calls().size(); }

    /** The calls named `name` in the log since the mark, in order. */
    std::vector<std::string> callsOf (const std::string& name) const
    {
        std::vector<std::string> found;
        const auto calls = FakeEngine::instance().calls();
        for (std::size_t i = logMark; i < calls.size(); ++i)
            if (calls[i].rfind (name + "(", 0) == 0)
                found.push_back (calls[i]);
        return found;
    }

    /** The index in the log of the first call named `name` since the mark, or -1. */
    int indexOf (const std::string& name) const
    {
        const auto names = FakeEngine::instance().callNames();
        for (std::size_t i = logMark; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int> (i);
        return -1;
    }

    std::size_t logMark = 0;

    /** The keys of the transition layer's children, in paint order. */
    std::vector<std::string> transitionLayerKeys()
    {
        const auto* layer = element (editor::canvasLayerKey (editor::CanvasLayer::clipTransitions));
        std::vector<std::string> keys;
        if (layer != nullptr)
            for (const auto& child : layer->children)
                keys.push_back (child.key);
        return keys;
    }
};
} // namespace transitiontest
