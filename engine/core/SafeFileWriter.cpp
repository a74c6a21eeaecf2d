#include "engine/core/SafeFileWriter.h"

#include "engine/core/FolderListing.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace kelvo::core
{
namespace
{
    std::atomic<FileSyncFunction> syncFunction { &::fsync };

    /** Passes writes on and remembers whether every one of them succeeded. */
    class CheckedOutputStream final : public juce::OutputStream
    {
    public:
        explicit CheckedOutputStream (juce::OutputStream& destination) : out (destination) {}

        bool write (const void* data, size_t numBytes) override
        {
            const bool written = out.write (data, numBytes);
            if (written)
                bytesWritten += static_cast<juce::int64> (numBytes);
            else
                failed = true;
            return written;
        }

        void flush() override { out.flush(); }
        juce::int64 getPosition() override { return out.getPosition(); }
        bool setPosition (juce::int64 position) override { return out.setPosition (position); }

        bool failed = false;
        juce::int64 bytesWritten = 0;

    private:
        juce::OutputStream& out;
    };

    /** Removes the temporary file on every way out but the rename. */
    struct TemporaryFileRemover
    {
        ~TemporaryFileRemover()
        {
            if (! renamed)
                file.deleteFile();
        }

        juce::File file;
        bool renamed = false;
    };

    /** Opens `path` read-only (a folder with `folder`) and syncs it; false on any failure. */
    bool syncPath (const juce::File& path, bool folder)
    {
        const int flags = O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
        const int descriptor = ::open (path.getFullPathName().toRawUTF8(), flags);
        if (descriptor < 0)
            return false;
        const bool synced = syncFunction.load() (descriptor) == 0;
        ::close (descriptor);
        return synced;
    }

    constexpr int temporaryHexDigits = 16;
    constexpr const char* temporaryExtension = ".tmp";

    bool isHexRun (const juce::String& text, int minLength, int maxLength)
    {
        return text.length() >= minLength && text.length() <= maxLength && text.containsOnly ("0123456789abcdef");
    }

    /** The target's name of ".<target>.<16 hex>.tmp", or empty. */
    juce::String targetNameOfTemporary (const juce::String& name)
    {
        if (! name.startsWithChar ('.') || ! name.endsWith (temporaryExtension))
            return {};
        const auto body = name.substring (1, name.length() - juce::String (temporaryExtension).length());
        const auto lastDot = body.lastIndexOfChar ('.');
        if (lastDot <= 0 || ! isHexRun (body.substring (lastDot + 1), temporaryHexDigits, temporaryHexDigits))
            return {};
        return body.substring (0, lastDot);
    }

    /** The target's name of the earlier "[.]<stem>_temp<hex><extension>", or empty. */
    juce::String targetNameOfEarlierTemporary (const juce::String& name)
    {
        const auto body = name.substring (name.startsWithChar ('.') ? 1 : 0);
        const auto marker = body.lastIndexOf ("_temp");
        if (marker <= 0)
            return {};
        const auto afterMarker = body.substring (marker + 5);
        const auto extensionStart = afterMarker.indexOfChar ('.');
        const auto hex = extensionStart < 0 ? afterMarker : afterMarker.substring (0, extensionStart);
        if (! isHexRun (hex, 1, 8))
            return {};
        return body.substring (0, marker) + (extensionStart < 0 ? juce::String() : afterMarker.substring (extensionStart));
    }
} // namespace

juce::File temporaryFileFor (const juce::File& target)
{
    // std::random_device may be used from any thread, unlike juce's shared Random.
    std::random_device source;
    const auto value = (static_cast<juce::uint64> (source()) << 32) ^ static_cast<juce::uint64> (source());
    const auto hex = juce::String::toHexString (value).paddedLeft ('0', temporaryHexDigits);
    return target.getSiblingFile ("." + target.getFileName() + "." + hex + temporaryExtension);
}

bool isSafeWriteTemporary (const juce::File& file, const juce::String& targetWildcard)
{
    const auto name = file.getFileName();
    if (const auto target = targetNameOfTemporary (name); target.isNotEmpty() && target.matchesWildcard (targetWildcard, false))
        return true;

    // Earlier saves left visible temporaries of some files too; a visible name is taken for one
    // only beside a named target, never among files a user names (a playlist "Gig_temp1").
    const bool hidden = name.startsWithChar ('.');
    if (! hidden && targetWildcard.containsAnyOf ("*?"))
        return false;
    const auto target = targetNameOfEarlierTemporary (name);
    return target.isNotEmpty() && target.matchesWildcard (targetWildcard, false);
}

int removeStaleTemporaries (const juce::File& folder, const juce::String& targetWildcard, bool searchSubfolders)
{
    if (! folder.isDirectory())
        return 0;

    int removed = 0;
    for (const auto& file : listFolder (folder, searchSubfolders, "*", juce::File::findFiles))
        if (isSafeWriteTemporary (file, targetWildcard) && file.deleteFile())
            ++removed;
    return removed;
}

SafeWriteResult writeFileSafely (const juce::File& target, const std::function<void (juce::OutputStream&)>& writeContent,
                                 const OutputStreamOpener& openStream)
{
    // A failure here shows as the failure to open the temporary file below.
    if (const auto folder = target.getParentDirectory(); ! folder.isDirectory())
        folder.createDirectory();

    TemporaryFileRemover temporary { temporaryFileFor (target) };
    while (temporary.file.exists())
        temporary.file = temporaryFileFor (target);

    std::unique_ptr<juce::OutputStream> stream;
    if (openStream)
        stream = openStream (temporary.file);
    else if (auto fileStream = std::make_unique<juce::FileOutputStream> (temporary.file, 16384); fileStream->openedOk())
        stream = std::move (fileStream);

    if (stream == nullptr)
        return SafeWriteResult::couldNotWrite;

    // A full disk or a failing device must not replace the file with a truncated one.
    CheckedOutputStream checked (*stream);
    writeContent (checked);
    checked.flush();

    bool complete = ! checked.failed;
    if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get()))
        complete = complete && fileStream->getStatus().wasOk();
    stream.reset();

    // The stream's flush leaves the bytes in the page cache; after a power cut the renamed file
    // could be empty unless they reached the device before the rename.
    if (! complete || temporary.file.getSize() != checked.bytesWritten || ! syncPath (temporary.file, false))
        return SafeWriteResult::couldNotWrite;

    // rename replaces the target in one step; juce::File::moveFileTo deletes the target first,
    // so that a kill between the two would leave no file at all.
    if (std::rename (temporary.file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return SafeWriteResult::couldNotReplace;
    temporary.renamed = true;

    // The new name lives in the folder; a folder that cannot be synced still holds the new
    // file, so this is not a failure of the write.
    syncPath (target.getParentDirectory(), true);
    return SafeWriteResult::written;
}

bool writeJsonFileSafely (const juce::File& target, const juce::var& root, const OutputStreamOpener& openStream)
{
    const auto writeJson = [&root] (juce::OutputStream& out) { juce::JSON::writeToStream (out, root, false, 15); };
    return writeFileSafely (target, writeJson, openStream) == SafeWriteResult::written;
}

bool writeDataFileSafely (const juce::File& target, const void* data, size_t numBytes)
{
    const auto writeData = [data, numBytes] (juce::OutputStream& out) { out.write (data, numBytes); };
    return writeFileSafely (target, writeData) == SafeWriteResult::written;
}

ScopedFileSyncFunction::ScopedFileSyncFunction (FileSyncFunction replacement) : previous (syncFunction.exchange (replacement)) {}

ScopedFileSyncFunction::~ScopedFileSyncFunction()
{
    syncFunction.store (previous);
}
} // namespace kelvo::core
