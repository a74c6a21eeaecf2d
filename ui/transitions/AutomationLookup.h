#pragma once

#include "ui/transitions/EffectParameterValues.h"

#include <optional>
#include <utility>

namespace transitions
{
// Lookups that the effect panels share. GUI thread.

/** The first automation of the effect whose target parameter's identifier is `key`, or none. */
std::optional<AutomationHandle> automationByParameterKey (EffectHandle effect, const QString& key);

/** The automation's start and end values, the smaller first (a falling curve too). */
std::pair<double, double> automationValueRange (AutomationHandle automation);
} // namespace transitions
