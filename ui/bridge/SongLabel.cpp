/*
 * Builds a song's display name from its tags, falling back to the engine's file name for the song
 * when the title is empty.
 */
#include "ui/bridge/SongLabel.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"

namespace bridge
{
QString songTitle (const SongInfo& info)
{
    return borrowedText (info.title);
}

QString songArtist (const SongInfo& info)
{
    return borrowedText (info.artist);
}

QString fileStem (const QString& fileName)
{
    const auto dot = fileName.indexOf ('.');
    // Cuts at the first dot, not the last: "Mix.v2.mp3" has it at 3 and gives "Mix", while ".mp3"
    // has it at 0 and stays whole.
    return dot > 0 ? fileName.left (dot) : fileName;
}

QString songFileStem (Handle<SongHandle> song)
{
    if (! song)
        return {};
    return fileStem (EngineText (MIXWELL_ENGINE (songInfo_fileName) (song)).text());
}

QString songFileStem (const SongInfo& info)
{
    return songFileStem (Handle<SongHandle> (info.song));
}

QString songLabel (const SongInfo& info)
{
    const auto title = songTitle (info);
    if (title.isEmpty())
        return songFileStem (info);
    return songArtist (info) + QStringLiteral (" - ") + title;
}
} // namespace bridge
