#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kelvo::mix
{
/** The format version of project and transition preset files: the integer "format_version"
    on the file's root node. Any thread, on trees that no other thread changes. */
class ProjectCompatibility
{
public:
    /** The version every save writes. */
    static constexpr int currentVersion = 4;

    /** "format_version" read as an integer; 1 when the tree has no such property. */
    static int formatVersion (const juce::ValueTree& tree);

    /** Sets "format_version", without undo. */
    static void stampFormatVersion (juce::ValueTree& tree, int version);
};
} // namespace kelvo::mix
