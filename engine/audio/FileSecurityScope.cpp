// The access-scope operations of kelvo::audio::File: every read of a song's file runs inside
// the scope of the bookmark stored under its full path, or directly when none is stored.
//
// Each operation looks the store up afresh, so that a bookmark stored or removed by another
// thread counts from the next call on. The second look-up in start and stop is deliberate: an
// entry removed between the two is told apart from one that never existed.
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/File.h"
#include "engine/core/Log.h"

namespace kelvo::audio
{
bool File::startUsingBookmarkedFile() const
{
    auto& store = BookmarkStore::current();
    const auto path = getLocalFile().getFullPathName();

    if (! store.dataFor (path).has_value())
    {
        core::logError ("Tried to start using bookmarked file without a stored bookmark: " + path);
        return false;
    }

    const auto data = store.dataFor (path);
    if (! data.has_value())
    {
        core::logError ("Could not get stored bookmark for file:" + path);
        return false;
    }

    const auto resolved = store.resolve (*data);
    if (! resolved.has_value())
    {
        core::logError ("Could not resolve url from bookmark for file: " + path);
        return false;
    }

    return store.startAccessing (*resolved);
}

void File::stopUsingBookmarkedFile() const
{
    auto& store = BookmarkStore::current();
    const auto path = getLocalFile().getFullPathName();

    if (! store.dataFor (path).has_value())
    {
        core::logError ("Tried to stop using bookmarked file without a stored bookmark: " + path);
        return;
    }

    const auto data = store.dataFor (path);
    if (! data.has_value())
        return;

    const auto resolved = store.resolve (*data);
    if (! resolved.has_value())
    {
        core::logError ("Could not resolve url from bookmark");
        return;
    }

    store.stopAccessing (*resolved);
}

void File::performWithSecurityScopeIfPresent (const std::function<void()>& action) const
{
    if (! BookmarkStore::current().dataFor (getLocalFile().getFullPathName()).has_value())
    {
        action();
        return;
    }

    if (! startUsingBookmarkedFile())
        return;

    // The scope is closed also when the action throws (an empty action throws
    // std::bad_function_call, the caller's error).
    struct ScopeCloser
    {
        const File& file;
        ~ScopeCloser() { file.stopUsingBookmarkedFile(); }
    } closer { *this };

    action();
}
} // namespace kelvo::audio
