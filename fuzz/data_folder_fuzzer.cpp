// A data folder as a user's disk may hold it: the input lays out its files and folders, names
// and contents (one entry a line: a path below the data folder, a tab, the file's bytes; a path
// ending in "/" is a folder), and the engine loads it as it does at start. Names are bytes as
// the disk holds them, valid UTF-8 or not. Loading never crashes, and every file keeps its
// bytes: only what an interrupted save left is removed, and only the library's own state and a
// file whose songs the library relocated may be rewritten.

#include "fuzz/FuzzSupport.h"

#include "engine/core/SafeFileWriter.h"
#include "engine/core/Utf8Text.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/system/AudioEngine.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

using namespace kelvo;

namespace
{
constexpr size_t maxEntries = 48;
constexpr size_t maxDepth = 8;
constexpr size_t maxNameBytes = 200;

/** The components of a path of the input, "." and ".." and empty ones left out. */
std::vector<std::string> componentsOf (std::string_view path)
{
    std::vector<std::string> components;
    while (! path.empty() && components.size() < maxDepth)
    {
        const auto slash = path.find ('/');
        const auto name = path.substr (0, slash);
        if (! name.empty() && name != "." && name != ".." && name.find ('\0') == std::string_view::npos)
            components.emplace_back (name.substr (0, maxNameBytes));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix (slash + 1);
    }
    return components;
}

std::string bytesAt (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

bool isFile (const std::string& path)
{
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}

bool isFolder (const std::string& path)
{
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
}

/** Whether the engine may have replaced the file: the library's state, and the playlists and
    projects that point to songs the library found elsewhere. */
bool mayBeRewritten (const std::string& relativePath, bool libraryRelocated)
{
    if (relativePath.rfind ("state/", 0) == 0)
        return true;
    const auto endsWith = [&relativePath] (std::string_view end) {
        return relativePath.size() >= end.size() && relativePath.compare (relativePath.size() - end.size(), end.size(), end) == 0;
    };
    return libraryRelocated && (endsWith (".kvp") || endsWith (".kel"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::initialise();
    const auto root = fuzz::freshFolder ("data").getFullPathName().toStdString();

    // Lay the folder out; what the disk refuses (a name too long, a file where a folder goes)
    // is left out.
    std::map<std::string, std::string> files; // relative path → bytes
    std::string_view input (reinterpret_cast<const char*> (data), size);
    for (size_t entries = 0; ! input.empty() && entries < maxEntries; ++entries)
    {
        const auto newline = input.find ('\n');
        auto line = input.substr (0, newline);
        input.remove_prefix (newline == std::string_view::npos ? input.size() : newline + 1);

        const auto tab = line.find ('\t');
        const auto path = line.substr (0, tab);
        const auto content = tab == std::string_view::npos ? std::string_view() : line.substr (tab + 1);
        const bool folderOnly = ! path.empty() && path.back() == '/' && tab == std::string_view::npos;
        const auto components = componentsOf (path);
        if (components.empty())
            continue;

        std::string relative, full = root;
        for (size_t i = 0; i < components.size(); ++i)
        {
            relative += (i == 0 ? "" : "/") + components[i];
            full += "/" + components[i];
            if (i + 1 < components.size() || folderOnly)
                ::mkdir (full.c_str(), 0755);
        }
        if (folderOnly || ! isFolder (full.substr (0, full.rfind ('/'))) || isFolder (full))
            continue;
        std::ofstream (full, std::ios::binary | std::ios::trunc).write (content.data(), static_cast<std::streamsize> (content.size()));
        if (isFile (full))
            files[relative] = std::string (content);
    }

    bool libraryRelocated = false;
    {
        AudioEngine engine;
        engine.loadDataFromDisk();
        const juce::ScopedLock hold (engine.musicLibrary.lock);
        libraryRelocated = ! engine.musicLibrary.relocatedUrls.empty();
    }

    for (const auto& [relative, bytes] : files)
    {
        const auto full = root + "/" + relative;
        if (mayBeRewritten (relative, libraryRelocated))
            continue;
        if (! isFile (full))
        {
            // Only what an interrupted save left goes (such names are valid UTF-8).
            const auto name = core::textFromUtf8 (full.data(), full.size());
            fuzz::require (name.has_value() && core::isSafeWriteTemporary (juce::File (*name)), "loading removes no file but a stale temporary one");
            continue;
        }
        fuzz::require (bytesAt (full) == bytes, "loading leaves every file's bytes as they were");
    }
    return 0;
}
