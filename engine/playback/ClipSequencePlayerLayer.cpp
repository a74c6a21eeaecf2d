// The clip sequence player's layers: one clip (or its four stems) each, loaded by the loader
// and rendered by the render thread.

#include "engine/playback/ClipSequencePlayerLayer.h"

#include <algorithm>

namespace kelvo::mix
{
using units::Beats;

// The clip player lives as long as the layer and is configured once, here. Stem players come and
// go with the clip and go through the same configure call in rebuildStemPlayers.
ClipSequencePlayer::Layer::Layer (size_t layerIndex, const playhead::Interval<Beats>* layerSyncSource, bool isOffline)
    : index (layerIndex), syncSource (layerSyncSource), offline (isOffline), shortStretchWindow (! isOffline)
{
    configure (clipPlayer);
    clipPlayer.setSyncSource (syncSource);
}

ClipSequencePlayer::Layer::~Layer()
{
    // The clip's listener list refers to this layer, so a layer destroyed while loaded has to
    // leave it first.
    if (clip != nullptr)
        clip->removePlayerListener (this);
}

void ClipSequencePlayer::Layer::configure (audio::ClipPlayer& player) const
{
    player.fadeEdges = true;
    player.reportPlayhead = true;
    player.resampleToTempo = true;
    player.preloadWholeFile = true;
    // An export must never read silence where the file is still being decoded.
    player.waitForDecodedData = offline;
    // The device's render thread never primes a stretcher; an export primes in the block.
    player.primeStretcherOffThread = ! offline;
    // Only a device's players must take a pitch edit smoothly at any moment.
    player.pitchFixedWhileRendering = offline;
    // Read from the member, not derived from `offline`, so that stem players built after
    // setShortStretchWindow get the current choice.
    player.shortStretchWindow = shortStretchWindow;
}

void ClipSequencePlayer::Layer::setShortStretchWindow (bool shortWindow)
{
    shortStretchWindow = shortWindow;
    forEachPlayer ([shortWindow] (audio::ClipPlayer& player) { player.shortStretchWindow = shortWindow; });
}

void ClipSequencePlayer::Layer::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A stereo spec gives 10 channels: 0 and 1 for the clip, 2 to 9 for the four stems.
    const auto channels = static_cast<int> (5 * spec.numChannels);
    const auto samples = static_cast<int> (spec.maximumBlockSize);

    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
        buffer.setSize (channels, samples);

    forEachPlayer ([&spec] (audio::ClipPlayer& player) {
        player.spec = spec;
        player.buildInterpolatorsIfNecessary();
        player.buildStretcherIfNecessary();
        player.updateInternalBufferSizes();
    });
}

// Exactly four caches and four stem files are required, matching the buffer's four stem groups. If
// anything is missing, rebuildStemPlayers leaves the layer without stem players and with stem mode
// off.
bool ClipSequencePlayer::Layer::stemsPlayable (const Clip& clipToCheck)
{
    if (! clipToCheck.stemModeEnabled.get() || clipToCheck.getStemCaches().size() != 4)
        return false;

    const auto* song = clipToCheck.getSourceForRendering();

    if (song == nullptr || ! song->existsOnDisk())
        return false;

    const auto stems = song->stems();

    return stems.size() == 4
           && std::all_of (stems.begin(), stems.end(), [] (const auto& stem) { return stem != nullptr && stem->existsOnDisk(); });
}

void ClipSequencePlayer::Layer::setCues (audio::ClipPlayer& player, BeatRange range, bool resync) const
{
    player.playCue = range.getStart();
    player.stopCue = range.getEnd();
    // The lead-in is a time, so its length in beats depends on the tempo: 0.05 seconds at 120 BPM
    // would be 0.1 beats. A range starting at beat 32 then keeps 32 as the player's cue, while the
    // transport's play cue lies at 31.9. Without a tempo or edge fades both cues coincide.
    player.fadeInLength = player.fadeEdges && player.syncTempo
                              ? secondsToBeats (leadInSeconds, player.syncTempo->beatsPerMinute())
                              : Beats {};

    if (auto* transport = player.getTransport())
    {
        // Cleared first, so that moving the range past its old cues keeps both.
        transport->clearPlayCue();
        transport->clearStopCue();
        transport->setPlayCue (range.getStart() - player.fadeInLength);
        transport->setStopCue (range.getEnd());
        transport->resyncOnce = true;
    }

    // Without `resync` the flags are left as they are, not cleared, so a request still pending
    // from an earlier call survives.
    if (resync)
    {
        player.needsTransportRestart = true;
        player.needsPhaseSync = true;
    }
}

