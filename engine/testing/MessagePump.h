#pragma once

#include <functional>

namespace kelvo::testing
{
/** Runs JUCE's message loop on the calling (message) thread for about the given time.
    A test that asserts on what the loop delivers waits with pumpUntil instead; a fixed time
    is left for stress loops and for giving a message that must not come the time to come. */
void pumpMessages (int milliseconds);

/** Runs JUCE's message loop until the condition holds or the timeout passes.
    Returns whether the condition held. The default timeout is generous: it is only reached
    when the test fails, and sanitizer builds on a loaded machine deliver late. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 10000);

/** Delivers every message already posted to the message thread: a marker is posted behind
    them and the loop runs until it arrives. For asserting that something already queued did
    nothing; what a timer or another thread posts later is not waited for.
    Returns whether the marker arrived within the timeout. */
bool pumpPendingMessages (int timeoutMilliseconds = 10000);
} // namespace kelvo::testing
