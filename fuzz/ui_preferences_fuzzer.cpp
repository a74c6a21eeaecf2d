// The UI's preferences file as the data folder may hold it: opened by the preference store and
// read through the UI's preferences. A file that cannot be read as preferences is set aside
// with its bytes; one that can is never written by reading it. Every value the UI reads lies in
// its range, and what the store saves opens again as the same preferences.

#include "fuzz/FuzzSupport.h"

#include "toolkit/PreferenceStore.h"
#include "ui/bridge/PreferenceKeys.h"
#include "ui/bridge/UiPreferences.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kelvo;

namespace
{
namespace fs = std::filesystem;

std::string bytesAt (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

/** What the UI reads of its preferences, each value checked against its range. */
struct Read
{
    int division = 0;
    double laneHeight = 0.0;
    std::vector<bool> flags;
    size_t pendingVideos = 0;

    bool operator== (const Read&) const = default;
};

Read readAll (toolkit::PreferenceStore& store)
{
    bridge::UiPreferences preferences (store);
    Read read;
    read.division = preferences.timelineBeatsDivision();
    fuzz::require (std::ranges::find (bridge::UiPreferences::beatsDivisions, read.division) != std::end (bridge::UiPreferences::beatsDivisions),
                   "the beats division is one of the menu's");
    read.laneHeight = preferences.mixClipLaneMaxHeight();
    fuzz::require (std::isfinite (read.laneHeight) && read.laneHeight > 0.0, "the lane height is a positive number");
    for (auto* flag : { &preferences.showAudioCPUMeter(), &preferences.downloadMusicBannerDismissed(),
                        &preferences.unanalysedWarningDismissed(), &preferences.importedAnyMusic(),
                        &preferences.decksPlaylistCollapsed(), &preferences.mixEditorBottomPanelCollapsed() })
        read.flags.push_back (flag->read());
    for (const auto& video : bridge::tutorialVideos())
        preferences.tutorialVideoQueue().suggest (video);
    read.pendingVideos = preferences.tutorialVideoQueue().pending().size();
    return read;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::initialise();
    const fs::path folder = fuzz::freshFolder ("preferences").getFullPathName().toStdString();
    const auto file = folder / toolkit::PreferenceStore::fileName;
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    std::ofstream (file, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    auto bad = file;
    bad += ".bad";

    Read first;
    {
        const auto store = toolkit::PreferenceStore::load (file);
        first = readAll (*store);
        if (fs::exists (bad))
            fuzz::require (bytesAt (bad) == bytes, "a file that cannot be read is kept aside with its bytes");
        else
            fuzz::require (bytesAt (file) == bytes, "reading preferences never writes their file");

        // The height the editor stores on its first layout, as it does at every start.
        const auto height = bridge::UiPreferences (*store).mixEditorBottomPanelHeight (900.0);
        fuzz::require (std::isfinite (height) && height >= 0.0, "the bottom panel height is a number");
        store->flush();
    }

    const auto again = toolkit::PreferenceStore::load (file);
    fuzz::require (! fs::exists (bad) || bytesAt (bad) == bytes, "a second start keeps the copy");
    auto second = readAll (*again);
    fuzz::require (second == first, "saved preferences read back the same");
    return 0;
}
