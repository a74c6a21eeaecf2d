#include "engine/core/EngineDataFolder.h"

namespace kelvo
{
juce::File olderUserAssetsRootDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Mixwell");
}

bool replaceOldUrlsInFile (const juce::File& file, const UrlPairs& pairs)
{
    if (! file.existsAsFile())
        return false;

    auto text = file.loadFileAsString();
    bool anyReplaced = false;
    for (const auto& [oldText, newText] : pairs)
    {
        if (oldText.isNotEmpty() && text.contains (oldText))
        {
            text = text.replace (oldText, newText);
            anyReplaced = true;
        }
    }
    if (! anyReplaced)
        return false;

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (! out.openedOk())
            return false;
        // Normalise to one line-ending style first, so "\r\n" in the source is not doubled.
        const auto lines = text.replace ("\r\n", "\n");
        if (! out.writeText (lines, false, false, "\r\n"))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace kelvo
