#include "engine/core/SafeFileWriter.h"

namespace kelvo::core
{
namespace
{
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
} // namespace

SafeWriteResult writeFileSafely (const juce::File& target, const std::function<void (juce::OutputStream&)>& writeContent,
                                 const OutputStreamOpener& openStream, bool hiddenTemporary)
{
    // A failure here shows as the failure to open the temporary file below.
    if (const auto folder = target.getParentDirectory(); ! folder.isDirectory())
        folder.createDirectory();

    // Deletes the temporary file on every way out.
    juce::TemporaryFile temporary (target, hiddenTemporary ? juce::TemporaryFile::useHiddenFile : 0);

    std::unique_ptr<juce::OutputStream> stream;
    if (openStream)
        stream = openStream (temporary.getFile());
    else if (auto fileStream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), 16384); fileStream->openedOk())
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

    if (! complete || temporary.getFile().getSize() != checked.bytesWritten)
        return SafeWriteResult::couldNotWrite;
    return temporary.overwriteTargetFileWithTemporary() ? SafeWriteResult::written : SafeWriteResult::couldNotReplace;
}

bool writeJsonFileSafely (const juce::File& target, const juce::var& root, const OutputStreamOpener& openStream)
{
    const auto writeJson = [&root] (juce::OutputStream& out) { juce::JSON::writeToStream (out, root, false, 15); };
    return writeFileSafely (target, writeJson, openStream) == SafeWriteResult::written;
}
} // namespace kelvo::core
