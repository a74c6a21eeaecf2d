/*
 * Chooses at most one tutorial for a song drop, by clip count first and by the song's own grid
 * after that, then looks its short name up in the video list and queues it.
 */
#include "ui/editor/TutorialSuggestions.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/TutorialVideoQueue.h"

#include <cmath>

namespace editor
{
namespace
{
    bool isWholeNumber (double value)
    {
        // NaN and infinity count as not whole, so such a tempo suggests "EditBpm".
        return std::isfinite (value) && std::floor (value) == value;
    }
} // namespace

QString tutorialForDrop (std::int64_t clipsBefore, bridge::Handle<SongHandle> song)
{
    if (clipsBefore == 2)
        return QStringLiteral ("BPM");
    if (clipsBefore == 4)
        return QStringLiteral ("Push");
    if (! isWholeNumber (MIXWELL_ENGINE (songInfo_bpm) (song)))
        return QStringLiteral ("EditBpm");
    // A song without a beat map skips this check and suggests nothing.
    if (const auto beatMap = bridge::Handle<BeatMapHandle> (MIXWELL_ENGINE (songMusicalAnatomy_beatMap) (song));
        beatMap && MIXWELL_ENGINE (beatMap_beatOfFirstDownbeat) (beatMap) != 1)
        return QStringLiteral ("Downbeat");
    return {};
}

void suggestTutorialAfterDrop (bridge::TutorialVideoQueue& queue, bridge::Handle<MixHandle> mix, bridge::Handle<SongHandle> song)
{
    const auto shortName = tutorialForDrop (MIXWELL_ENGINE (mix_nrOfClips) (mix), song);
    if (shortName.isEmpty())
        return;
    // A name missing from the list queues nothing.
    for (const auto& video : bridge::tutorialVideos())
        if (video.shortName == shortName)
        {
            queue.suggest (video);
            return;
        }
}
} // namespace editor
