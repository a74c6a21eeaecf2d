#include "engine/audio/File.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/core/Log.h"

namespace kelvo::audio
{
File::File (juce::URL u) : url (std::move (u))
{
}

File::File (const File& other) : url (other.getURL())
{
}

File& File::operator= (const File& other)
{
    if (this != &other)
        setURL (other.getURL());
    return *this;
}

juce::URL File::getURL() const
{
    const std::scoped_lock lock (urlMutex);
    return url;
}

void File::setURL (juce::URL newURL)
{
    // The old URL leaves with the argument, once the lock is released.
    const std::scoped_lock lock (urlMutex);
    std::swap (url, newURL);
}

bool File::hasStoredBookmark() const
{
    return BookmarkStore::current().dataFor (getLocalFile().getFullPathName()).has_value();
}

bool File::createAndStoreBookmark (const juce::File& file)
{
    const auto path = file.getFullPathName();
    auto& store = BookmarkStore::current();
    const auto data = store.makeData (file);
    if (! data)
    {
        core::logError ("Could not create security scoped bookmark for file: " + path);
        return false;
    }

    // A failed write of the store's file is reported by the store; the bookmark itself was
    // made and holds for this run.
    store.store (path, *data);
    return true;
}
} // namespace kelvo::audio
