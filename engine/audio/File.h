#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

namespace kelvo::audio
{
/** A reference to a local audio file by URL, with the access scope that the file's stored
    bookmark (BookmarkStore) grants. Songs of the library are such files.

    Two files are the same file when their URLs compare equal. Every member may be called
    from any thread. */
class File
{
public:
    File() = default;
    explicit File (juce::URL url);
    virtual ~File() = default;

    File (const File& other);
    File& operator= (const File& other);

    /** A copy of the URL. A song's file may be pointed elsewhere (setURL) on the message thread
        while analysis jobs and workers read it, so readers never get a reference. */
    juce::URL getURL() const;
    juce::File getLocalFile() const { return getURL().getLocalFile(); }

    /** Replaces the URL; readers on other threads see the old or the new one, never a mix. */
    void setURL (juce::URL newURL);

    bool operator== (const File& other) const { return getURL() == other.getURL(); }
    bool operator!= (const File& other) const { return ! operator== (other); }

    /** Whether the current bookmark store holds data under this file's full path. */
    bool hasStoredBookmark() const;

    /** Opens the access scope of the stored bookmark; true when it resolves and the file
        can be read. Each true result is matched by one stopUsingBookmarkedFile. */
    bool startUsingBookmarkedFile() const;

    /** Closes the scope opened by a successful startUsingBookmarkedFile. */
    void stopUsingBookmarkedFile() const;

    /** Runs the callable inside the stored bookmark's scope, or directly when there is no
        stored bookmark. With a bookmark whose scope cannot be opened it does not run. */
    void performWithSecurityScopeIfPresent (const std::function<void()>& action) const;

    /** Records a bookmark for a file the user chose, under its full path, replacing any
        earlier one. False (with an error line, the earlier entry kept) when no bookmark can
        be made for it. */
    static bool createAndStoreBookmark (const juce::File& file);

private:
    // Held only to copy or replace the URL; never while anything else runs.
    mutable std::mutex urlMutex;
    juce::URL url;
};
} // namespace kelvo::audio
