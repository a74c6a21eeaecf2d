/*
 * Walks folders through the system's own directory calls, so that names stay raw bytes until they
 * have been checked. Listing and copying share one entry loop, which hands each entry to a
 * visitor, and both recurse from inside that visitor. They carry a set of device and inode pairs,
 * seeded with the starting folder, so a link that loops back is not walked again. Deleting goes
 * through the standard library and follows no links below the item.
 */
#include "engine/core/FolderListing.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8Text.h"

#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace kelvo::core
{
namespace
{
    using Identity = std::pair<dev_t, ino_t>;

    /** Reports a name that cannot be text once per path for the whole process: the same folder
        is walked several times at start. */
    void reportUnreadableName (const std::string& path)
    {
        static std::mutex mutex;
        static std::set<std::string> reported;
        {
            const std::scoped_lock lock (mutex);
            if (! reported.insert (path).second)
                return;
        }
        logError ("Skipped a name that is not valid UTF-8: " + withReplacementCharacters (path.data(), path.size()));
    }

    /** Calls visit (path, name, isFolder) for each entry of the folder at `path` (not "." and
        ".."), following links to learn whether an entry is a folder. False when the folder
        cannot be opened. */
    template <typename Visit>
    bool forEachEntry (const std::string& path, Visit&& visit)
    {
        DIR* dir = ::opendir (path.c_str());
        if (dir == nullptr)
            return false;

        while (const auto* entry = ::readdir (dir))
        {
            const std::string name (entry->d_name);
            if (name == "." || name == "..")
                continue;
            const auto full = path + "/" + name;
            struct stat info {};
            // For a link whose target is gone stat fails, and the entry is passed on as a file
            // with a zero identity. The visitors use the identity for folders alone.
            const bool isFolder = ::stat (full.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
            visit (full, name, isFolder, Identity { info.st_dev, info.st_ino });
        }
        ::closedir (dir);
        return true;
    }

    std::string pathOf (const juce::File& file)
    {
        auto path = file.getFullPathName().toStdString();
        // A trailing slash would make the system look through a link at the folder behind it; the
        // root "/" keeps its only character.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }

    Identity identityOf (const std::string& path)
    {
        struct stat info {};
        ::stat (path.c_str(), &info);
        return { info.st_dev, info.st_ino };
    }

    struct Lister
    {
        bool withSubfolders;
        juce::String wildcard;
        int whatToFind;
        std::set<Identity> entered;
        std::vector<juce::File> found;

        void list (const std::string& path)
        {
            forEachEntry (path, [this] (const std::string& full, const std::string& name, bool isFolder, Identity identity) {
                if (! isValidUtf8 (name.data(), name.size()))
                    return reportUnreadableName (full);

                const bool hidden = name.front() == '.';
                if (hidden && (whatToFind & juce::File::ignoreHiddenFiles) != 0)
                    return;

                const auto wanted = isFolder ? (whatToFind & juce::File::findDirectories) != 0
                                             : (whatToFind & juce::File::findFiles) != 0;
                // The wildcard decides what is listed, not what is entered: with "*.kel" the
                // folder "sets" is left out but "sets/a.kel" is found.
                if (wanted && juce::String::fromUTF8 (name.data(), static_cast<int> (name.size())).matchesWildcard (wildcard, false))
                    found.push_back (juce::File (juce::String::fromUTF8 (full.data(), static_cast<int> (full.size()))));

                // Two links to one folder can both be listed, but its content appears only under
                // the first one entered.
                if (isFolder && withSubfolders && entered.insert (identity).second)
                    list (full);
            });
        }
    };

    bool copyTree (const std::string& source, const std::string& target, std::set<Identity>& entered)
    {
        std::error_code error;
        std::filesystem::create_directories (target, error);
        // A folder that already exists will do, so this test decides, not the error from the line
        // above.
        if (! std::filesystem::is_directory (target, error))
            return false;

        bool complete = true;
        const bool opened = forEachEntry (source, [&] (const std::string& full, const std::string& name, bool isFolder, Identity identity) {
            const auto destination = target + "/" + name;
            if (isFolder)
            {
                // The call stands left of complete so that it runs even after an earlier failure;
                // the other way round, one bad file would end all later copying. A folder met a
                // second time is left out and does not count as a failure.
                if (entered.insert (identity).second)
                    complete = copyTree (full, destination, entered) && complete;
                return;
            }
            std::error_code copyError;
            // A link to a file arrives as a file with its content, and a link with no target makes
            // the result false.
            complete = std::filesystem::copy_file (full, destination, std::filesystem::copy_options::overwrite_existing, copyError)
                       && complete;
        });
        return opened && complete;
    }
} // namespace

std::vector<juce::File> listFolder (const juce::File& folder, bool withSubfolders, const juce::String& wildcard, int whatToFind)
{
    if (! folder.isDirectory())
        return {};

    const auto path = pathOf (folder);
    Lister lister { withSubfolders, wildcard, whatToFind, { identityOf (path) }, {} };
    lister.list (path);
    // A member is not moved on return by itself; without std::move the vector would be copied.
    return std::move (lister.found);
}

bool copyFolder (const juce::File& source, const juce::File& target)
{
    if (! source.isDirectory())
        return false;
    const auto path = pathOf (source);
    std::set<Identity> entered { identityOf (path) };
    return copyTree (path, pathOf (target), entered);
}

bool deleteFolder (const juce::File& item)
{
    std::error_code error;
    std::filesystem::remove_all (pathOf (item), error);
    // This looks at the item itself, so a dangling link that is still there counts as left. An
    // item that was not there to begin with gives true.
    return ! error && ! std::filesystem::exists (std::filesystem::symlink_status (pathOf (item), error));
}
} // namespace kelvo::core
