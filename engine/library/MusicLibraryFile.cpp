#include "engine/library/MusicLibraryFile.h"

#include "engine/core/DataFolders.h"
#include "engine/core/JsonReader.h"
#include "engine/core/SafeFileWriter.h"
#include "engine/core/Log.h"

namespace kelvo::musical
{
namespace
{
    void reportSaveFailure()
    {
        core::logError ("Could not overwrite music_library.json file when saving the library!");
    }

    /** The first song list that is there but not an array, or an empty string. Loading such a
        file would leave the list empty and the next save would drop its songs, so the file
        counts as damaged; a list that is missing holds no songs and is fine. */
    juce::String memberOfWrongShape (const juce::var& root)
    {
        for (const auto* name : { "imported", "removed" })
            if (const auto& member = root.getProperty (name, {}); ! member.isVoid() && ! member.isArray())
                return name;
        return {};
    }
} // namespace

juce::File userMusicLibraryJSONFile()
{
    return userAssetsRootDirectory().getChildFile ("state").getChildFile ("music_library.json");
}

MusicLibraryFileContents readMusicLibraryFile (const juce::File& file)
{
    // Read once at start, before any save: what an interrupted save left can go.
    core::removeStaleTemporaries (file.getParentDirectory(), file.getFileName());

    MusicLibraryFileContents contents;
    if (! file.existsAsFile())
        return contents;

    contents.status = MusicLibraryFileContents::Status::damaged;

    juce::MemoryBlock data;
    if (juce::FileInputStream in (file); in.openedOk())
        in.readIntoMemoryBlock (data);
    else
    {
        contents.problem = in.getStatus().getErrorMessage();
        return contents;
    }

    juce::var root;
    if (const auto parsed = core::JsonReader::parse (data.getData(), data.getSize(), root); parsed.failed())
        contents.problem = parsed.getErrorMessage();
    else if (root.getDynamicObject() == nullptr)
        contents.problem = "the file does not hold a JSON object";
    else if (const auto wrongMember = memberOfWrongShape (root); wrongMember.isNotEmpty())
        contents.problem = "\"" + wrongMember + "\" is not an array";
    else
    {
        contents.status = MusicLibraryFileContents::Status::read;
        contents.root = std::move (root);
    }

    return contents;
}

bool writeMusicLibraryFile (const juce::File& target, const juce::var& root, const LibraryOutputStreamOpener& openStream)
{
    if (! core::writeJsonFileSafely (target, root, openStream))
    {
        reportSaveFailure();
        return false;
    }
    core::trace ("Saved music library at: " + target.getFullPathName());
    return true;
}
} // namespace kelvo::musical
