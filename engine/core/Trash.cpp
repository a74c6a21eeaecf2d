/*
 * Trashes an item in two steps: creating an info file claims a name, then the item moves to that
 * name in the files folder. moveToTrash() makes the folders, builds the info text once and tries
 * numbered names until one can be claimed; when the move fails, the claim is deleted again.
 * Nothing is kept between calls, so concurrent trashers meet only in the file system, where the
 * exclusive create decides who gets a name.
 */
#include "engine/core/Trash.h"

#include "engine/core/FolderListing.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo
{
namespace
{
    /** The path as the trash convention stores it: every byte of its UTF-8 form but the
        unreserved characters and "/" percent-escaped. */
    juce::String escapedPath (const juce::String& path)
    {
        static constexpr char hex[] = "0123456789ABCDEF";
        juce::String escaped;

        for (auto* p = path.toRawUTF8(); *p != 0; ++p)
        {
            // Unsigned, since a byte above 0x7f may be negative as a char and would index hex out
            // of bounds. The two bytes of "é", c3 a9, become "%C3%A9".
            const auto c = static_cast<unsigned char> (*p);

            if (juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (c)) || c == '/' || c == '-' || c == '.'
                || c == '_' || c == '~')
                escaped << static_cast<char> (c);
            else
                escaped << '%' << hex[c >> 4] << hex[c & 0x0f];
        }

        return escaped;
    }

    /** The trash's subfolder, created private to the user when missing. */
    bool ensureFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;

        if (! folder.getParentDirectory().createDirectory())
            return false;

        // mkdir() can lose a race to another process; a folder that exists by now is as good. Only
        // a folder made here gets mode 0700.
        return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
    }

    enum class InfoWrite { written, nameTaken, failed };

    /** Creates the info file only if no other file has its name, which reserves the name in
        the trash against a concurrent trasher. */
    InfoWrite writeInfoExclusively (const juce::File& infoFile, const juce::String& content)
    {
        const auto fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

        if (fd < 0)
            return errno == EEXIST ? InfoWrite::nameTaken : InfoWrite::failed;

        const auto bytes = content.toStdString();
        const auto written = ::write (fd, bytes.data(), bytes.size());
        // Closed before the result is judged, so the descriptor is released after a short write
        // too, and an error reported only on closing counts as a failure.
        const auto closed = ::close (fd) == 0;

        if (written != static_cast<ssize_t> (bytes.size()) || ! closed)
        {
            infoFile.deleteFile();
            return InfoWrite::failed;
        }

        return InfoWrite::written;
    }

    bool moveItem (const juce::File& item, const juce::File& target)
    {
        if (! item.isDirectory())
            return item.moveFileTo (target);

        if (item.moveFileTo (target))
            return true;

        // Another file system: copy, then remove the original only once the copy is whole.
        if (core::copyFolder (item, target) && core::deleteFolder (item))
            return true;

        if (! item.exists())
            return true;

        core::deleteFolder (target);
        return false;
    }
} // namespace

juce::File userTrashDirectory()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    if (dataHome.startsWithChar ('/'))
        return juce::File (dataHome).getChildFile ("Trash");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

bool moveToTrash (const juce::File& item)
{
    if (! item.exists())
        return false;

    const auto trash = userTrashDirectory();
    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    // The trash itself comes first: were it missing when "files" is made, ensureFolder() would
    // create it as a parent, without the private mode.
    if (! ensureFolder (trash) || ! ensureFolder (filesFolder) || ! ensureFolder (infoFolder))
        return false;

    const auto content = "[Trash Info]\nPath=" + escapedPath (item.getFullPathName())
                         + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";

    for (int number = 1; number < 10000; ++number)
    {
        // "notes.txt" is tried as it stands, then as "notes.2.txt", "notes.3.txt" and so on, with
        // the extension kept last.
        const auto name = number == 1 ? item.getFileName()
                                      : item.getFileNameWithoutExtension() + "." + juce::String (number) + item.getFileExtension();
        const auto target = filesFolder.getChildFile (name);
        const auto infoFile = infoFolder.getChildFile (name + ".trashinfo");

        // An item in "files" without an info file also blocks the name, as JUCE's move replaces an
        // existing target.
        if (target.exists() || infoFile.exists())
            continue;

        if (const auto reserved = writeInfoExclusively (infoFile, content); reserved != InfoWrite::written)
        {
            // Only a taken name is worth another number; other errors, such as a full disk, end
            // the attempt.
            if (reserved == InfoWrite::failed)
                return false;

            continue;
        }

        if (moveItem (item, target))
            return true;

        infoFile.deleteFile();
        return false;
    }

    return false;
}
} // namespace kelvo
