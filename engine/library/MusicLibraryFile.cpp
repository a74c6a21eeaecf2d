#include "engine/library/MusicLibraryFile.h"

#include "engine/audio/UserAssetsRootDirectory.h"
#include "engine/core/Log.h"

namespace kelvo::musical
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

    void reportSaveFailure()
    {
        core::logError ("Could not overwrite music_library.json file when saving the library!");
    }
} // namespace

juce::File userMusicLibraryJSONFile()
{
    return userAssetsRootDirectory().getChildFile ("state").getChildFile ("music_library.json");
}

MusicLibraryFileContents readMusicLibraryFile (const juce::File& file)
{
    MusicLibraryFileContents contents;
    if (! file.existsAsFile())
        return contents;

    contents.status = MusicLibraryFileContents::Status::damaged;

    juce::String text;
    if (juce::FileInputStream in (file); in.openedOk())
        text = in.readEntireStreamAsString();
    else
    {
        contents.problem = in.getStatus().getErrorMessage();
        return contents;
    }

    juce::var root;
    if (const auto parsed = juce::JSON::parse (text, root); parsed.failed())
        contents.problem = parsed.getErrorMessage();
    else if (root.getDynamicObject() == nullptr)
        contents.problem = "the file does not hold a JSON object";
    else
    {
        contents.status = MusicLibraryFileContents::Status::read;
        contents.root = std::move (root);
    }

    return contents;
}

bool writeMusicLibraryFile (const juce::File& target, const juce::var& root, const LibraryOutputStreamOpener& openStream)
{
    // A failure here shows as the failure to open the temporary file below.
    if (! target.getParentDirectory().isDirectory())
        target.getParentDirectory().createDirectory();

    // Deletes the temporary file on every way out.
    juce::TemporaryFile temporary (target);

    std::unique_ptr<juce::OutputStream> stream;
    if (openStream)
        stream = openStream (temporary.getFile());
    else if (auto fileStream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), 16384); fileStream->openedOk())
        stream = std::move (fileStream);

    if (stream == nullptr)
    {
        reportSaveFailure();
        return false;
    }

    // A full disk or a failing device must not replace the library with a truncated file: the
    // temporary file takes the target's place only when every byte reached it.
    CheckedOutputStream checked (*stream);
    juce::JSON::writeToStream (checked, root, false, 15);
    checked.flush();

    bool complete = ! checked.failed;
    if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get()))
        complete = complete && fileStream->getStatus().wasOk();

    stream.reset();
    complete = complete && temporary.getFile().getSize() == checked.bytesWritten;

    if (! complete || ! temporary.overwriteTargetFileWithTemporary())
    {
        reportSaveFailure();
        return false;
    }

    core::trace ("Saved music library at: " + target.getFullPathName());
    return true;
}
} // namespace kelvo::musical
