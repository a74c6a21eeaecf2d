#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Handle.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace bridge
{
/** A song's summary as the UI keeps it, made at once from the engine's song record. The title
    and artist are decoded when the record is made: the engine's pointers live only as long as
    its song, and a record may outlive the song's removal (in a selection, in an undo step).
    Any thread may copy it; `fromInfo` runs where the engine call ran (GUI thread). */
struct SongRecord
{
    QString title;
    QString artist;
    /** The tagged length when above zero, else the analysed one, else 0. */
    double lengthInSeconds = 0.0;
    Handle<SongHandle> song;
    /** False for a record that names no song (the engine's artist pointer was null). */
    bool namesSong = false;

    static SongRecord fromInfo (const SongInfo& info);

    /** How the song is shown: "<artist> - <title>". */
    QString displayName() const;

    /** Two records are the same song when they name the same engine object, whatever their
        copied texts say: records fetched by separate calls for one song compare equal. Every
        comparison of song records in the UI is this one. */
    friend bool operator== (const SongRecord& a, const SongRecord& b) noexcept { return a.song == b.song; }
};

/** The song handles of `songs`, in order: the list-of-handles form the engine's batch calls take. */
std::vector<Handle<SongHandle>> songHandlesOf (std::span<const SongRecord> songs);

/** A song's phrase summary: the number of phrases (0 before analysis) and the song. */
struct PhraseSummary
{
    std::int64_t phraseCount = 0;
    Handle<SongHandle> song;

    static PhraseSummary fromRecord (const SongMusicalAnatomy& record) noexcept;
};
} // namespace bridge
