#pragma once

#include "ui/bridge/Handle.h"
#include "ui/transitions/EffectDescriptorGroup.h"

#include <QString>

#include <optional>
#include <vector>

/** Effect parameters as the transition editors show them: normalised values (0…1) turned into
    real values and into the text the user reads. Every routine asks the engine; none keeps
    state. GUI thread. */
namespace transitions
{
using EffectHandle = bridge::Handle<TransitionEffectHandle>;
using ParameterHandle = bridge::Handle<EffectParameterHandle>;
using SpecHandle = bridge::Handle<EffectParameterSpecHandle>;
using AutomationHandle = bridge::Handle<EffectParameterAutomationHandle>;

/** The effect's parameters in engine order (empty when it reports fewer than one). */
std::vector<ParameterHandle> effectParameters (EffectHandle effect);
/** The first parameter whose spec identifier is `parameterId`, or none. */
std::optional<ParameterHandle> parameterById (EffectHandle effect, const QString& parameterId);

/** The identifiers the engine names an effect and a parameter by (read, never freed). */
QString effectIdOf (EffectHandle effect);
QString parameterIdOf (ParameterHandle parameter);

double realValueFromNormalised (SpecHandle spec, double normalised);
double normalisedFromRealValue (SpecHandle spec, double value);
/** The spec's centre value, normalised, or none when it has no centre. */
std::optional<double> normalisedCentre (SpecHandle spec);
double normalisedCurrentValue (ParameterHandle parameter);

/** The "rate" parameter of an "echo" or "noise" effect: written by `rateText`. */
bool isRateAutomation (AutomationHandle automation);

/** A rate as a fraction of a bar (the engine's text, triplets off) when synced, else as a whole
    number of hertz ("3 Hz" for 2.6 Hz). */
QString rateText (double normalised, bool synced);

/** The table's descriptor of the automation's effect and parameter, or null when either is
    not in it. */
const ParameterDescriptor* parameterDescriptor (AutomationHandle automation);

/** The text of the automation's parameter at a normalised value: a rate by the effect's
    current "sync" choice (1 is synced), anything else by its descriptor's rule applied to the
    real value. Empty for a parameter the table does not describe. */
QString automationValueText (AutomationHandle automation, double normalised);
} // namespace transitions
