#include "engine/capi/SongInfoRecord.h"

namespace kelvo::capi
{
double recordDurationSecsOf (const musical::AnnotatedAudioFile& song)
{
    if (const auto tagged = song.lengthSecs().count(); tagged > 0.0)
        return tagged;
    if (const auto remembered = song.lastDuration())
        return remembered->count();
    return 0.0;
}

SongInfo songInfoRecordOf (const musical::AnnotatedAudioFile* song)
{
    if (song == nullptr)
        return noSongInfo();

    // The copies share their text with the song's members, so the addresses stay valid until
    // the song's tags are replaced.
    const auto title = song->title();
    const auto artist = song->artist();
    return SongInfo { 0, title.toRawUTF8(), artist.toRawUTF8(), recordDurationSecsOf (*song), handleOf (song) };
}

SongInfo songInfoRecordOf (const std::shared_ptr<musical::AnnotatedAudioFile>& song)
{
    return songInfoRecordOf (song.get());
}
} // namespace kelvo::capi
