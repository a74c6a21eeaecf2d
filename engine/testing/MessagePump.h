#pragma once

#include <functional>

namespace kelvo::testing
{
/** Runs JUCE's message loop on the calling (message) thread for about the given time. */
void pumpMessages (int milliseconds);

/** Runs JUCE's message loop until the condition holds or the timeout passes.
    Returns whether the condition held. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
} // namespace kelvo::testing
