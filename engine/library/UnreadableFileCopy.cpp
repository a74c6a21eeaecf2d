/*
 * Copies a file beside itself under a name that no different content occupies, and logs either
 * outcome as an error.
 */
#include "engine/library/UnreadableFileCopy.h"

#include "engine/core/Log.h"

namespace kelvo::musical
{
juce::File keepCopyOfUnreadableFile (const juce::File& file)
{
    auto copy = file.getSiblingFile (file.getFileName() + ".unreadable");

    if (copy.existsAsFile() && ! copy.hasIdenticalContentTo (file))
        copy = copy.getNonexistentSibling (true);

    // A copy that exists at this point has identical content, since a differing one led to a free
    // name above.
    if (! copy.existsAsFile() && ! file.copyFileTo (copy))
    {
        core::logError ("Could not read " + file.getFileName() + ", and could not keep a copy of it at: " + copy.getFullPathName());
        return {};
    }

    core::logError ("Could not read " + file.getFileName() + ", kept a copy at: " + copy.getFullPathName());
    return copy;
}
} // namespace kelvo::musical
