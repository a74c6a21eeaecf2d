#include "engine/testing/TempFolder.h"

#include "engine/core/FolderListing.h"

#include <cstdlib>
#include <string>

namespace kelvo::testing
{
namespace
{
    // mkdtemp makes the folder atomically under a unique name, so test processes running at the
    // same time never share (and delete) each other's folders.
    juce::File makeUniqueFolder()
    {
        auto pattern = (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName() + "/mixwell-test-XXXXXX").toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("mixwell-test", "", false);
        return juce::File (juce::String (pattern));
    }
} // namespace

TempFolder::TempFolder() : folder (makeUniqueFolder())
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    // Tests leave names there that JUCE's own walk cannot read (not UTF-8).
    core::deleteFolder (folder);
}
} // namespace kelvo::testing
