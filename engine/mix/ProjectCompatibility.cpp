/*
 * Keeps the version that the upgrade steps branch on as a root property; an unstamped tree
 * therefore runs through every step from version 1.
 */
#include "engine/mix/ProjectCompatibility.h"

#include "engine/mix/MixIdentifiers.h"

namespace kelvo::mix
{
int ProjectCompatibility::formatVersion (const juce::ValueTree& tree)
{
    if (! tree.hasProperty (ids::formatVersion))
        return 1;

    return static_cast<int> (tree.getProperty (ids::formatVersion));
}

void ProjectCompatibility::stampFormatVersion (juce::ValueTree& tree, int version)
{
    tree.setProperty (ids::formatVersion, version, nullptr);
}
} // namespace kelvo::mix
