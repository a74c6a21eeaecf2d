/*
 * Checks the prefix of error lines and that, of two nested captures, the inner one takes the lines
 * until it ends.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using kelvo::core::ScopedLogCapture;

TEST (Log, ErrorLinesCarryTheEnginePrefixAndCapturesNest)
{
    EXPECT_EQ (kelvo::core::errorLine ("boom"), ":: Engine: ERROR: boom");

    juce::StringArray outer, inner;
    ScopedLogCapture outerCapture ([&] (auto, const juce::String& s) { outer.add (s); });
    kelvo::core::logError ("first");
    {
        ScopedLogCapture innerCapture ([&] (auto kind, const juce::String& s) {
            inner.add ((kind == ScopedLogCapture::Kind::trace ? "trace " : "error ") + s);
        });
        kelvo::core::trace ("second");
        kelvo::core::logError ("third");
    }
    kelvo::core::trace ("fourth");

    // Captured text lacks the prefix, and "second" and "third" never reach the outer capture,
    // which resumes with "fourth".
    EXPECT_EQ (outer, juce::StringArray ({ "first", "fourth" }));
    EXPECT_EQ (inner, juce::StringArray ({ "trace second", "error third" }));
}
