#pragma once

#include <juce_core/juce_core.h>

namespace kelvo::musical
{
/** Keeps a copy of a stored file that could not be read, beside it as "<file name>.unreadable",
    before a later save replaces the file's content, and writes the error line
    "Could not read <file name>, kept a copy at: <copy's path>". When a copy with the same
    content is there already (the file was not saved since) no second copy is made. Returns
    the copy, or a file that does not exist when none could be made (also told by an error
    line). Any thread. */
juce::File keepCopyOfUnreadableFile (const juce::File& file);
} // namespace kelvo::musical
