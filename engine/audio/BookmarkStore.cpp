/*
 * Holds a table from full paths to bookmark strings in memory and mirrors it in a JSON file when
 * it was given one. Construction loads the file; from then on look-ups are answered from memory,
 * and a change rewrites the whole file while the mutex is still held, so that the file follows the
 * order of the changes. Making and resolving bookmark data asks the file system and leaves the
 * table alone. An atomic pointer lets a scoped install stand in front of the process-wide store.
 */
#include "engine/audio/BookmarkStore.h"

#include "engine/core/DataFolders.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFileWriter.h"

#include <atomic>

namespace kelvo::audio
{
namespace
{
    std::atomic<BookmarkStore*> installedStore { nullptr };

    bool isExistingRegularFile (const juce::File& file)
    {
        return file.existsAsFile();
    }
} // namespace

BookmarkStore::BookmarkStore (juce::File file) : storageFile (std::move (file))
{
    readStorageFile();
}

BookmarkStore& BookmarkStore::current()
{
    if (auto* installed = installedStore.load (std::memory_order_acquire))
        return *installed;

    // Constructed by the first call that finds nothing installed; the language makes threads that
    // arrive together wait for that one construction.
    static BookmarkStore processStore (
        userAssetsRootDirectory().getChildFile ("state").getChildFile ("bookmarks.json"));
    return processStore;
}

BookmarkStore::ScopedInstall::ScopedInstall (BookmarkStore& store)
    : previous (installedStore.exchange (&store, std::memory_order_acq_rel))
{
}

BookmarkStore::ScopedInstall::~ScopedInstall()
{
    // Restores what the constructor found, so nested installs have to end in the reverse order of
    // their beginning.
    installedStore.store (previous, std::memory_order_release);
}

std::optional<juce::String> BookmarkStore::dataFor (const juce::String& fullPath) const
{
    std::scoped_lock lock (mutex);
    if (const auto found = entries.find (fullPath); found != entries.end())
        return found->second;
    return std::nullopt;
}

bool BookmarkStore::store (const juce::String& fullPath, const juce::String& data)
{
    // The path becomes a juce::Identifier when the table is written, and an Identifier must not be
    // empty.
    if (fullPath.isEmpty())
        return false;

    std::scoped_lock lock (mutex);
    entries[fullPath] = data;
    return writeStorageFileLocked();
}

void BookmarkStore::remove (const juce::String& fullPath)
{
    std::scoped_lock lock (mutex);
    if (entries.erase (fullPath) > 0)
        writeStorageFileLocked();
}

std::optional<juce::String> BookmarkStore::createData (const juce::File& file)
{
    if (! isExistingRegularFile (file))
        return std::nullopt;
    return file.getFullPathName();
}

std::optional<juce::File> BookmarkStore::resolve (const juce::String& data) const
{
    if (! juce::File::isAbsolutePath (data))
        return std::nullopt;

    const juce::File file (data);
    if (! isExistingRegularFile (file))
        return std::nullopt;
    return file;
}

bool BookmarkStore::startAccessing (const juce::File& resolved) const
{
    return isExistingRegularFile (resolved) && resolved.hasReadAccess();
}

void BookmarkStore::stopAccessing (const juce::File&) const
{
}

void BookmarkStore::readStorageFile()
{
    if (storageFile == juce::File())
        return;

    // Read before this store writes: what an interrupted write left can go.
    core::removeStaleTemporaries (storageFile.getParentDirectory(), storageFile.getFileName());

    if (! storageFile.exists())
        return;

    const auto parsed = core::JsonReader::parse (storageFile);
    auto* table = parsed.getDynamicObject();
    bool readable = table != nullptr;

    if (readable)
    {
        for (const auto& entry : table->getProperties())
        {
            if (! entry.value.isString())
            {
                readable = false;
                break;
            }
            // Entries go into the table while later ones are still unchecked, which is why the
            // failure branch below clears it again.
            entries[entry.name.toString()] = entry.value.toString();
        }
    }

    if (! readable)
    {
        // Keep what the file held for whoever wants to look at it; start empty.
        entries.clear();
        // A free name is chosen, so a file set aside in an earlier run is not overwritten.
        const auto aside = storageFile.getSiblingFile (storageFile.getFileName() + ".unreadable")
                               .getNonexistentSibling();
        storageFile.moveFileTo (aside);
        core::logError ("Could not read the bookmarks file " + storageFile.getFullPathName()
                        + ", it was moved to " + aside.getFullPathName());
    }
}

bool BookmarkStore::writeStorageFileLocked() const
{
    // A store in memory only has nothing that could fail, so store() reports success.
    if (storageFile == juce::File())
        return true;

    auto table = std::make_unique<juce::DynamicObject>();
    for (const auto& [path, data] : entries)
        table->setProperty (juce::Identifier (path), data);
    // The var takes over the released object by reference count and frees it once the text is
    // made.
    const auto text = juce::JSON::toString (juce::var (table.release()));

    const auto writeText = [&text] (juce::OutputStream& out) { out.writeText (text, false, false, "\n"); };
    const bool written = core::writeFileSafely (storageFile, writeText) == core::SafeWriteResult::written;

    if (! written)
        core::logError ("Could not write the bookmarks file " + storageFile.getFullPathName());
    return written;
}
} // namespace kelvo::audio
