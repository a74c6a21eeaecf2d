/*
 * Turns typed names into usable file names, finds free names and tells whether a folder belongs to
 * one project alone, changing nothing on disk.
 */
#include "engine/mix/ProjectFileNames.h"

#include "engine/core/FolderListing.h"

namespace kelvo::mix
{
juce::String safeFileNameFor (const juce::String& typedName)
{
    const auto legal = juce::File::createLegalFileName (typedName);

    if (legal.trim().isEmpty() || legal.startsWithChar ('.') || legal.startsWithChar ('~'))
        return {};

    return legal;
}

juce::File nonexistentNumberedSibling (const juce::File& file)
{
    if (! file.exists())
        return file;

    const auto isFolder = file.isDirectory();
    // A folder named "Set 1.5" becomes "Set 1.5 (2)", while a file "Mix.kel" becomes "Mix
    // (2).kel".
    const auto stem = isFolder ? file.getFileName() : file.getFileNameWithoutExtension();
    const auto extension = isFolder ? juce::String() : file.getFileExtension();

    for (int number = 2;; ++number)
        if (const auto sibling = file.getSiblingFile (stem + " (" + juce::String (number) + ")" + extension); ! sibling.exists())
            return sibling;
}

bool isOwnProjectFolder (const juce::File& folder, const juce::File& ownFile, const juce::File& libraryFolder)
{
    if (libraryFolder == juce::File() || ! folder.isAChildOf (libraryFolder))
        return false;

    // The first foreign project file settles it. A folder without any project file passes, even
    // when `ownFile` is missing.
    for (const auto& file : core::listFolder (folder, true, "*.kel", juce::File::findFiles | juce::File::ignoreHiddenFiles))
        if (file != ownFile)
            return false;

    return true;
}
} // namespace kelvo::mix
