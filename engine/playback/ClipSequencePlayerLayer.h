#pragma once

#include "engine/playback/ClipSequencePlayer.h"

namespace kelvo::mix
{
/** One clip player (plus four stem players when the clip plays its stems) rendering one
    clip into its own buffer: 5 groups of the channel count, group 0 the clip and groups 1
    to 4 the stems.

    A layer is free, loaded, active, or travelling in one of the two queues; its clip's
    callbacks reach it on the message thread with the clip's `playbackLock` held, which the
    renderer holds too while it renders the layer. */
class ClipSequencePlayer::Layer : private Clip::PlayerListener
{
public:
    Layer (size_t layerIndex, const playhead::Interval<units::Beats>* syncSource, bool offline);
    ~Layer() override;

    Layer (const Layer&) = delete;
    Layer& operator= (const Layer&) = delete;

    /** Sizes the buffer and re-prepares the players. Caller holds the clip's lock when the
        layer has a clip. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Takes `clipToLoad` (its audio clip, stem players, stem mode) and joins its player
        listeners, holding its `playbackLock`. Never on the device render thread. */
    void load (Clip& clipToLoad);

    /** Leaves the clip, drops the bus, releases the audio and the stem players, holding the
        clip's `playbackLock`. Nothing without a clip. Never on the device render thread. */
    void unload();

    /** The clip's range on the mix becomes the play and stop cues of every player; with
        `resync` the players restart their transports and realign their phase. Caller holds
        the clip's lock. */
    void updatePlayAndStopCues (bool resync);

    /** Whether the players stretch with the stretcher's short window, from their next
        stretcher on (a device's layers do; see `configure`). Caller holds the clip's lock. */
    void setShortStretchWindow (bool shortWindow);

    /** Every player follows this tempo. Caller holds the clip's lock. */
    void setSyncTempo (units::Tempo tempo);

    /** Removes every player's cues, so that it renders nothing. Caller holds the lock. */
    void removeCues();

    /** Players in render order: the clip player, then the stem players. */
    template <typename Function>
    void forEachPlayer (Function&& function)
    {
        function (clipPlayer);
        for (auto& stemPlayer : stemPlayers)
            function (*stemPlayer);
    }

    const size_t index;

    /** The effect bus this layer feeds, or null for its lane. Render thread (or the threads
        that exclude it). */
    EffectBlockBusProcessor* bus = nullptr;

    /** The loaded clip, or null. Written by whoever loads or unloads the layer. */
    Clip* getClip() const noexcept { return clip; }

    juce::AudioBuffer<float> buffer;
    audio::ClipPlayer clipPlayer;
    std::vector<std::unique_ptr<audio::ClipPlayer>> stemPlayers;
    std::atomic<bool> stemMode { false };

    /** Per-block notes of the renderer (render thread only): the layer's stop cue lies
        within the block; the layer must not be heard this block. */
    bool stopCueReached = false;
    bool sitsOut = false;

private:
    void mixClipRangeOnMixChanged (const Clip& changed, bool resetPlayers) override;
    void mixClipMasterTempoChanged (const Clip& changed) override;
    void mixClipAudioClipChanged (const Clip& changed) override;
    void mixClipStemPlaybackChanged (const Clip& changed) override;

    void configure (audio::ClipPlayer& player) const;
    void setCues (audio::ClipPlayer& player, BeatRange range, bool resync) const;
    void rebuildStemPlayers();
    static bool stemsPlayable (const Clip& clip);

    Clip* clip = nullptr;
    const playhead::Interval<units::Beats>* const syncSource;
    const bool offline;
    bool shortStretchWindow;
};
} // namespace kelvo::mix
