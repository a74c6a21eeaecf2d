#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace kelvo::core
{
/** Opens the stream a file is written through (tests hand in failing streams). */
using OutputStreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File& temporaryFile)>;

enum class SafeWriteResult
{
    written,
    couldNotWrite,     ///< the temporary file could not be opened or did not get every byte
    couldNotReplace    ///< the complete temporary file could not take the target's place
};

/** Writes a file without ever leaving a damaged file in its place: the content goes to a
    temporary file beside the target (hidden when asked, so that a crash leaves nothing that a
    folder listing picks up), which replaces the target only when every byte arrived (no failed
    write, no stream error, the size as written). The target's folder is made when missing.
    On failure the target stays as it was; the caller reports it. Any thread that owns the file. */
SafeWriteResult writeFileSafely (const juce::File& target, const std::function<void (juce::OutputStream&)>& writeContent,
                                 const OutputStreamOpener& openStream = {}, bool hiddenTemporary = false);

/** writeFileSafely for a JSON value; true when written. */
bool writeJsonFileSafely (const juce::File& target, const juce::var& root, const OutputStreamOpener& openStream = {});
} // namespace kelvo::core
