#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

namespace kelvo::mir
{
/** A parameter file of the analysis (network weights, filterbanks, decoder tables, key
    templates) that is missing, malformed, or does not fit what its reader needs. `what()` is
    the file's full path, ": ", and the reason, as the engine's error line shows it. */
class AnalysisParameterError : public std::runtime_error
{
public:
    AnalysisParameterError (const juce::File& file, const juce::String& reason)
        : std::runtime_error ((file.getFullPathName() + ": " + reason).toStdString()),
          file (file),
          reason (reason)
    {
    }

    const juce::File file;
    const juce::String reason;
};
} // namespace kelvo::mir
