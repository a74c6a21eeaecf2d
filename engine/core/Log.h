#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace kelvo::core
{
/** The engine's one error sink and trace sink.

    Errors go to the standard error stream as one line ":: Engine: ERROR: " followed by the
    message. Trace lines are discarded unless a test captures them. Both may be called from
    any thread; a capture installed by a test sees every line while it is installed.
*/
void logError (const juce::String& message);

/** A trace line: discarded in the program, visible to a ScopedLogCapture. Any thread. */
void trace (const juce::String& message);

/** Writes a line to the standard output stream (progress lines of long jobs). Any thread. */
void logOutput (const juce::String& message);

/** Writes a line, as it stands, to the standard error stream (diagnostic lines such as an
    export's settings). Any thread. */
void logDebug (const juce::String& message);

/** Routes every error, trace and output line to a callback while it lives (tests only).
    Captures nest: the innermost one receives the lines. */
class ScopedLogCapture
{
public:
    enum class Kind { error, trace, output, debug };
    using Sink = std::function<void (Kind, const juce::String&)>;

    explicit ScopedLogCapture (Sink sink);
    ~ScopedLogCapture();

    ScopedLogCapture (const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator= (const ScopedLogCapture&) = delete;

private:
    Sink sink;
};

/** Formats an error line exactly as the error sink writes it (without the newline). */
juce::String errorLine (const juce::String& message);
} // namespace kelvo::core
