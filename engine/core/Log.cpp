/*
 * Offers each line to the innermost capture and falls back to a standard stream when there is
 * none, except that trace lines are then dropped. Captures form one stack shared by all threads
 * under a mutex; stream writes happen outside it.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace kelvo::core
{
namespace
{
    std::mutex captureMutex;
    const ScopedLogCapture::Sink* currentSink = nullptr;
    // The outermost capture pushes null here, so its removal brings the streams back.
    std::vector<const ScopedLogCapture::Sink*> outerSinks;

    bool deliverToCapture (ScopedLogCapture::Kind kind, const juce::String& message)
    {
        // Held during the callback and not recursive: a sink must not log, nor create or destroy a
        // capture.
        std::scoped_lock lock (captureMutex);
        if (currentSink == nullptr)
            return false;
        (*currentSink) (kind, message);
        return true;
    }

    void writeLine (std::FILE* stream, const juce::String& line)
    {
        std::fputs ((line + "\n").toRawUTF8(), stream);
        std::fflush (stream);
    }
} // namespace

juce::String errorLine (const juce::String& message)
{
    return ":: Engine: ERROR: " + message;
}

void logError (const juce::String& message)
{
    // A capture gets the bare message, without the prefix.
    if (! deliverToCapture (ScopedLogCapture::Kind::error, message))
        writeLine (stderr, errorLine (message));
}

void trace (const juce::String& message)
{
    deliverToCapture (ScopedLogCapture::Kind::trace, message);
}

void logOutput (const juce::String& message)
{
    if (! deliverToCapture (ScopedLogCapture::Kind::output, message))
        writeLine (stdout, message);
}

void logDebug (const juce::String& message)
{
    if (! deliverToCapture (ScopedLogCapture::Kind::debug, message))
        writeLine (stderr, message);
}

// The capture chain is only changed while holding the mutex; lines are delivered under it
// too, so a capture never sees a line after its destructor returned.
ScopedLogCapture::ScopedLogCapture (Sink s) : sink (std::move (s))
{
    std::scoped_lock lock (captureMutex);
    outerSinks.push_back (currentSink);
    currentSink = &sink;
}

ScopedLogCapture::~ScopedLogCapture()
{
    std::scoped_lock lock (captureMutex);
    // Pops the top entry whichever capture ends, so captures must end in reverse order of
    // creation.
    currentSink = outerSinks.back();
    outerSinks.pop_back();
}
} // namespace kelvo::core