void ClipSequencePlayer::Layer::updatePlayAndStopCues (bool resync)
{
    if (clip == nullptr)
        return;

    const auto range = clip->getRangeOnMixForRendering();
    forEachPlayer ([&] (audio::ClipPlayer& player) { setCues (player, range, resync); });
}

void ClipSequencePlayer::Layer::setSyncTempo (units::Tempo tempo)
{
    // Stem players built later copy the tempo from the clip player. The fade-in length is not
    // recomputed here; that happens in setCues.
    forEachPlayer ([tempo] (audio::ClipPlayer& player) { player.syncTempo = tempo; });
}

void ClipSequencePlayer::Layer::removeCues()
{
    forEachPlayer ([] (audio::ClipPlayer& player) {
        player.playCue.reset();
        player.stopCue.reset();

        if (auto* transport = player.getTransport())
        {
            transport->clearPlayCue();
            transport->clearStopCue();
        }
    });
}

// The new set is built aside and swapped in whole; the old players are destroyed on return. With
// no clip or unplayable stems the new set is empty, which also switches stem mode off. The caller
// holds the clip's lock.
void ClipSequencePlayer::Layer::rebuildStemPlayers()
{
    std::vector<std::unique_ptr<audio::ClipPlayer>> fresh;

    if (clip != nullptr && stemsPlayable (*clip))
    {
        const auto range = clip->getRangeOnMixForRendering();
        auto* audioClip = clip->getAudioClip();

        for (const auto& stemCache : clip->getStemCaches())
        {
            auto player = std::make_unique<audio::ClipPlayer>();
            configure (*player);
            player->spec = clipPlayer.spec;
            // Needed before setCues, which derives the fade-in length from the tempo.
            player->syncTempo = clipPlayer.syncTempo;
            player->timeStretch = clip->masterTempoOn.get();
            player->setSyncSource (syncSource);
            player->assignClip (audioClip, stemCache);
            setCues (*player, range, true);
            player->needsReposition = true;
            fresh.push_back (std::move (player));
        }
    }

    stemPlayers.swap (fresh);
    stemMode = ! stemPlayers.empty();
}

void ClipSequencePlayer::Layer::load (Clip& clipToLoad)
{
    noteLoadOrUnload();

    // The old clip's lock is taken and released inside unload, before the new clip's is taken, so
    // the two are never held together here. Loading the same clip again skips this and keeps the
    // bus.
    if (clip != nullptr && clip != &clipToLoad)
        unload();

    const std::scoped_lock lock (clipToLoad.playbackLock);
    clip = &clipToLoad;

    // The stretcher is built once, by the assignment, with the clip's setting already in place.
    clipPlayer.timeStretch = clipToLoad.masterTempoOn.get();
    clipPlayer.assignClip (clipToLoad.getAudioClip());

    // This sets cues on the stem players only; the clip player gets its own through
    // updatePlayAndStopCues.
    rebuildStemPlayers();
    clipToLoad.addPlayerListener (this);
}

void ClipSequencePlayer::Layer::unload()
{
    if (clip == nullptr)
        return;

    noteLoadOrUnload();

    // The lock belongs to the clip, not the layer, so it stays held after `clip` becomes null
    // below. The clip must outlive this call.
    const std::scoped_lock lock (clip->playbackLock);

    clip->removePlayerListener (this);
    bus = nullptr;
    clip = nullptr;

    removeCues();
    clipPlayer.assignClip (nullptr);
    stemMode = false;
    stemPlayers.clear();
}

void ClipSequencePlayer::Layer::mixClipRangeOnMixChanged (const Clip&, bool resetPlayers)
{
    updatePlayAndStopCues (resetPlayers);
}

void ClipSequencePlayer::Layer::mixClipMasterTempoChanged (const Clip& changed)
{
    // The players and their cues are kept; the clip player and the stems all take the new setting
    // in one pass, so they stay alike.
    const auto stretch = changed.masterTempoOn.get();

    forEachPlayer ([stretch] (audio::ClipPlayer& player) {
        player.timeStretch = stretch;
        player.buildStretcherIfNecessary();
        player.updateInternalBufferSizes();
        player.needsReposition = true;

        if (player.getTransport() != nullptr)
            player.needsPhaseSync = true;
    });
}

void ClipSequencePlayer::Layer::mixClipAudioClipChanged (const Clip& changed)
{
    clipPlayer.assignClip (changed.getAudioClip());

    if (auto* transport = clipPlayer.getTransport())
        transport->resyncOnce = true;

    // The existing stem players were assigned the previous audio clip, so they are replaced, with
    // cues set anew.
    rebuildStemPlayers();
}

void ClipSequencePlayer::Layer::mixClipStemPlaybackChanged (const Clip&)
{
    rebuildStemPlayers();
}
} // namespace kelvo::mix
