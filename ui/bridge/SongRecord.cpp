#include "ui/bridge/SongRecord.h"

#include "ui/bridge/EngineText.h"

#include <cstddef>

namespace bridge
{
// The records' layouts as the engine returns them by value; the UI reads the fields by name, so a
// change of the C header's layout must fail here first.
static_assert (sizeof (::TimeRange) == 16 && offsetof (::TimeRange, start) == 0 && offsetof (::TimeRange, end) == 8);
static_assert (sizeof (TimeSpan) == 16 && offsetof (TimeSpan, start) == 0 && offsetof (TimeSpan, length) == 8);
static_assert (sizeof (BeatIndexRange) == 16 && offsetof (BeatIndexRange, first) == 0 && offsetof (BeatIndexRange, last) == 8);
static_assert (sizeof (SongInfo) == 40 && offsetof (SongInfo, reserved) == 0 && offsetof (SongInfo, title) == 8
               && offsetof (SongInfo, artist) == 16 && offsetof (SongInfo, durationSecs) == 24 && offsetof (SongInfo, song) == 32);
// The phrase count is 16 bits followed by padding that the engine need not clear.
static_assert (sizeof (SongMusicalAnatomy) == 16 && offsetof (SongMusicalAnatomy, phraseCount) == 0
               && sizeof (SongMusicalAnatomy::phraseCount) == 2 && offsetof (SongMusicalAnatomy, song) == 8);
static_assert (sizeof (MixClipHandle) == 8);

SongRecord SongRecord::fromInfo (const SongInfo& info)
{
    SongRecord record;
    record.title = borrowedText (info.title);
    record.artist = borrowedText (info.artist);
    record.lengthInSeconds = info.durationSecs;
    record.song = Handle<SongHandle> (info.song);
    record.namesSong = info.artist != nullptr;
    return record;
}

QString SongRecord::displayName() const
{
    return artist + QStringLiteral (" - ") + title;
}

PhraseSummary PhraseSummary::fromRecord (const SongMusicalAnatomy& record) noexcept
{
    return { record.phraseCount, Handle<SongHandle> (record.song) };
}
std::vector<Handle<SongHandle>> songHandlesOf (std::span<const SongRecord> songs)
{
    std::vector<Handle<SongHandle>> handles;
    handles.reserve (songs.size());
    for (const auto& song : songs)
        handles.push_back (song.song);
    return handles;
}
} // namespace bridge
