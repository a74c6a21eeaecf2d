/*
 * Reads effect parameters from the engine and turns normalised positions into real values and
 * display text. Conversions go through the parameter's spec, so the shape of the mapping is the
 * engine's alone. The text of an automation takes one of two paths: the rate of an echo or noise
 * effect is written by the engine's rate functions, anything else by the rule of its table
 * descriptor. Nothing is cached, so a call sees the engine's present state.
 */
#include "ui/transitions/EffectParameterValues.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"

#include <cmath>

namespace transitions
{
std::vector<ParameterHandle> effectParameters (EffectHandle effect)
{
    std::vector<ParameterHandle> parameters;
    const auto count = MIXWELL_ENGINE (transitionEffect_numParameters) (effect);
    for (std::int64_t i = 0; i < count; ++i)
        parameters.push_back (MIXWELL_ENGINE (transitionEffect_parameter) (effect, i));
    return parameters;
}

std::optional<ParameterHandle> parameterById (EffectHandle effect, const QString& parameterId)
{
    // Fetches the whole handle list anew and compares identifiers one by one; a caller that needs
    // several parameters of one effect does better to take the list once.
    for (const auto parameter : effectParameters (effect))
        if (parameterIdOf (parameter) == parameterId)
            return parameter;
    return std::nullopt;
}

QString effectIdOf (EffectHandle effect)
{
    return bridge::borrowedText (MIXWELL_ENGINE (transitionEffect_uniqueId) (effect));
}

QString parameterIdOf (ParameterHandle parameter)
{
    return bridge::borrowedText (MIXWELL_ENGINE (effectParameterSpec_uniqueId) (MIXWELL_ENGINE (effectParameter_spec) (parameter)));
}

double realValueFromNormalised (SpecHandle spec, double normalised)
{
    // The input is narrowed to float for the engine, so a value sent through here and back through
    // normalisedFromRealValue may differ in its last digits.
    return MIXWELL_ENGINE (effectParameterSpec_valueFromNormalised) (spec, static_cast<float> (normalised));
}

double normalisedFromRealValue (SpecHandle spec, double value)
{
    return MIXWELL_ENGINE (effectParameterSpec_valueToNormalised) (spec, static_cast<float> (value));
}

std::optional<double> normalisedCentre (SpecHandle spec)
{
    // The centre is read only once the spec says it has one. It comes as a real value and is
    // converted, so that callers can compare it with knob positions.
    if (! MIXWELL_ENGINE (effectParameterSpec_hasCentreValue) (spec))
        return std::nullopt;
    return normalisedFromRealValue (spec, MIXWELL_ENGINE (effectParameterSpec_centreValue) (spec));
}

double normalisedCurrentValue (ParameterHandle parameter)
{
    return normalisedFromRealValue (MIXWELL_ENGINE (effectParameter_spec) (parameter), MIXWELL_ENGINE (effectParameter_currentValue) (parameter));
}

bool isRateAutomation (AutomationHandle automation)
{
    // The effect is checked as well as the parameter, since "rate" alone does not say whose
    // parameter it is.
    const auto effectId = effectIdOf (MIXWELL_ENGINE (effectParameterAutomation_targetEffect) (automation));
    if (effectId != QLatin1String ("echo") && effectId != QLatin1String ("noise"))
        return false;
    return parameterIdOf (MIXWELL_ENGINE (effectParameterAutomation_target) (automation)) == QLatin1String ("rate");
}

QString rateText (double normalised, bool synced)
{
    if (synced)
        return bridge::EngineText (MIXWELL_ENGINE (rateParameter_barFractionTextFromNormalised) (static_cast<float> (normalised), false));
    // llround rounds halves away from zero: 2.5 Hz reads "3 Hz", and 0.4 Hz reads "0 Hz".
    const double hertz = MIXWELL_ENGINE (rateParameter_frequencyHzFromNormalised) (static_cast<float> (normalised));
    return QString::number (std::llround (hertz)) + QStringLiteral (" Hz");
}

const ParameterDescriptor* parameterDescriptor (AutomationHandle automation)
{
    const auto effectId = effectIdOf (MIXWELL_ENGINE (effectParameterAutomation_targetEffect) (automation));
    const auto* group = descriptorGroup (effectId);
    if (group == nullptr)
        return nullptr;
    return group->parameter (parameterIdOf (MIXWELL_ENGINE (effectParameterAutomation_target) (automation)));
}

QString automationValueText (AutomationHandle automation, double normalised)
{
    // The rate has to be caught before the table is asked: its descriptor there carries the plain
    // rule, which would write the real value and ignore the sync choice.
    if (isRateAutomation (automation))
    {
        // The sync parameter is looked up on the same effect as the rate. An effect without one
        // counts as not synced and gets hertz.
        const auto sync = parameterById (MIXWELL_ENGINE (effectParameterAutomation_targetEffect) (automation), QStringLiteral ("sync"));
        const bool synced = sync && MIXWELL_ENGINE (effectParameter_currentValueAsChoice) (*sync) == 1;
        return rateText (normalised, synced);
    }
    const auto* descriptor = parameterDescriptor (automation);
    if (descriptor == nullptr)
        return {};
    const auto spec = MIXWELL_ENGINE (effectParameter_spec) (MIXWELL_ENGINE (effectParameterAutomation_target) (automation));
    return valueText (descriptor->rule, realValueFromNormalised (spec, normalised));
}
} // namespace transitions
