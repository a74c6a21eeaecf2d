// Silent access-scope operations of kelvo::audio::File, until the songs layer brings the
// checked ones with their error lines.
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/File.h"

namespace kelvo::audio
{
bool File::startUsingBookmarkedFile() const
{
    const auto data = BookmarkStore::current().dataFor (getLocalFile().getFullPathName());
    if (! data)
        return false;

    const auto resolved = BookmarkStore::resolve (*data);
    return resolved.has_value() && resolved->hasReadAccess();
}

void File::stopUsingBookmarkedFile() const
{
}

void File::performWithSecurityScopeIfPresent (const std::function<void()>& action) const
{
    if (! hasStoredBookmark())
    {
        action();
        return;
    }

    if (! startUsingBookmarkedFile())
        return;

    action();
    stopUsingBookmarkedFile();
}
} // namespace kelvo::audio
