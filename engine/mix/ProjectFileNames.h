#pragma once

#include <juce_core/juce_core.h>

namespace kelvo::mix
{
/** The name of a file or folder made from a name the user typed: JUCE's legal file name of it,
    or the empty text when that form would not name an ordinary child of a folder. An empty
    form, ".", "..", a hidden name (leading ".") and a leading "~" (which JUCE reads as the home
    folder) are refused, so that a project or preset never lands beside its library folder, in
    the home folder or out of sight. Any thread. */
juce::String safeFileNameFor (const juce::String& typedName);

/** `file` when nothing exists there, else the first sibling named "name (2)", "name (3)" and so
    on, before the extension (a folder's whole name counts as its name). Any thread. */
juce::File nonexistentNumberedSibling (const juce::File& file);

/** Whether `folder` lies strictly inside `libraryFolder` and holds no ".kel" file other than
    `ownFile`, at any depth: only then may a project's folder be moved or trashed with it.
    Hidden files do not count: they are no projects (an interrupted save leaves one). */
bool isOwnProjectFolder (const juce::File& folder, const juce::File& ownFile, const juce::File& libraryFolder);
} // namespace kelvo::mix
