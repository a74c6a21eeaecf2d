#pragma once

#include "ui/bridge/Handle.h"

#include <QString>

#include <optional>
#include <vector>

namespace bridge
{
// A library song's stems as the library views and the clip panel act on them. GUI thread.

/** The song's stem songs that exist, in the fixed order bass, drums, vocals, other. */
std::vector<Handle<SongHandle>> stemSongsOf (Handle<SongHandle> song);

/** The stem songs of `songs` (each song's, in order), their stems state cleared: what a removal
    of the songs takes out of the library with them. */
std::vector<Handle<SongHandle>> takeStemsOf (const std::vector<Handle<SongHandle>>& songs);

/** Removes the song's stems from the library in one call, forgets them (their stems state and
    then the song's cleared). */
void deleteStemFilesOf (Handle<SongHandle> song);

/** Points the song's stems at `folder` when it exists, its symbolic links resolved: whether the
    engine found the stems there. No folder changes nothing and is no failure. */
bool relocateStemsFolder (Handle<SongHandle> song, const std::optional<QString>& folder);

/** "Couldn't relocate stems: …", naming the file names of the song's stems. */
QString stemsRelocationFailureText (Handle<SongHandle> song);
} // namespace bridge
