#pragma once

#include "ui/bridge/Handle.h"

#include <QString>

#include <cstdint>

namespace bridge
{
class TutorialVideoQueue;
}

namespace editor
{
/** The short name of the tutorial video that a song dropped into a mix of `clipsBefore` clips
    suggests: "BPM" at exactly 2 clips, "Push" at exactly 4, otherwise "EditBpm" when the song's
    tempo is not a whole number, otherwise "Downbeat" when its grid's first downbeat is not its
    beat 1; empty for none. GUI thread (it reads the song). */
QString tutorialForDrop (std::int64_t clipsBefore, bridge::Handle<SongHandle> song);

/** Suggests the video for `song` dropped into `mix` as it is now (before the song is added).
    The queue ignores a video already seen and moves one already listed to the front. GUI
    thread. */
void suggestTutorialAfterDrop (bridge::TutorialVideoQueue& queue, bridge::Handle<MixHandle> mix, bridge::Handle<SongHandle> song);
} // namespace editor
