/*
 * Runs the stem actions on one clip by combining engine calls on the clip with calls on the song
 * it plays. Separation and stem files belong to the song, while stem mode belongs to the clip, so
 * an action often has to change both. Splitting and switching stem mode on both end by adding stem
 * effects to the lane's transitions, which is the part that begins an undo step. Copying a stem
 * works on a separate clip and leaves the mix alone.
 */
#include "ui/editing/StemActions.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/bridge/SongStems.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/ItemRemoval.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/TransactionScope.h"

#include <QStringList>

namespace editing
{
namespace
{
    bridge::Handle<SongHandle> songOf (bridge::Handle<MixClipHandle> clip)
    {
        return bridge::Handle<SongHandle> (MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip).song);
    }

    // Leaves stem mode untouched, because the callers differ: deletion turns it off afterwards, a
    // new analysis keeps it.
    void removeStems (bridge::Handle<MixClipHandle> clip)
    {
        bridge::deleteStemFilesOf (songOf (clip));
    }
} // namespace

std::vector<bridge::Handle<SongHandle>> stemSongsOf (bridge::Handle<MixClipHandle> clip)
{
    return bridge::stemSongsOf (songOf (clip));
}

void splitStems (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip)
{
    MIXWELL_ENGINE (songInfo_analyseStems) (songOf (clip));
    MIXWELL_ENGINE (mixClip_enableStemMode) (clip, true);
    addStemEffectsForClip (mix, clip);
}

void abortSplitting (bridge::Handle<MixClipHandle> clip)
{
    MIXWELL_ENGINE (musicLibrary_abortAnalysisOf) (MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip));
    MIXWELL_ENGINE (mixClip_enableStemMode) (clip, false);
}

void disableStemPlayback (bridge::Handle<MixClipHandle> clip)
{
    MIXWELL_ENGINE (mixClip_enableStemMode) (clip, false);
}

void deleteStemFiles (bridge::Handle<MixClipHandle> clip)
{
    removeStems (clip);
    MIXWELL_ENGINE (mixClip_enableStemMode) (clip, false);
}

void reanalyseStems (bridge::Handle<MixClipHandle> clip)
{
    removeStems (clip);
    MIXWELL_ENGINE (songInfo_analyseStems) (songOf (clip));
}

QString relocationFailureText (bridge::Handle<MixClipHandle> clip)
{
    return bridge::stemsRelocationFailureText (songOf (clip));
}

// An empty result covers both no folder chosen and success, so a caller needs to show something
// only when there is text.
std::optional<QString> relocateStemsFolder (bridge::Handle<MixClipHandle> clip, const std::optional<QString>& folder)
{
    if (! folder)
        return std::nullopt;
    if (bridge::relocateStemsFolder (songOf (clip), folder))
        return std::nullopt;
    return relocationFailureText (clip);
}

void toggleStemMode (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip)
{
    const bool on = ! MIXWELL_ENGINE (mixClip_stemModeEnabled) (clip);
    MIXWELL_ENGINE (mixClip_enableStemMode) (clip, on);
    if (! on)
        return;
    const auto song = songOf (clip);
    // A separation starts only if all three checks fail. The effects below are added either way,
    // so a song that already has stems gets them too.
    if (! MIXWELL_ENGINE (mixClip_areStemsAvailable) (clip) && ! MIXWELL_ENGINE (songInfo_isAnalysingStems) (song)
        && ! MIXWELL_ENGINE (mixClip_hasMissingStems) (clip))
        MIXWELL_ENGINE (songInfo_analyseStems) (song);
    addStemEffectsForClip (mix, clip);
}

void addStemEffectsForClip (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip)
{
    beginEditTransaction (mix, QString::fromUtf8 (addedStemEffectName));
    const auto lane = MIXWELL_ENGINE (mixClip_laneIndex) (clip);
    const auto range = MIXWELL_ENGINE (mixClip_rangeOnMixInBeats) (clip);
    const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
    for (std::int64_t i = 0; i < count; ++i)
    {
        const auto transition = MIXWELL_ENGINE (mix_effectBlock) (mix, i);
        if (MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition) != lane)
            continue;
        const auto span = MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition);
        // Both comparisons are strict, so touching ends do not count. For a clip from 64 to 128, a
        // transition from 120 to 136 overlaps and one from 128 to 144 does not.
        if (! (span.start < range.end && range.start < span.end))
            continue;
        // This check makes the method repeatable: a second run over the same clip adds no second
        // effect.
        if (! MIXWELL_ENGINE (mixClipTransition_stemEffect) (transition).isNull())
            continue;
        bridge::addStemEffectToTransition (transition, bridge::transitionEffectFromUniqueId (QStringLiteral ("stems"), transition));
    }
}

void copyStemOfClip (bridge::Handle<MixHandle> mix, MixClipboard& clipboard, bridge::Handle<MixClipHandle> clip, int stemIndex)
{
    if (! bridge::stemKindFromValue (stemIndex))
        return;
    // The stem is looked up before a copy is made, so a song without it costs no copy.
    const auto stemSong = MIXWELL_ENGINE (songInfo_stem) (songOf (clip), static_cast<std::uint8_t> (stemIndex));
    if (stemSong.song == nullptr)
        return;
    auto copy = bridge::clipFromStateXml (stateXmlOf (EditItem::ofClip (clip)), mix);
    if (! copy)
        return;
    MIXWELL_ENGINE (mixClip_enableStemMode) (copy.handle(), false);
    MIXWELL_ENGINE (mix_replaceSongInClip) (mix, copy.handle(), stemSong);
    clipboard.copyClip (copy.handle());
}
} // namespace editing
