#pragma once

#include <juce_core/juce_core.h>

namespace kelvo::testing
{
/** A fresh folder below the system's temporary folder, deleted with its contents. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const juce::File& path() const { return folder; }
    juce::File file (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;
};
} // namespace kelvo::testing
