/*
 * Brings an older installation's data into the current data root by copying the folder and then
 * swapping the file URLs stored in the copies. The library file in the data root decides whether
 * any of this runs, so it is tested before the copy puts one there. The older folder is only read,
 * and its files supply the list of URLs to swap.
 */
#include "engine/core/EngineDataFolder.h"

#include "engine/core/FolderListing.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFileWriter.h"
#include "engine/core/Utf8Text.h"

namespace kelvo
{
bool replaceOldUrlsInFile (const juce::File& file, const UrlPairs& pairs)
{
    if (! file.existsAsFile())
        return false;

    // A file that is not UTF-8 is left as it stands: JUCE would decode it past its end, and a
    // rewrite would keep less than it holds.
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    auto decoded = core::textFromUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (! decoded.has_value())
    {
        core::logError ("Left a file that is not valid UTF-8 as it is: " + file.getFullPathName());
        return false;
    }
    auto text = std::move (*decoded);
    bool anyReplaced = false;
    for (const auto& [oldText, newText] : pairs)
    {
        // An empty old text would match everywhere. Each pair works on the result of the one
        // before, so the pairs a to b and b to c turn "a" into "c".
        if (oldText.isNotEmpty() && text.contains (oldText))
        {
            text = text.replace (oldText, newText);
            anyReplaced = true;
        }
    }
    if (! anyReplaced)
        return false;

    // Normalise to one line-ending style first, so "\r\n" in the source is not doubled.
    const auto lines = text.replace ("\r\n", "\n");
    const auto writeLines = [&lines] (juce::OutputStream& out) { out.writeText (lines, false, false, "\r\n"); };
    // False covers a failed write as well as a file with nothing to replace, so callers cannot
    // tell the two apart.
    return core::writeFileSafely (file, writeLines) == core::SafeWriteResult::written;
}

namespace
{
    juce::File libraryFileBelow (const juce::File& root)
    {
        return root.getChildFile ("state").getChildFile ("music_library.json");
    }

    void rewriteEvery (const juce::File& folder, const juce::String& pattern, const UrlPairs& pairs)
    {
        // The list is complete before the first rewrite, so temporary files made by the writer do
        // not enter the walk. One file that fails does not stop the rest.
        for (const auto& file : core::listFolder (folder, true, pattern, juce::File::findFiles | juce::File::ignoreHiddenFiles))
            replaceOldUrlsInFile (file, pairs);
    }
} // namespace

bool migrateOlderDataFolder (const juce::File& olderRoot, const juce::File& dataRoot)
{
    if (libraryFileBelow (dataRoot).existsAsFile())
        return false;
    if (! olderRoot.isDirectory() || ! libraryFileBelow (olderRoot).existsAsFile())
        return false;

    // A failure here shows as copyFolder returning false.
    dataRoot.createDirectory();
    if (! core::copyFolder (olderRoot, dataRoot))
    {
        // Rewriting would point the stored URLs at files that never arrived.
        core::logError ("Failed to copy the older data folder: " + olderRoot.getFullPathName());
        return false;
    }

    UrlPairs pairs;
    for (const auto* folderName : { "stems", "m4a" })
    {
        const auto folder = olderRoot.getChildFile (folderName);
        if (! folder.isDirectory())
            continue;
        for (const auto& oldFile : core::listFolder (folder, true, "*", juce::File::findFiles))
        {
            // The path below the root stays the same: stems/a/v.wav under the older root becomes
            // stems/a/v.wav under the data root.
            const auto newFile = dataRoot.getChildFile (oldFile.getRelativePathFrom (olderRoot));
            pairs.emplace_back (juce::URL (oldFile).toString (true), juce::URL (newFile).toString (true));
        }
    }

    if (! pairs.empty())
    {
        replaceOldUrlsInFile (libraryFileBelow (dataRoot), pairs);
        rewriteEvery (dataRoot.getChildFile ("mix_library"), "*.kel", pairs);
        rewriteEvery (dataRoot.getChildFile ("playlist_library"), "*.kvp", pairs);
    }
    return true;
}
} // namespace kelvo
