// Silent access-scope operations of kelvo::audio::File, until the songs layer brings the
// checked ones with their error lines.
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/File.h"

namespace kelvo::audio
{
// True only when a bookmark is stored under the file's full path, resolves and has its access
// started. A missing or unresolvable bookmark returns false before any access is opened.
bool File::startUsingBookmarkedFile() const
{
    auto& store = BookmarkStore::current();
    const auto data = store.dataFor (getLocalFile().getFullPathName());
    if (! data)
        return false;

    const auto resolved = store.resolve (*data);
    return resolved.has_value() && store.startAccessing (*resolved);
}

void File::stopUsingBookmarkedFile() const
{
    auto& store = BookmarkStore::current();
    if (const auto data = store.dataFor (getLocalFile().getFullPathName()))
        if (const auto resolved = store.resolve (*data))
            store.stopAccessing (*resolved);
}

void File::performWithSecurityScopeIfPresent (const std::function<void()>& action) const
{
    if (! hasStoredBookmark())
    {
        action();
        return;
    }

    // A bookmark that cannot be opened means the action is never run, and the caller is not told;
    // one that must know has to note inside the action that it ran.
    if (! startUsingBookmarkedFile())
        return;

    action();
    stopUsingBookmarkedFile();
}
} // namespace kelvo::audio
