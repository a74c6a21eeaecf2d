#pragma once

#include "engine/core/Units.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace kelvo::effect
{
class AutomationList;
struct Spec;

/** Turns the automation curves of an effect state into smoothed per-sample parameter values:
    one linear 20 ms ramp per automatable parameter, in spec order, so that
    automation i drives smoother i. Values are normalised (0 to 1).

    arm(), load() and prepare() run where the owning processor is built, bound and prepared;
    jump(), follow() and the readers run on the rendering thread and never allocate. The bound
    list is not owned and must outlive the binding.
*/
class AutomationProcessor
{
public:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** The ramp time; the single-precision 0.02 gives floor (rate × 0.019999999552965164)
        samples, 881 at 44.1 kHz. */
    static constexpr float rampSeconds = 0.02f;

    /** One zeroed smoother for every automatable parameter of `spec`, in order. */
    void arm (const Spec& spec);

    /** Binds `list` (null unbinds). Unarmed, it first makes one smoother per automation, each
        starting at the normalised current value of the automation's parameter. A list whose
        number of automations differs from the number of smoothers is not bound, so that no
        processor ever reads an automation or a smoother that is not there. */
    void load (const AutomationList* list);

    /** Ramps over 20 ms at `sampleRate`; every smoother settles on its target. */
    void prepare (double sampleRate);

    /** Sets every smoother at once to its curve's value at `position`. Nothing without a list. */
    void jump (units::Beats position) noexcept;

    /** Makes every curve's value at `position` (the block's end) the new target: a ramp from the
        current value starts unless the target stays within float precision. Nothing without a
        list. Curve values are held to [0, 1]; a value that is not a finite number keeps the
        previous target. */
    void follow (units::Beats position) noexcept;

    bool isBound() const noexcept { return list != nullptr; }
    const AutomationList* getList() const noexcept { return list; }
    size_t size() const noexcept { return smoothers.size(); }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Smoother of the parameter with automation index `automationIndex`. */
    Smoother& operator[] (size_t automationIndex) noexcept { return smoothers[automationIndex]; }
    const Smoother& operator[] (size_t automationIndex) const noexcept { return smoothers[automationIndex]; }

    bool isRamping (size_t automationIndex) const noexcept { return smoothers[automationIndex].isSmoothing(); }
    float getTarget (size_t automationIndex) const noexcept { return smoothers[automationIndex].getTargetValue(); }
    float getNextValue (size_t automationIndex) noexcept { return smoothers[automationIndex].getNextValue(); }

    /** True while any of the given smoothers is ramping. */
    bool anyRamping (std::initializer_list<size_t> automationIndexes) const noexcept;

    /** JUCE's test for a target that need not start a ramp: equal within float precision
        relative to the larger magnitude, or both tiny. */
    static bool approximatelyEqual (float a, float b) noexcept;

private:
    const AutomationList* list = nullptr;
    std::vector<Smoother> smoothers;
    double sampleRate = 44100.0;
};
} // namespace kelvo::effect
