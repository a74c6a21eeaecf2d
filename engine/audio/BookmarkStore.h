#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <optional>

namespace kelvo::audio
{
/** Remembers which files the user chose, so that they can be opened again in later runs.

    It stands in for the system's per-user defaults that hold security-scoped bookmarks:
    one table from a file's full path to its bookmark data, kept in the data folder's
    "state"/"bookmarks.json" and rewritten through a temporary file on each change (the
    construction deletes the temporary files that interrupted rewrites left). On this
    platform the bookmark data is the file's absolute path; it resolves while that path
    names an existing regular file and is never stale.

    Every member may be called from any thread; the table is guarded by one mutex. The
    look-ups, resolution and scope operations are virtual so that tests can install a store
    that fails them. */
class BookmarkStore
{
public:
    /** A store kept in the given file; reads it when it exists. A file that cannot be read
        as a bookmark table is moved aside (never overwritten) and the store starts empty.
        Without a file (the default) the store lives in memory only. */
    explicit BookmarkStore (juce::File storageFile = {});
    virtual ~BookmarkStore() = default;

    BookmarkStore (const BookmarkStore&) = delete;
    BookmarkStore& operator= (const BookmarkStore&) = delete;

    /** The store in use: the one a test installed, else the process's own, kept in
        userAssetsRootDirectory()/"state"/"bookmarks.json" and read on first use. */
    static BookmarkStore& current();

    /** Makes a store the current one while it lives (tests). Installs do not nest across
        threads; install before the code under test runs. */
    class ScopedInstall
    {
    public:
        explicit ScopedInstall (BookmarkStore& store);
        ~ScopedInstall();

        ScopedInstall (const ScopedInstall&) = delete;
        ScopedInstall& operator= (const ScopedInstall&) = delete;

    private:
        BookmarkStore* previous;
    };

    /** The data stored under a full path, read afresh on every call. */
    virtual std::optional<juce::String> dataFor (const juce::String& fullPath) const;

    /** Stores (or replaces) the data under a full path and rewrites the storage file.
        Returns false when the file could not be written (the entry is kept for this run and
        an error line names the file). */
    virtual bool store (const juce::String& fullPath, const juce::String& data);

    /** Removes the entry of a full path, if any, and rewrites the storage file. */
    virtual void remove (const juce::String& fullPath);

    /** The file that bookmark data names, or nothing when it names no existing regular file
        (it is never stale). */
    virtual std::optional<juce::File> resolve (const juce::String& data) const;

    /** Opens access to a resolved file: true when it can be read. */
    virtual bool startAccessing (const juce::File& resolved) const;

    /** Closes access opened by startAccessing; nothing to do on this platform. */
    virtual void stopAccessing (const juce::File& resolved) const;

    /** Whether resolved data should be made anew; this platform's bookmarks never are. */
    virtual bool isStale (const juce::String&) const { return false; }

    /** Bookmark data for a file (createData, overridable for tests). */
    virtual std::optional<juce::String> makeData (const juce::File& file) const { return createData (file); }

    /** Bookmark data for a file, or nothing when the file is not an existing regular file. */
    static std::optional<juce::String> createData (const juce::File& file);

    const juce::File& getStorageFile() const noexcept { return storageFile; }

private:
    void readStorageFile();
    bool writeStorageFileLocked() const;

    const juce::File storageFile;
    mutable std::mutex mutex;
    std::map<juce::String, juce::String> entries;
};
} // namespace kelvo::audio
