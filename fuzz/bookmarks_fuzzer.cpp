// A bookmark table as the user may be handed it. A table that reads keeps its file; one that
// does not is moved aside whole. Either way the store then writes a table that reads again,
// and writing that table once more gives the same bytes.

#include "fuzz/FuzzSupport.h"

#include "engine/audio/BookmarkStore.h"

using namespace kelvo;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::initialise();

    const auto folder = fuzz::freshFolder ("bookmarks");
    const auto file = fuzz::writeInput (folder.getChildFile ("bookmarks.json"), data, size);
    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");

    const juce::String path = folder.getChildFile ("song.wav").getFullPathName();
    {
        audio::BookmarkStore store (file);
        fuzz::require (fuzz::holdsBytes (file, data, size) || fuzz::holdsBytes (aside, data, size),
                       "a bookmark table is kept in place or moved aside whole");
        fuzz::require (store.store (path, path), "the store writes its table");
    }

    juce::MemoryBlock written;
    file.loadFileAsData (written);
    {
        audio::BookmarkStore store (file);
        fuzz::require (fuzz::holdsBytes (file, static_cast<const uint8_t*> (written.getData()), written.getSize()),
                       "a table the store wrote reads");
        fuzz::require (store.dataFor (path) == std::optional<juce::String> (path), "a stored entry reads back");
        fuzz::require (store.store (path, path), "the store writes its table again");
    }
    fuzz::require (fuzz::holdsBytes (file, static_cast<const uint8_t*> (written.getData()), written.getSize()),
                   "a table written again is the same");
    return 0;
}
