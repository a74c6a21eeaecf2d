#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace kelvo
{
/** Ordered (old text, new text) pairs for rewriting stored file URLs. */
using UrlPairs = std::vector<std::pair<juce::String, juce::String>>;

/** Rewrites a text file in place: every pair, in order, replaces each occurrence of its old text
    (case-sensitive) in the text that the earlier pairs left. A file in which no old text occurs
    is not touched, nor is one that is not valid UTF-8 (with an error line). The new text is written as UTF-8 with "\r\n" line endings to a hidden
    temporary file beside the target, which then replaces it; if that cannot be written the
    target keeps its content. Returns whether the file was rewritten. Message thread. */
bool replaceOldUrlsInFile (const juce::File& file, const UrlPairs& pairs);

/** Moves an older installation's data into the data root, once: only when the data root has
    no "state"/"music_library.json" and the older root has one. The older folder is copied,
    then every stored URL of a file below its "stems" and "m4a" folders is rewritten, in the
    library file and in every ".kel" and ".kvp" file, to the same file below the data root.
    When the copy fails nothing is rewritten and an error line says so. Returns whether data
    was moved. Message thread. */
bool migrateOlderDataFolder (const juce::File& olderRoot, const juce::File& dataRoot);
} // namespace kelvo
