#pragma once

#include "engine/capi/kelvo_song_info.h"
#include "engine/library/AnnotatedAudioFile.h"

#include <memory>

namespace kelvo::capi
{
/** The song behind a handle of the C interface, or nullptr for NULL. The handle is the song's
    address; the caller's contract keeps the song alive while the handle is used. */
inline musical::AnnotatedAudioFile* songOf (SongHandle handle) noexcept
{
    return reinterpret_cast<musical::AnnotatedAudioFile*> (handle);
}

/** The handle of a song for the C interface; NULL for nullptr. */
inline SongHandle handleOf (const musical::AnnotatedAudioFile* song) noexcept
{
    return reinterpret_cast<SongHandle> (const_cast<musical::AnnotatedAudioFile*> (song));
}

/** A beat map handle is the address of the grid's owner (a song, a clip), never of a grid:
    the owner outlives every grid it holds, and each use reads or edits the current one
    under the owner's guard. NULL for nullptr. */
inline BeatMapHandle beatMapHandleOf (musical::BeatMapOwner* owner) noexcept
{
    return reinterpret_cast<BeatMapHandle> (owner);
}

inline musical::BeatMapOwner* beatMapOwnerOf (BeatMapHandle handle) noexcept
{
    return reinterpret_cast<musical::BeatMapOwner*> (handle);
}

/** The record standing for no song: all zeros. */
constexpr SongInfo noSongInfo() noexcept
{
    return SongInfo { 0, nullptr, nullptr, 0.0, nullptr };
}

/** The one builder of a song's record, for every family that hands songs out: borrowed views
    of the song's current title and artist, the record duration (tagged length when above 0,
    else the remembered length, else 0) and the handle. nullptr gives noSongInfo(). Any thread;
    the texts stay valid while the song keeps those tags. */
SongInfo songInfoRecordOf (const musical::AnnotatedAudioFile* song);
SongInfo songInfoRecordOf (const std::shared_ptr<musical::AnnotatedAudioFile>& song);

/** The record duration alone, as songInfoRecordOf computes it. */
double recordDurationSecsOf (const musical::AnnotatedAudioFile& song);
} // namespace kelvo::capi
