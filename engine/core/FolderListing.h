#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kelvo::core
{
/** Lists, copies and deletes folders without making a juce::String of a name the disk holds
    until that name is known to be valid UTF-8: JUCE's own walks (RangedDirectoryIterator,
    findChildFiles, copyDirectoryTo, deleteRecursively) decode every name as UTF-8 by its lead
    bytes and write past the string they allocated for one that is not (a folder named "x"
    followed by the bytes C0 80 corrupts the heap). Every walk of a folder a user can put
    things into goes through these. Any thread. */

/** The entries of `folder` (and, with `withSubfolders`, of every folder below it, each
    folder's entries right after it and a linked folder entered once) in the order the disk
    lists them: files with juce::File::findFiles, folders with findDirectories; only names
    matching `wildcard` (case-sensitive, as juce::String::matchesWildcard); with
    ignoreHiddenFiles no hidden entry ("." names) and nothing below a hidden folder. An entry
    whose name is not valid UTF-8 is left out, and a folder of such a name not entered, with one
    error line for the process ("Skipped a name that is not valid UTF-8: " and the path with
    replacement characters). Nothing for a folder that is not there. */
std::vector<juce::File> listFolder (const juce::File& folder, bool withSubfolders, const juce::String& wildcard,
                                    int whatToFind);

/** Copies `source` with everything below it into `target` (made, with missing parents), names
    byte for byte whatever they hold; a linked folder is copied as its content, once. False
    when anything could not be copied; what was copied stays. */
bool copyFolder (const juce::File& source, const juce::File& target);

/** Deletes `item` and, for a folder, everything below it (links themselves, not what they
    point to). True when nothing of it is left. */
bool deleteFolder (const juce::File& item);
} // namespace kelvo::core
