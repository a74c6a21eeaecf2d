#include "engine/library/PlaylistFile.h"

#include "engine/audio/UserAssetsRootDirectory.h"
#include "engine/core/Log.h"

namespace kelvo::mix
{
namespace
{
    /** Passes writes on and remembers whether all of them succeeded. */
    class CountingOutputStream final : public juce::OutputStream
    {
    public:
        explicit CountingOutputStream (juce::OutputStream& destination) : out (destination) {}

        bool write (const void* data, size_t numBytes) override
        {
            if (! out.write (data, numBytes))
            {
                failed = true;
                return false;
            }
            written += static_cast<juce::int64> (numBytes);
            return true;
        }

        void flush() override { out.flush(); }
        juce::int64 getPosition() override { return out.getPosition(); }
        bool setPosition (juce::int64 position) override { return out.setPosition (position); }

        bool failed = false;
        juce::int64 written = 0;

    private:
        juce::OutputStream& out;
    };
} // namespace

juce::File playlistLibraryFolder()
{
    return userAssetsRootDirectory().getChildFile ("playlist_library");
}

juce::File newPlaylistFileFor (const juce::String& playlistName)
{
    const auto folder = playlistLibraryFolder();
    const auto name = playlistName.replaceCharacter ('/', '_');

    auto file = folder.getChildFile (name + ".kvp");
    for (int number = 2; file.exists(); ++number)
        file = folder.getChildFile (name + " (" + juce::String (number) + ").kvp");
    return file;
}

bool writePlaylistFile (const juce::File& target, const juce::var& root, const PlaylistOutputStreamOpener& openStream)
{
    const auto reportFailure = [&target] { core::logError ("Could not save playlist file: " + target.getFullPathName()); };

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
    {
        reportFailure();
        return false;
    }

    // A full disk must not leave a truncated playlist in place of the old one.
    CountingOutputStream counted (*stream);
    juce::JSON::writeToStream (counted, root, false, 15);
    counted.flush();

    bool complete = ! counted.failed;
    if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get()))
        complete = complete && fileStream->getStatus().wasOk();
    stream.reset();

    complete = complete && temporary.getFile().getSize() == counted.written;
    if (! complete || ! temporary.overwriteTargetFileWithTemporary())
    {
        reportFailure();
        return false;
    }

    core::trace ("Saved playlist at: " + target.getFullPathName());
    return true;
}
} // namespace kelvo::mix
