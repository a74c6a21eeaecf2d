/*
 * Finds a song's stems through the engine and removes or relocates them as a group. Removal and
 * the failure text both start from `stemSongsOf`, which asks the engine afresh on each call.
 * Relocation passes only the song and a checked folder, and leaves matching the files to the
 * engine.
 */
#include "ui/bridge/SongStems.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/Utf8Arg.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdint>

namespace bridge
{
namespace
{
    constexpr int stemTypes = 4;
}

std::vector<Handle<SongHandle>> stemSongsOf (Handle<SongHandle> song)
{
    std::vector<Handle<SongHandle>> stems;
    // A kind without a stem comes back as null and is skipped, so a position in the result does
    // not tell the kind.
    for (int type = 0; type < stemTypes; ++type)
        if (stemKindFromValue (type))
            if (const auto stem = MIXWELL_ENGINE (songInfo_stem) (song, static_cast<std::uint8_t> (type)).song; stem != nullptr)
                stems.emplace_back (stem);
    return stems;
}

std::vector<Handle<SongHandle>> takeStemsOf (const std::vector<Handle<SongHandle>>& songs)
{
    std::vector<Handle<SongHandle>> taken;
    for (const auto song : songs)
        for (const auto stem : stemSongsOf (song))
        {
            MIXWELL_ENGINE (songInfo_clearStemsAvailable) (stem);
            taken.push_back (stem);
        }
    return taken;
}

void deleteStemFilesOf (Handle<SongHandle> song)
{
    // The engine takes a plain array and a count, hence the unwrapped handles. The song's own
    // stems state is cleared last, because its stems are looked up through the song.
    std::vector<SongHandle> handles;
    for (const auto stem : takeStemsOf ({ song }))
        handles.push_back (stem.get());
    MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (handles.data(), static_cast<std::int32_t> (handles.size()));
    MIXWELL_ENGINE (songInfo_clearStemsAvailable) (song);
}

bool relocateStemsFolder (Handle<SongHandle> song, const std::optional<QString>& folder)
{
    if (! folder)
        return false;
    const QFileInfo info (*folder);
    // A file or a missing path leaves this empty, and the return below then gives false without
    // calling the engine.
    const auto resolved = info.isDir() ? info.canonicalFilePath() : QString();
    return ! resolved.isEmpty() && MIXWELL_ENGINE (songInfo_relocateStemsFolder) (song, Utf8Arg (resolved));
}

QString stemsRelocationFailureText (Handle<SongHandle> song)
{
    QStringList names;
    for (const auto stem : stemSongsOf (song))
        names << EngineText (MIXWELL_ENGINE (songInfo_fileName) (stem)).text();
    return QStringLiteral ("Couldn't relocate stems: the selected folder doesn't contain files matching the original stem filenames (")
           + names.join (QStringLiteral (", ")) + QStringLiteral (").");
}
} // namespace bridge
