#pragma once

#include "ui/bridge/Handle.h"

#include <QString>

#include <optional>
#include <vector>

namespace editing
{
class MixClipboard;

// The stem actions of one clip of the mix, as its stems bar runs them: splitting its song into
// stems, aborting or repeating that, deleting or relocating the stem files, switching stem
// playback, and copying one stem as a clip. GUI thread, like every edit of the mix.

/** The clip's song's stems, by stem type (bass, drums, vocals, other), that the song has. */
std::vector<bridge::Handle<SongHandle>> stemSongsOf (bridge::Handle<MixClipHandle> clip);

/** Starts the song's stem separation, turns stem mode on and gives the lane's transitions
    over the clip a stem effect. */
void splitStems (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip);
/** Aborts the song's analysis and turns stem mode off. */
void abortSplitting (bridge::Handle<MixClipHandle> clip);
void disableStemPlayback (bridge::Handle<MixClipHandle> clip);
/** Removes the song's stems from the library (one call) and clears the stems-available state
    of each and of the song; stem mode goes off. */
void deleteStemFiles (bridge::Handle<MixClipHandle> clip);
/** The removal of `deleteStemFiles`, then a new separation; stem mode is left as it is. */
void reanalyseStems (bridge::Handle<MixClipHandle> clip);
/** Points the song's stems at `folder` (nothing for no choice). A folder that does not exist or
    a relocation that failed gives the message to show; success gives none. */
std::optional<QString> relocateStemsFolder (bridge::Handle<MixClipHandle> clip, const std::optional<QString>& folder);
/** The message of a failed relocation, naming the stems' file names. */
QString relocationFailureText (bridge::Handle<MixClipHandle> clip);
/** Flips stem mode. Turned on: a separation starts unless the song has stems, is being split
    or misses some, and the lane's transitions over the clip get a stem effect. */
void toggleStemMode (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip);
/** In one undo step, "Added stem effect": every transition of the clip's lane that overlaps the
    clip and has no stem effect gets one. */
void addStemEffectsForClip (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip);
/** Puts the whole clip, playing its song's stem `stemIndex` with stem mode off, on the
    clipboard; a song without that stem leaves the clipboard as it was. The copy is owned until
    the clipboard has read it. The mix does not change. */
void copyStemOfClip (bridge::Handle<MixHandle> mix, MixClipboard& clipboard, bridge::Handle<MixClipHandle> clip, int stemIndex);

inline constexpr const char* addedStemEffectName = "Added stem effect";
} // namespace editing
