#include "engine/mix/ProjectCompatibility.h"

namespace kelvo::mix
{
const juce::Identifier ProjectCompatibility::formatVersionId { "format_version" };

int ProjectCompatibility::formatVersion (const juce::ValueTree& tree)
{
    if (! tree.hasProperty (formatVersionId))
        return 1;

    return static_cast<int> (tree.getProperty (formatVersionId));
}

void ProjectCompatibility::stampFormatVersion (juce::ValueTree& tree, int version)
{
    tree.setProperty (formatVersionId, version, nullptr);
}
} // namespace kelvo::mix
