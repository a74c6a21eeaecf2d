#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace kelvo::core
{
/** Opens the stream a file is written through (tests hand in failing streams). */
using OutputStreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File& temporaryFile)>;

/** Writes a JSON value to a file without ever leaving a damaged file in its place: the text goes
    to a temporary file beside the target, which replaces the target only when every byte
    arrived (no failed write, no stream error, the size as written). The target's folder is
    made when missing. Returns false, leaving the target as it was, on any failure; the caller
    reports it. Any thread that owns the file. */
bool writeJsonFileSafely (const juce::File& target, const juce::var& root, const OutputStreamOpener& openStream = {});
} // namespace kelvo::core
