/*
 * Turns changes of a clip's settings, audio bounds and grid into updates for the renderer, the
 * players and the user interface. A property's change hook publishes what the renderer reads,
 * calls the player listeners under `playbackLock`, then tells the model listeners and the mix.
 * Trims convert beats to seconds with the local tempo and move the audio bounds before the range
 * on the mix. Gain and waveform queries combine the clip's own settings with the song's loudness
 * and the mix's target.
 */
#include "engine/mix/Clip.h"

#include "engine/audio/WaveformThumbnail.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"

#include <cmath>

namespace kelvo::mix
{
namespace
{
    using FlagScope = juce::ScopedValueSetter<bool>;
} // namespace

// Only range, lane and group are given the undo context; the other settings get none. Listeners
// and change hooks are attached after the parts they watch are built, so construction does not
// trigger them.
Clip::Clip (const juce::ValueTree& node, Mix& owningMix)
    : mix (owningMix),
      state (node),
      undoContext (&owningMix.undoContext),
      uniqueId (owningMix.clipCounter++),
      rangeOnMix (state, ids::rangeOnMix, undoContext, {}, false),
      gain (state, ids::gain, nullptr, 0.0f, false),
      muted (state, ids::muted, nullptr, false, false),
      autoGain (state, ids::autoGain, nullptr, -1, false),
      lane (state, ids::lane, undoContext, 0, false),
      groupId (state, ids::groupId, undoContext, 0, true),
      masterTempoOn (state, ids::masterTempoOn, nullptr, true, false),
      pitchOffset (state, ids::pitchOffset, nullptr, 0.0f, false),
      playAtOriginalSpeed (state, ids::playAtOriginalSpeed, nullptr, false, false),
      stemModeEnabled (state, ids::stemModeEnabled, nullptr, false, false)
{
    if (const auto audioClipNode = state.getChildWithName (audio::Clip::ID); audioClipNode.isValid())
    {
        // No player knows the clip yet: nothing here needs the playback lock.
        source = buildSourceFromState (audioClipNode.getChildWithName (ids::sourceFile));
        sourceForRendering.store (source.get());

        if (source != nullptr)
        {
            stemCaches = buildStemCachesFromSource (*source);
            source->addListener (this);
        }

        // Comes after `source` is set, because a node without a local grid falls back to the
        // current source's grid.
        audioClip = buildAudioClipFromState (audioClipNode, source);
        audioClip->addListener (this);

        // No bounds event arrives for a clip that has just been built, so the beats are computed
        // here. They stay empty when the song has no grid.
        if (source != nullptr && source->beatMap().has_value())
            recomputeAudioClipBoundsInBeats();
    }

    // The change hook is not connected yet, so the initial range has to be published by hand for
    // the renderer.
    publishRangeForRendering();
    connectPropertyReactions();
    state.addListener (this);
}

Clip::~Clip()
{
    // The song is shared with the library and may outlive this clip. The audio clip needs no such
    // call, as it is destroyed with its owner.
    if (source != nullptr)
        source->removeListener (this);

    // Makes weak references to this clip read as null before its members are taken apart.
    masterReference.clear();
    state.removeListener (this);
    stemCaches.clear();
}

void Clip::connectPropertyReactions()
{
    // The range is published first, so a player that reads it during the callback gets the new
    // one. The reset flag is read at that moment, which is how a trim's FlagScope reaches the
    // players.
    rangeOnMix.onChange = [this] {
        publishRangeForRendering();
        callPlayerListeners ([this] (PlayerListener& l) { l.mixClipRangeOnMixChanged (*this, rangeChangeResetsPlayers); });
        notifyClipChanged();
        mix.notifyPlayRangesChanged();
    };

    // Makes no player call: the three settings using it are atomics that the player can read for
    // itself.
    const auto tellListenersAndMix = [this] {
        notifyClipChanged();
        mix.notifyPlayRangesChanged();
    };

    lane.onChange = tellListenersAndMix;
    gain.onChange = tellListenersAndMix;
    autoGain.onChange = tellListenersAndMix;

    masterTempoOn.onChange = [this] {
        callPlayerListeners ([this] (PlayerListener& l) { l.mixClipMasterTempoChanged (*this); });
        notifyClipChanged();
    };

    pitchOffset.onChange = [this] {
        if (audioClip != nullptr)
            audioClip->setPitchOffset (pitchOffset.get());

        notifyClipChanged();
    };

    stemModeEnabled.onChange = [this] {
        callPlayerListeners ([this] (PlayerListener& l) { l.mixClipStemPlaybackChanged (*this); });
        notifyClipChanged();
        mix.notifyClipsAddedOrRemoved();
    };
}

// The mutex is not recursive. The caller must not hold `playbackLock`, and a player listener must
// not call anything that locks it, such as the local grid's copy or edit, or the thread deadlocks.
template <typename Call>
void Clip::callPlayerListeners (Call&& call)
{
    const std::scoped_lock lock (playbackLock);
    playerListeners.call (call);
}

void Clip::notifyClipChanged()
{
    listeners.call ([this] (Listener& l) { l.mixClipChanged (*this); });
}

//==============================================================================
void Clip::publishRangeForRendering() noexcept
{
    renderRange.store (rangeOnMix.get());
}

juce::Range<units::Beats> Clip::getRangeOnMixForRendering() const noexcept
{
    return renderRange.load();
}

//==============================================================================
void Clip::moveRangeOnMix (units::Beats newStart)
{
    // Moving [16, 48] to 20 gives an end of 20 - 16 + 48 = 52. The maximum keeps rounding from
    // putting the end before the start.
    const auto range = rangeOnMix.get();
    const auto newEnd = std::max (newStart - range.getStart() + range.getEnd(), newStart);
    rangeOnMix.setValue ({ newStart, newEnd }, rangeOnMix.effectiveUndoManager());
}

void Clip::changeLane (int newLane)
{
    // Held until setValue returns, so a reader holding the mix's lock does not see the lane change
    // midway.
    const juce::ScopedWriteLock writeLock (mix.lock);
    lane.setValue (newLane, lane.effectiveUndoManager());
}

std::optional<units::Tempo> Clip::localTempo() const
{
    if (audioClip == nullptr || audioClip->getBeatMap() == nullptr)
        return std::nullopt;

    const auto tempo = audioClip->getBeatMap()->tempoIfConstant();

    // Callers divide by the tempo, so an unusable one is reported as none.
    if (! units::isUsableTempo (tempo))
        return std::nullopt;

    return tempo;
}

// The length is measured from the new start to the old end. With [16, 48] at 120 BPM and audio
// bounds of [14, 30] s, a start of 20 leaves 28 beats or 14 s, so the audio now starts at 16 s. A
// start past the end gives an empty range at the new start.
void Clip::changePlayStart (units::Beats newStart)
{
    const auto newEnd = std::max (rangeOnMix.get().getEnd(), newStart);
    // Restores the flag on every way out, so later moves reset the players again.
    const FlagScope keepPlayers (rangeChangeResetsPlayers, false);

    // Without a grid (a song never analysed) or a usable tempo there are no seconds for the
    // new length: the song keeps its bounds and only the range on the mix changes.
    if (const auto tempo = localTempo())
    {
        const auto lengthSecs = 60.0 / tempo->beatsPerMinute() * (newEnd - newStart).count();
        const auto s = audioClip->getBounds().getEnd() - lengthSecs;
        audioClip->changeBounds ({ s, std::max (s + lengthSecs, s) }, false);
    }

    // Written after the audio bounds, so players told of the new range already find the matching
    // seconds.
    rangeOnMix.setValue ({ newStart, newEnd }, rangeOnMix.effectiveUndoManager());
}

// Mirrors changePlayStart with the audio's start fixed. With [16, 48] at 120 BPM and bounds of
// [14, 30] s, an end of 40 leaves 24 beats or 12 s, so the audio ends at 26 s.
void Clip::changePlayEnd (units::Beats newEnd)
{
    const auto newStart = std::min (newEnd, rangeOnMix.get().getStart());
    const auto end = std::max (newEnd, newStart);
    const FlagScope keepPlayers (rangeChangeResetsPlayers, false);

    if (const auto tempo = localTempo())
    {
        const auto lengthSecs = 60.0 / tempo->beatsPerMinute() * (end - newStart).count();
        const auto boundsStart = audioClip->getBounds().getStart();
        audioClip->changeBounds ({ boundsStart, std::max (boundsStart + lengthSecs, boundsStart) }, false);
    }

    rangeOnMix.setValue ({ newStart, end }, rangeOnMix.effectiveUndoManager());
}

juce::String Clip::info() const
{
    const auto range = rangeOnMix.get();
    return "Clip lane: " + juce::String (lane.get()) + ", [" + juce::String (range.getStart().count()) + ", "
           + juce::String (range.getEnd().count()) + "]";
}

//==============================================================================
bool Clip::isAutoGainEffective() const noexcept
{
    // Loaded once, so the null check and the reading concern the same song.
    const auto* song = sourceForRendering.load();

    if (song == nullptr)
        return false;

    const auto loudness = song->loudness();

    // A silent song measures at the loudness floor: matching it would add some 290 dB.
    if (! loudness.has_value() || loudness->maxSLUFS <= -300.0f)
        return false;

    // 1 forces matching, a negative mode (the default is -1) lets the song decide, and 0 turns it
    // off. By itself a song with a peak of -3 dB and a loudness of -14 qualifies; one with a peak
    // of -0.5 dB does not.
    const auto mode = autoGain.get();

    if (mode == 1)
        return true;

    if (mode < 0)
        return loudness->maxPeakdB < -1.0f && loudness->maxSLUFS > -40.0f;

    return false;
}

float Clip::totalGaindB() const noexcept
{
    const auto clipGain = gain.get();

    // Matching needs both the mix's switch and the clip's own decision.
    if (! mix.autoGain.get() || ! isAutoGainEffective())
        return clipGain;

    // Example: a target of -9, a song at -14 and a clip gain of 2 dB give -9 + 14 + 2 = 7 dB. The
    // song is loaded and checked again here, with the plain clip gain as the fallback.
    if (const auto* song = sourceForRendering.load())
        if (const auto loudness = song->loudness())
            return mix.targetLufs.get() - loudness->maxSLUFS + clipGain;

    return clipGain;
}

float Clip::displayGainFactor() const noexcept
{
    // Linear in decibels, not in amplitude: +6 dB gives 1.1.
    return (totalGaindB() + 60.0f) / 60.0f;
}

float Clip::audioThumbnailPeakAmplitude (juce::Range<double> range, bool applyGain, bool wholeSong) const
{
    if (audioClip == nullptr || audioClip->getFileCache() == nullptr)
        return 0.0f;

    auto* thumbnail = audioClip->getFileCache()->getThumbnail();

    if (thumbnail == nullptr)
        return 0.0f;

    auto start = range.getStart();
    auto end = range.getEnd();

    // With bounds of [14, 30], a range of [10, 20] becomes [14, 20]. One of [32, 40] collapses to
    // [32, 32], and an empty range has a peak of 0.
    if (! wholeSong)
    {
        const auto bounds = audioClip->getBounds();
        start = std::max (start, bounds.getStart());
        end = std::max (std::min (end, bounds.getEnd()), start);
    }

    auto peak = 0.0f;

    if (start != end)
    {
        auto minimum = 0.0f;
        auto maximum = 0.0f;
        thumbnail->getApproximateMinMax (start, end, 0, minimum, maximum);
        // The wave may swing further down than up: a minimum of -0.8 and a maximum of 0.5 give
        // 0.8.
        peak = std::max (maximum, std::abs (minimum));
    }

    return applyGain ? peak * displayGainFactor() : peak;
}

//==============================================================================
void Clip::recomputeAudioClipBoundsInBeats()
{
    const auto* grid = audioClip != nullptr ? audioClip->getBeatMap() : nullptr;

    if (grid == nullptr)
    {
        audioClipBoundsInBeats = {};
        return;
    }

    // On a steady 120 BPM grid with beat 0 at 0 s, bounds of [14, 30] s become beats [28, 60].
    const auto bounds = audioClip->getBounds();
    const auto start = grid->beatAt (units::Seconds { bounds.getStart() });
    audioClipBoundsInBeats = { start, std::max (grid->beatAt (units::Seconds { bounds.getEnd() }), start) };
}

// The copy is made under the lock and belongs to the caller. Empty without an audio clip, without
// a grid, or when the grid is not a musical::BeatMap.
std::optional<musical::BeatMap> Clip::LocalBeatMap::beatMapCopy() const
{
    const std::scoped_lock lock (clip.playbackLock);
    const auto* grid = clip.audioClip != nullptr ? dynamic_cast<const musical::BeatMap*> (clip.audioClip->getBeatMap()) : nullptr;
    return grid != nullptr ? std::optional<musical::BeatMap> (*grid) : std::nullopt;
}

bool Clip::LocalBeatMap::editBeatMap (const std::function<void (musical::BeatMap&)>& edit)
{
    const std::scoped_lock lock (clip.playbackLock);
    const auto* grid = clip.audioClip != nullptr ? dynamic_cast<const musical::BeatMap*> (clip.audioClip->getBeatMap()) : nullptr;

    if (grid == nullptr)
        return false;

    // `edit` runs on a copy with `playbackLock` held, so it must not call back into anything that
    // takes the lock. If it throws, the old grid stays in place.
    auto edited = std::make_unique<musical::BeatMap> (*grid);
    edit (*edited);
    clip.audioClip->setBeatMap (std::move (edited));
    return true;
}

bool Clip::LocalBeatMap::assign (const musical::BeatMap& grid)
{
    const std::scoped_lock lock (clip.playbackLock);

    if (clip.audioClip == nullptr)
        return false;

    clip.audioClip->setBeatMap (std::make_unique<musical::BeatMap> (grid));
    return true;
}

// Runs for the bounds change inside a trim too, so model listeners can be told twice per trim:
// here, and again when the range is written.
void Clip::audioClipBoundsChanged (audio::Clip&)
{
    if (! keepBoundsInBeats && source != nullptr && source->beatMap().has_value())
        recomputeAudioClipBoundsInBeats();

    notifyClipChanged();
    mix.notifyPlayRangesChanged();
}
} // namespace kelvo::mix
