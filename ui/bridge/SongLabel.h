#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Handle.h"

#include <QString>

namespace bridge
{
// How a song is named in the views: by its tags, or by its file when it has no title. The
// record is the engine's song information as `mixClip_sourceSongInfo` returns it; its texts are
// the engine's and only read. GUI thread (the file name is an engine call).

/** The title (empty for none). */
QString songTitle (const SongInfo& info);
/** The artist (empty for none). */
QString songArtist (const SongInfo& info);
/** A file name cut before its first "." when that lies at position 1 or later; a name whose
    first "." is its first character, or that has none, stays whole. Any thread. */
QString fileStem (const QString& fileName);
/** The stem of the song's file name (`songInfo_fileName`, released at once); empty for a null
    song. */
QString songFileStem (Handle<SongHandle> song);
QString songFileStem (const SongInfo& info);
/** "<artist> - <title>" when the title is not empty (an empty artist gives " - <title>"),
    otherwise the file stem. */
QString songLabel (const SongInfo& info);
} // namespace bridge
