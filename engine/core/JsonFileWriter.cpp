#include "engine/core/JsonFileWriter.h"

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

bool writeJsonFileSafely (const juce::File& target, const juce::var& root, const OutputStreamOpener& openStream)
{
    // A failure here shows as the failure to open the temporary file below.
    if (const auto folder = target.getParentDirectory(); ! folder.isDirectory())
        folder.createDirectory();

    // Deletes the temporary file on every way out.
    juce::TemporaryFile temporary (target);

    std::unique_ptr<juce::OutputStream> stream;
    if (openStream)
        stream = openStream (temporary.getFile());
    else if (auto fileStream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), 16384); fileStream->openedOk())
        stream = std::move (fileStream);

    if (stream == nullptr)
        return false;

    // A full disk or a failing device must not replace the file with a truncated one.
    CheckedOutputStream checked (*stream);
    juce::JSON::writeToStream (checked, root, false, 15);
    checked.flush();

    bool complete = ! checked.failed;
    if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get()))
        complete = complete && fileStream->getStatus().wasOk();
    stream.reset();

    complete = complete && temporary.getFile().getSize() == checked.bytesWritten;
    return complete && temporary.overwriteTargetFileWithTemporary();
}
} // namespace kelvo::core
