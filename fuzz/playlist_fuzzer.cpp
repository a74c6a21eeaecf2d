// A playlist file as the user may be handed it: read against an empty library (entries
// whose files exist are imported), saved and read again. A damaged file is kept in the copy
// beside it; a file that reads saves a playlist that reads back with the same name and songs.

#include "fuzz/FuzzSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FormatManager.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/Playlist.h"
#include "engine/library/PlaylistFile.h"

using namespace kelvo;

namespace
{
juce::StringArray songUrls (const mix::Playlist& playlist)
{
    juce::StringArray urls;
    for (const auto& song : playlist.getSongs())
        urls.add (song->getURL().toString (true));
    return urls;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::initialise();
    static auto* formats = new audio::FormatManager();
    audio::BookmarkStore bookmarks;
    audio::BookmarkStore::ScopedInstall install { bookmarks };
    musical::AudioFileLibrary library (*formats);

    const auto folder = mix::playlistLibraryFolder();
    folder.deleteRecursively();
    const auto file = fuzz::writeInput (folder.getChildFile ("Input.kvp"), data, size);
    const auto copy = file.getSiblingFile (file.getFileName() + ".unreadable");

    auto playlist = mix::Playlist::readFromFile (file, library);
    fuzz::require (playlist != nullptr, "a playlist file always gives a playlist");

    if (copy.exists())
    {
        fuzz::require (fuzz::holdsBytes (copy, data, size), "the copy of a damaged playlist holds its bytes");
        fuzz::require (playlist->size() == 0, "a damaged playlist has no songs");
        playlist->cancelPendingSave();
        return 0;
    }

    playlist->saveToFile (false);
    playlist->cancelPendingSave();
    auto reread = mix::Playlist::readFromFile (file, library);
    fuzz::require (! copy.exists(), "a saved playlist reads");
    fuzz::require (reread->getName() == playlist->getName(), "a saved playlist keeps its name");
    fuzz::require (songUrls (*reread) == songUrls (*playlist), "a saved playlist keeps its songs");
    reread->cancelPendingSave();
    return 0;
}
