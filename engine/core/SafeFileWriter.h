#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace kelvo::core
{
/** Opens the stream a file is written through (tests hand in failing streams). */
using OutputStreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File& temporaryFile)>;

enum class SafeWriteResult
{
    written,
    couldNotWrite,     ///< the temporary file could not be opened, did not get every byte or could not be synced
    couldNotReplace    ///< the complete temporary file could not take the target's place
};

/** Writes a file without ever leaving a damaged file in its place, also when the process is
    killed or the machine loses power: the content goes to a temporary file beside the target
    (temporaryFileFor), which is synced to the device and then renamed over the target in one
    step, only when every byte arrived (no failed write, no stream error, the size as written);
    the folder is synced after the rename so that the new name survives a power cut. The
    target's folder is made when missing. On failure the target stays as it was and the
    temporary file is removed; the caller reports it. Any thread that owns the file. */
SafeWriteResult writeFileSafely (const juce::File& target, const std::function<void (juce::OutputStream&)>& writeContent,
                                 const OutputStreamOpener& openStream = {});

/** writeFileSafely for a JSON value; true when written. */
bool writeJsonFileSafely (const juce::File& target, const juce::var& root, const OutputStreamOpener& openStream = {});

/** writeFileSafely for a block of bytes; true when written. */
bool writeDataFileSafely (const juce::File& target, const void* data, size_t numBytes);

//==============================================================================
/** A new name for the temporary file of a write of `target`: the hidden sibling
    ".<target's name>.<16 hex digits>.tmp". Hidden and with an extension of its own, so that no
    listing of the target's kind picks it up. Any thread. */
juce::File temporaryFileFor (const juce::File& target);

/** Whether `file` is a temporary file of a safe write whose target's name matches
    `targetWildcard` (juce::String::matchesWildcard, case-sensitive): the form above, or the
    "." + stem + "_temp" + hex + extension that earlier saves left (also without the leading dot
    when `targetWildcard` names one file, not a pattern). Any thread. */
bool isSafeWriteTemporary (const juce::File& file, const juce::String& targetWildcard = "*");

/** Deletes the temporary files that interrupted writes of targets matching `targetWildcard`
    left in `folder` (and below it with `searchSubfolders`); returns how many went. Call it where
    a folder is first read at start-up, before any write of those targets can run: a write in
    progress would lose its temporary file. Any thread. */
int removeStaleTemporaries (const juce::File& folder, const juce::String& targetWildcard = "*", bool searchSubfolders = false);

//==============================================================================
/** The call that makes an open file's (or folder's) content durable: fsync unless a test put
    another in place. Returns 0 on success, as fsync does. */
using FileSyncFunction = int (*) (int fileDescriptor);

/** Puts another sync function in place for every safe write while it lives (tests count the
    calls and look at the files when each comes). Install it while no write runs. */
class ScopedFileSyncFunction
{
public:
    explicit ScopedFileSyncFunction (FileSyncFunction replacement);
    ~ScopedFileSyncFunction();

    ScopedFileSyncFunction (const ScopedFileSyncFunction&) = delete;
    ScopedFileSyncFunction& operator= (const ScopedFileSyncFunction&) = delete;

private:
    FileSyncFunction previous;
};
} // namespace kelvo::core
