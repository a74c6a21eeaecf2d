/*
 * Implements the C functions that read, edit and draw one clip of a mix by casting the opaque
 * handle back to its object and forwarding the call. A clip has a range on the mix in beats and,
 * when its audio is there, an audio::Clip with bounds in seconds; the beat map joins the two, so
 * conversions check for both first. The waveform queries share secondsOfBeats and read thumbnails
 * that mixClip_startLoadingAudioThumbnail sets going. Text results are malloc'd copies for the
 * caller to release, and a clip made by mixClip_fromStateXml is given back through mixClip_free.
 */
#include "engine/capi/CallerOwnedObjects.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_mix_clip.h"

#include "engine/audio/FileCachePool.h"
#include "engine/audio/WaveformThumbnail.h"
#include "engine/library/Key.h"
#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using namespace kelvo;

// The handle is the object's address under another type and is dereferenced without a check, so a
// clip handle must be non-null and point to a live mix::Clip.
mix::Clip& clipOf (MixClipHandle handle) { return *reinterpret_cast<mix::Clip*> (handle); }
// mixClip_audioClip can hand out null, so a caller has to test its result before passing it to an
// audioClip_ function, which dereferences it here.
audio::Clip& audioClipOf (AudioClipHandle handle) { return *reinterpret_cast<audio::Clip*> (handle); }

TimeRange timeRangeOf (juce::Range<double> range) { return { range.getStart(), range.getEnd() }; }
TimeRange timeRangeOf (juce::Range<units::Beats> range) { return { range.getStart().count(), range.getEnd().count() }; }

// Looked up anew for each edit from the clip's undo context, so the setters below keep no undo
// manager of their own.
juce::UndoManager* undoManagerOf (const mix::Clip& clip) { return core::effectiveUndoManager (clip.getUndoContext()); }

/** The tempo the clip's beats convert at; empty when the local grid has no usable one, so no
    length is ever divided by zero or scaled to zero by it. */
std::optional<double> sourceBpm (const mix::Clip& clip)
{
    const auto tempo = clip.localTempo();
    return tempo ? std::optional<double> (tempo->beatsPerMinute()) : std::nullopt;
}

// The remainder of a negative number is negative in C++, hence the second step: -1 gives -1, then
// 11, while 14 gives 2 and stays 2.
int wrappedPitchClass (int value) { return ((value % 12) + 12) % 12; }

/** The letter name of a pitch class, black keys as flats ("Db"). */
std::string pitchClassName (int pitchClass)
{
    // Indexed by semitones above C. The X entries mark black keys and are not returned: a black
    // key takes the letter one place higher and adds "b", so 10 reads "B" at index 11 and gives
    // "Bb". The argument must already lie in 0 to 11.
    static constexpr const char* letters = "CXDXEFXGXAXB";
    const auto isBlackKey = pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
    return isBlackKey ? std::string (1, letters[pitchClass + 1]) + "b" : std::string (1, letters[pitchClass]);
}

// Decides what one frame of the caller's float buffer holds: a minimum and maximum for plain, low,
// mid and high levels for multiband, and four minimum and maximum pairs, one per stem, for stems.
enum class FrameLayout
{
    plain,
    multiband,
    stems
};

constexpr int floatsPerFrame (FrameLayout layout)
{
    // Both the clearing of the buffer and the step from frame to frame use this size, so it must
    // match what fillPeakFrames writes for the layout: 100 stem frames need room for 800 floats.
    return layout == FrameLayout::plain ? 2 : layout == FrameLayout::multiband ? 3 : 8;
}

/** Seconds of the source file covered by a beat range, the range counted from the clip's
    bound start unless unbounded, and clamped to the bounds unless unbounded. */
juce::Range<double> secondsOfBeats (const mix::Clip& clip, const audio::Clip& audioClip, double b0, double b1, bool unbounded)
{
    // Dereferenced without a check: callers return early when the audio clip has no beat map.
    const auto& grid = *audioClip.getBeatMap();

    if (! unbounded)
    {
        // Beats 0 to 4 of a clip whose bounds start at beat 16 become beats 16 to 20 of the
        // source. The end is held at or after the start, so a reversed range turns empty.
        const auto boundsStart = clip.getAudioClipBoundsInBeats().getStart().count();
        b0 += boundsStart;
        b1 = std::max (b1 + boundsStart, b0);
    }

    // Both ends go through the grid separately, because the tempo may change between them and a
    // length in beats has no fixed length in seconds.
    auto s0 = grid.secAt (units::Beats { b0 }).count();
    auto s1 = std::max (grid.secAt (units::Beats { b1 }).count(), s0);

    if (! unbounded)
    {
        const auto bounds = audioClip.getBounds();
        // With bounds of 8 to 9 seconds, a range of 8 to 10 is cut to 8 to 9. A range wholly
        // outside the bounds collapses to an empty one, as the end is never let below the start;
        // callers take that as nothing to draw.
        s0 = std::max (s0, bounds.getStart());
        s1 = std::max (std::min (bounds.getEnd(), s1), s0);
    }

    return juce::Range<double> (s0, s1);
}

bool stemsAreAvailable (const mix::Clip& clip)
{
    const auto& song = clip.getSource();
    // Stems count only while the song file itself is on disk too, so a lost song turns stem
    // playback off even if its stems are still there.
    return song != nullptr && song->existsOnDisk() && song->stemsAvailable();
}

bool isFullyLoaded (const std::shared_ptr<audio::FileCache>& cache)
{
    // A missing cache or thumbnail counts as not loaded, which lets the callers pass cache
    // pointers without testing them.
    return cache != nullptr && cache->getThumbnail() != nullptr && cache->getThumbnail()->isFullyLoaded();
}

bool stemsHaveThumbnails (const mix::Clip& clip)
{
    const auto& stems = clip.getStemCaches();
    // The size test must come first, since begin() + 4 would run past the end of a shorter list. A
    // true result is what allows the stem loop in fillPeakFrames to dereference all four
    // thumbnails.
    return stems.size() >= 4
        && std::all_of (stems.begin(), stems.begin() + 4, [] (const auto& stem) { return stem != nullptr && stem->getThumbnail() != nullptr; });
}

int32_t fillPeakFrames (MixClipHandle handle, FrameLayout layout, double startBeat, double beatsPerFrame, int32_t frameCount,
                        bool applyGain, bool unbounded, float* out)
{
    // These arguments are refused before the buffer is touched. The finite test is needed besides
    // the comparison, because NaN <= 0 is false and would pass.
    if (! std::isfinite (beatsPerFrame) || beatsPerFrame <= 0.0 || frameCount < 1 || out == nullptr)
        return 0;

    // Cleared before the remaining checks, so a clip without audio, grid or thumbnail returns 0
    // but still leaves silence in the buffer, and skipped frames need no writing later.
    std::fill_n (out, static_cast<size_t> (frameCount) * floatsPerFrame (layout), 0.0f);

    const auto& clip = clipOf (handle);
    const auto* audioClip = clip.getAudioClip();

    if (audioClip == nullptr || audioClip->getBeatMap() == nullptr)
        return 0;

    const audio::WaveformThumbnail* thumbnail = nullptr;

    if (layout == FrameLayout::stems)
    {
        // All four stems or nothing: one missing thumbnail gives 0 frames. The thumbnail variable
        // stays null in this layout, and the stem case below does not use it.
        if (! stemsHaveThumbnails (clip))
            return 0;
    }
    else
    {
        // The thumbnail is assigned inside the condition, after the cache has been found non-null;
        // the plain and multiband cases rely on it.
        if (audioClip->getFileCache() == nullptr || (thumbnail = audioClip->getFileCache()->getThumbnail()) == nullptr)
            return 0;
    }

    const auto factor = applyGain ? clip.displayGainFactor() : 1.0f;

    for (int32_t i = 0; i < frameCount; ++i)
    {
        // Computed from the index rather than by adding up, so rounding errors do not build up
        // along a long row. From beat 8 with 0.25 beats per frame, frame 3 covers 8.75 to 9.
        const auto b0 = i * beatsPerFrame + startBeat;
        const auto b1 = std::max (b0 + beatsPerFrame, b0);
        const auto secs = secondsOfBeats (clip, *audioClip, b0, b1, unbounded);

        // Such a frame lies outside the clip's bounds or has no length; it keeps its zeros and
        // still counts in the returned number.
        if (secs.isEmpty())
            continue;

        auto* frame = out + static_cast<size_t> (i) * floatsPerFrame (layout);

        switch (layout)
        {
            case FrameLayout::plain:
            {
                float minimum = 0.0f, maximum = 0.0f;
                thumbnail->getApproximateMinMax (secs.getStart(), secs.getEnd(), 0, minimum, maximum);
                frame[0] = minimum * factor;
                frame[1] = maximum * factor;
                break;
            }
            case FrameLayout::multiband:
            {
                float low = 0.0f, mid = 0.0f, high = 0.0f;
                thumbnail->aggregateMultibandTimeRange (secs.getStart(), secs.getEnd(), 0,
                                                        std::numeric_limits<juce::int64>::max(), low, mid, high);
                frame[0] = low * factor;
                frame[1] = mid * factor;
                frame[2] = high * factor;
                break;
            }
            case FrameLayout::stems:
                for (size_t k = 0; k < 4; ++k)
                {
                    float minimum = 0.0f, maximum = 0.0f;
                    clip.getStemCaches()[k]->getThumbnail()->getApproximateMinMax (secs.getStart(), secs.getEnd(), 0,
                                                                                    minimum, maximum);
                    // Stem k takes floats 2k and 2k + 1, so stem 3 fills floats 6 and 7 of the
                    // frame.
                    frame[2 * k] = minimum * factor;
                    frame[2 * k + 1] = maximum * factor;
                }
                break;
        }
    }

    return frameCount;
}
} // namespace

//==============================================================================
MixClipHandle mixClip_buildNull()
{
    return nullptr;
}

AudioClipHandle mixClip_audioClip (MixClipHandle clip)
{
    // Null for a clip that has no audio clip.
    return reinterpret_cast<AudioClipHandle> (clipOf (clip).getAudioClip());
}

MixHandle mixClip_parentMix (MixClipHandle clip)
{
    // The address of a reference, so unlike the audio clip's handle this one needs no null test.
    return reinterpret_cast<MixHandle> (&clipOf (clip).getMix());
}

int32_t mixClip_uniqueId (MixClipHandle clip) { return clipOf (clip).getUniqueId(); }
int64_t mixClip_laneIndex (MixClipHandle clip) { return clipOf (clip).lane.get(); }
int64_t mixClip_groupId (MixClipHandle clip) { return clipOf (clip).groupId.get(); }
float mixClip_gaindB (MixClipHandle clip) { return clipOf (clip).gain.get(); }
float mixClip_pitchOffset (MixClipHandle clip) { return clipOf (clip).pitchOffset.get(); }
bool mixClip_deactivated (MixClipHandle clip) { return clipOf (clip).muted.get(); }
bool mixClip_masterTempoEnabled (MixClipHandle clip) { return clipOf (clip).masterTempoOn.get(); }
bool mixClip_playAtOriginalSpeedEnabled (MixClipHandle clip) { return clipOf (clip).playAtOriginalSpeed.get(); }
bool mixClip_stemModeEnabled (MixClipHandle clip) { return clipOf (clip).stemModeEnabled.get(); }
// Asks the clip whether automatic gain is in effect instead of reading the autoGain property that
// mixClip_setAutoGainEnabled writes.
bool mixClip_autoGainEnabled (MixClipHandle clip) { return clipOf (clip).isAutoGainEffective(); }
// The same multiplier that the waveform functions use when applyGain is set, whereas
// mixClip_gaindB returns the stored gain property.
float mixClip_totalGain (MixClipHandle clip) { return clipOf (clip).displayGainFactor(); }
TimeRange mixClip_rangeOnMixInBeats (MixClipHandle clip) { return timeRangeOf (clipOf (clip).rangeOnMix.get()); }
// Beats on the source's grid, as secondsOfBeats converts them, not places on the mix; those come
// from mixClip_rangeOnMixInBeats.
TimeRange mixClip_boundsInBeats (MixClipHandle clip) { return timeRangeOf (clipOf (clip).getAudioClipBoundsInBeats()); }

TimeRange mixClip_boundsInSecs (MixClipHandle clip)
{
    const auto* audioClip = clipOf (clip).getAudioClip();
    return audioClip == nullptr ? TimeRange {} : timeRangeOf (audioClip->getBounds());
}

double mixClip_lengthOnMixInSecsAtSourceTempo (MixClipHandle handle)
{
    const auto& clip = clipOf (handle);
    const auto bpm = sourceBpm (clip);
    // Beats times 60 over the tempo: 64 beats at 128 BPM last 30 seconds. Without a usable tempo
    // the answer is 0, which a caller cannot tell from an empty range.
    return bpm ? clip.rangeOnMix.get().getLength().count() * 60.0 / *bpm : 0.0;
}

BeatMapHandle mixClip_localBeatMap (MixClipHandle handle)
{
    auto& clip = clipOf (handle);
    // The copy only serves to test that a grid is present. The handle points at the clip's own
    // member, so it must not be used after the clip is gone.
    return clip.localBeatMap.beatMapCopy() ? capi::beatMapHandleOf (&clip.localBeatMap) : nullptr;
}

bool mixClip_isPlayable (MixClipHandle handle)
{
    const auto* audioClip = clipOf (handle).getAudioClip();

    if (audioClip == nullptr || audioClip->getBeatMap() == nullptr || audioClip->getFileCache() == nullptr)
        return false;

    // This asks the file system on each call, so the answer follows a file that is removed or
    // restored while the clip is open.
    const auto file = audioClip->getFileCache()->getFile().getLocalFile();
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

bool mixClip_areStemsAvailable (MixClipHandle clip) { return stemsAreAvailable (clipOf (clip)); }

bool mixClip_isStemPlaybackEnabled (MixClipHandle handle)
{
    const auto& clip = clipOf (handle);
    // The stored switch alone is not enough: it can stay on while the stems are absent, and the
    // clip then counts as playing its ordinary audio.
    return clip.stemModeEnabled.get() && stemsAreAvailable (clip);
}

bool mixClip_hasMissingStems (MixClipHandle clip)
{
    const auto& song = clipOf (clip).getSource();
    return song != nullptr && song->hasMissingStems();
}

bool mixClip_isAudioThumbnailFullyLoaded (MixClipHandle handle)
{
    const auto& clip = clipOf (handle);

    // Reports on the audio that would be heard: the stem caches while stem playback is in force,
    // otherwise the clip's own file.
    if (mixClip_isStemPlaybackEnabled (handle))
        return std::all_of (clip.getStemCaches().begin(), clip.getStemCaches().end(), isFullyLoaded);

    const auto* audioClip = clip.getAudioClip();
    return audioClip != nullptr && isFullyLoaded (audioClip->getFileCache());
}

const char* mixClip_key (MixClipHandle handle)
{
    const auto& clip = clipOf (handle);
    const auto key = clip.getSource() != nullptr ? clip.getSource()->effectiveKey() : std::nullopt;

    // Still an owned block holding just the NUL, so the caller releases the result the same way
    // whether or not there is a key.
    if (! key)
        return capi::ownedTextCopy ({});

    const auto pitchClass = wrappedPitchClass (key->letter + key->accidental);
    // Rounded to the nearest semitone, halves away from zero: an offset of 0.4 leaves the key
    // alone, 0.5 raises it by one and -0.5 lowers it by one.
    const auto offset = static_cast<int> (std::lround (clip.pitchOffset.get()));
    // Pitch class 0 with an offset of -1 gives 11, so C minor becomes "Bm" before it is put into
    // its final format. Mode is untouched by transposing.
    const auto transposed = wrappedPitchClass (offset + pitchClass + 12);
    const musical::Key result (pitchClassName (transposed) + (key->isMinor ? "m" : ""));
    return capi::ownedTextCopy (juce::String (result.toAlphaNumericFormatString()));
}

SongInfo mixClip_sourceSongInfo (MixClipHandle clip)
{
    return capi::songInfoRecordOf (clipOf (clip).getSource());
}

bool mixClip_sourceSongIsAccessible (MixClipHandle clip)
{
    const auto& song = clipOf (clip).getSource();
    return song != nullptr && song->existsOnDisk();
}

bool mixClip_isSilenced (MixClipHandle handle)
{
    const auto& clip = clipOf (handle);
    auto& mix = clip.getMix();
    const auto laneIndex = clip.lane.get();

    // Stored projects may name any lane; the player renders none outside the mix's lanes.
    if (laneIndex < 0 || laneIndex >= static_cast<int> (mix.lanes.size()))
        return true;

    const auto& lane = mix.lanes[static_cast<size_t> (laneIndex)];

    // Solo outranks mute on the same lane: a lane that is both falls through these two tests, and
    // only the clip's own mute can then silence it.
    if (lane.mute.get() && ! lane.solo.get())
        return true;
    // One soloed lane anywhere in the mix silences the clips of all lanes that are not soloed.
    if (mix.anyLaneSoloed.load() && ! lane.solo.get())
        return true;
    return clip.muted.get();
}

float mixClip_lastLeveldB (MixClipHandle) { return 0.0f; }
bool mixClip_wasClipping (MixClipHandle) { return false; }
void mixClip_clearClipping (MixClipHandle) {}

const char* mixClip_stateXml (MixClipHandle clip)
{
    const auto& state = clipOf (clip).getState();
    return capi::ownedStateXml (state);
}

//==============================================================================
void mixClip_changeGaindB (MixClipHandle handle, float gaindB)
{
    auto& clip = clipOf (handle);
    clip.gain.setValue (gaindB, undoManagerOf (clip));
}

void mixClip_changeDeactivated (MixClipHandle handle, bool deactivated)
{
    auto& clip = clipOf (handle);
    clip.muted.setValue (deactivated, undoManagerOf (clip));
}

void mixClip_enableMasterTempo (MixClipHandle handle, bool enabled)
{
    auto& clip = clipOf (handle);
    clip.masterTempoOn.setValue (enabled, undoManagerOf (clip));
}

void mixClip_setPitchOffset (MixClipHandle handle, float semitones)
{
    auto& clip = clipOf (handle);
    clip.pitchOffset.setValue (semitones, undoManagerOf (clip));
}

void mixClip_setPlayAtOriginalSpeed (MixClipHandle handle, bool enabled)
{
    auto& clip = clipOf (handle);
    clip.playAtOriginalSpeed.setValue (enabled, undoManagerOf (clip));
}

void mixClip_setGroupId (MixClipHandle handle, int32_t groupId)
{
    auto& clip = clipOf (handle);
    clip.groupId.setValue (groupId, undoManagerOf (clip));
}

void mixClip_setAutoGainEnabled (MixClipHandle clip, bool enabled)
{
    // Stored as 1 or 0 rather than as a bool. No undo manager is passed, so this change stays out
    // of the history that the gain and pitch setters use.
    clipOf (clip).autoGain.setValue (enabled ? 1 : 0, nullptr);
}

void mixClip_enableStemMode (MixClipHandle clip, bool enabled)
{
    // Also passed without an undo manager, so undo does not bring back the earlier stem mode.
    clipOf (clip).stemModeEnabled.setValue (enabled, nullptr);
}

void mixClip_changeLaneIndex (MixClipHandle clip, int32_t lane)
{
    clipOf (clip).changeLane (lane);
}

void mixClip_changePlayStart (MixClipHandle handle, double beat, bool consolidate)
{
    auto& clip = clipOf (handle);
    // Held until the function returns, so the trim and the overlap clean-up fall within one batch.
    // The clean-up comes second because it has to see the clip's new range.
    const mix::Mix::ScopedBatchEditToken batch (clip.getMix());
    clip.changePlayStart (units::Beats { beat });
    if (consolidate)
        clip.getMix().consolidateClipRangesToAvoidOverlaps (clip);
}

void mixClip_changePlayEnd (MixClipHandle handle, double beat, bool consolidate)
{
    auto& clip = clipOf (handle);
    const mix::Mix::ScopedBatchEditToken batch (clip.getMix());
    clip.changePlayEnd (units::Beats { beat });
    if (consolidate)
        clip.getMix().consolidateClipRangesToAvoidOverlaps (clip);
}

void mixClip_moveTo (MixClipHandle handle, int64_t lane, double beat, bool consolidate)
{
    auto& clip = clipOf (handle);
    auto& mix = clip.getMix();
    // Declared before the write lock on purpose to be kept in this order: locals are destroyed in
    // reverse, so the lock is released first and the batch ends without it.
    const mix::Mix::ScopedBatchEditToken batch (mix);
    const juce::ScopedWriteLock writeLock (mix.lock);
    // Range and lane change under one write lock, so a reader that takes the mix's lock cannot see
    // the clip at its new beat on its old lane. Overlaps are resolved last, from the final
    // position.
    clip.moveRangeOnMix (units::Beats { beat });
    clip.changeLane (static_cast<int> (lane));
    if (consolidate)
        mix.consolidateClipRangesToAvoidOverlaps (clip);
}

void mixClip_setPlayDurationInBeats (MixClipHandle handle, double beats, bool keepSourceStart)
{
    auto& clip = clipOf (handle);
    clip.getMix().changeClipPlayDuration (clip, units::Beats { beats }, keepSourceStart);
}

void mixClip_setPlayDurationInSecs (MixClipHandle handle, double seconds, bool keepSourceStart)
{
    auto& clip = clipOf (handle);
    // The inverse of mixClip_lengthOnMixInSecsAtSourceTempo: 30 seconds at 128 BPM become 64
    // beats. With no usable tempo the clip keeps its length.
    if (const auto bpm = sourceBpm (clip))
        clip.getMix().changeClipPlayDuration (clip, units::Beats { seconds * *bpm / 60.0 }, keepSourceStart);
}

void mixClip_moveBoundsToStartAt (MixClipHandle handle, double seconds)
{
    auto* audioClip = clipOf (handle).getAudioClip();

    if (audioClip == nullptr || ! std::isfinite (seconds))
        return;

    const auto bounds = audioClip->getBounds();
    // Moves the bounds and keeps their length: 10 to 40 seconds moved to 12 gives 12 - 10 + 40 =
    // 42 as the end. The maximum keeps rounding from putting the end before the start.
    audioClip->changeBounds ({ seconds, std::max (seconds - bounds.getStart() + bounds.getEnd(), seconds) }, true);
}

void mixClip_setBoundsInSecsFromBoundsInBeats (MixClipHandle handle, bool syncPhase)
{
    auto& clip = clipOf (handle);
    auto* audioClip = clip.getAudioClip();

    if (audioClip == nullptr || audioClip->getBeatMap() == nullptr)
        return;

    const auto beats = clip.getAudioClipBoundsInBeats();
    // Each end is looked up on the audio clip's own beat map, not scaled by one tempo, so bounds
    // that span a tempo change land on the right seconds.
    const auto s0 = audioClip->getBeatMap()->secAt (beats.getStart()).count();
    const auto s1 = audioClip->getBeatMap()->secAt (beats.getEnd()).count();

    // The beats are the truth here: converting the new seconds back would round them.
    const juce::ScopedValueSetter<bool> keepBeats (clip.keepBoundsInBeats, true);
    audioClip->changeBounds ({ s0, std::max (s1, s0) }, syncPhase);
}

void mixClip_copySourcePropertiesToLocal (MixClipHandle handle)
{
    auto& clip = clipOf (handle);

    // Most songs have no grid until they are analysed: the clip keeps its own then.
    if (const auto grid = clip.getSource() != nullptr ? clip.getSource()->beatMap() : std::nullopt)
        clip.localBeatMap.assign (*grid);
}

void mixClip_copyLocalPropertiesToSource (MixClipHandle handle)
{
    auto& clip = clipOf (handle);

    if (clip.getSource() == nullptr)
        return;

    // Without a local grid the song keeps the one it has; an empty grid is not written over it.
    if (auto grid = clip.localBeatMap.beatMapCopy())
        clip.getSource()->setBeatMap (std::move (grid));
}

void mixClip_saveLocalPropertiesToClip (MixClipHandle handle)
{
    auto& clip = clipOf (handle);
    auto audioClipNode = clip.getState().getChildWithName (audio::Clip::ID);

    if (! audioClipNode.isValid())
        return;

    // Must be set before the state is edited and stay set through both edits below, which touch
    // the audio clip's node. The setter restores the former value on return.
    const juce::ScopedValueSetter<bool> suppress (clip.suppressAudioClipRebuild, true);

    if (const auto grid = clip.localBeatMap.beatMapCopy())
    {
        // Removed first so that one grid remains: appending puts the new child last, and a lookup
        // by name returns the first match, which would be the old grid. If the clip has no local
        // grid, the stored one is left in place.
        if (const auto old = audioClipNode.getChildWithName (mix::ids::localBeatMap); old.isValid())
            audioClipNode.removeChild (old, nullptr);

        audioClipNode.appendChild (grid->toValueTree (mix::ids::localBeatMap), nullptr);
    }
}

void mixClip_notifyListeners (MixClipHandle clip)
{
    clipOf (clip).notifyClipChanged();
}

//==============================================================================
void mixClip_startLoadingAudioThumbnail (MixClipHandle handle)
{
    auto& clip = clipOf (handle);
    const auto* audioClip = clip.getAudioClip();

    // A missing file has no cache: there is nothing to load until it is found again.
    if (audioClip == nullptr || audioClip->getFileCache() == nullptr)
        return;

    auto& pool = clip.getMix().fileCachePool;
    // False only when the source song is itself a stem; the stem caches further down are likewise
    // started with false.
    const auto rebuild = clip.getSource() == nullptr || ! clip.getSource()->isStem();
    audioClip->getFileCache()->startLoadingThumbnail (0, pool.getFormatManager(), pool.getThumbnailCache(), rebuild);

    // The stems are started only once the main file has a thumbnail object, so a failure there
    // leaves them alone.
    if (audioClip->getFileCache()->getThumbnail() == nullptr)
        return;

    for (const auto& stem : clip.getStemCaches())
        if (stem != nullptr)
            stem->startLoadingThumbnail (0, pool.getFormatManager(), pool.getThumbnailCache(), false);
}

int32_t mixClip_fillAudioThumbnailPeakFrameBeats (MixClipHandle clip, double startBeat, double beatsPerFrame,
                                                  int32_t frameCount, bool applyGain, bool unbounded, float* out)
{
    return fillPeakFrames (clip, FrameLayout::plain, startBeat, beatsPerFrame, frameCount, applyGain, unbounded, out);
}

int32_t mixClip_fillMultibandAudioThumbnailPeakFrameBeats (MixClipHandle clip, double startBeat, double beatsPerFrame,
                                                           int32_t frameCount, bool applyGain, bool unbounded, float* out)
{
    return fillPeakFrames (clip, FrameLayout::multiband, startBeat, beatsPerFrame, frameCount, applyGain, unbounded, out);
}

int32_t mixClip_fillStemAudioThumbnailPeakFrameBeats (MixClipHandle clip, double startBeat, double beatsPerFrame,
                                                      int32_t frameCount, bool applyGain, bool unbounded, float* out)
{
    return fillPeakFrames (clip, FrameLayout::stems, startBeat, beatsPerFrame, frameCount, applyGain, unbounded, out);
}

float mixClip_audioThumbnailPeakAmplitude (MixClipHandle clip, TimeRange secs, bool applyGain, bool unbounded)
{
    // A reversed range is made empty at its start before it is passed on.
    return clipOf (clip).audioThumbnailPeakAmplitude ({ secs.start, std::max (secs.end, secs.start) }, applyGain, unbounded);
}

float mixClip_audioThumbnailPeakAmplitudeBeats (MixClipHandle handle, TimeRange beats, bool applyGain, bool unbounded)
{
    const auto& clip = clipOf (handle);
    const auto* audioClip = clip.getAudioClip();

    if (audioClip == nullptr || audioClip->getBeatMap() == nullptr)
        return 0.0f;

    // The range is turned into seconds by the same rules as the drawn frames, so for equal beats
    // and flags the peak covers the same stretch of audio.
    const auto secs = secondsOfBeats (clip, *audioClip, beats.start, std::max (beats.end, beats.start), unbounded);
    return clip.audioThumbnailPeakAmplitude (secs, applyGain, unbounded);
}

StemPeakAmplitudes mixClip_stemAudioThumbnailPeakAmplitudeBeats (MixClipHandle handle, TimeRange beats, bool applyGain,
                                                                 bool unbounded)
{
    StemPeakAmplitudes result {};
    const auto& clip = clipOf (handle);
    const auto* audioClip = clip.getAudioClip();

    if (audioClip == nullptr || audioClip->getBeatMap() == nullptr)
        return result;

    const auto secs = secondsOfBeats (clip, *audioClip, beats.start, std::max (beats.end, beats.start), unbounded);

    if (secs.isEmpty())
        return result;

    const auto factor = applyGain ? clip.displayGainFactor() : 1.0f;
    const auto& stems = clip.getStemCaches();

    // More lenient than the stem frames: fewer than four stems, or one without a thumbnail, leave
    // a zero in that place while the others are still measured.
    for (size_t k = 0; k < std::min<size_t> (stems.size(), 4); ++k)
    {
        if (stems[k] == nullptr || stems[k]->getThumbnail() == nullptr)
            continue;

        float minimum = 0.0f, maximum = 0.0f;
        stems[k]->getThumbnail()->getApproximateMinMax (secs.getStart(), secs.getEnd(), 0, minimum, maximum);
        // The larger swing in either direction: a minimum of -0.8 and a maximum of 0.5 give 0.8
        // before the gain.
        result.peaks[k] = std::max (maximum, std::abs (minimum)) * factor;
    }

    return result;
}

//==============================================================================
MixClipHandle mixClip_fromStateXml (const char* xml, MixHandle mixHandle)
{
    // Tested before the text is read, since the clip is constructed on a reference to its mix.
    if (mixHandle == nullptr)
        return nullptr;

    auto& mix = *reinterpret_cast<mix::Mix*> (mixHandle);
    const auto state = kelvo::capi::stateFromCaller (xml);
    // The new clip is registered with CallerOwnedObjects and belongs to the caller, who must hand
    // it to mixClip_free.
    return reinterpret_cast<MixClipHandle> (capi::CallerOwnedObjects::adopt (new mix::Clip (state, mix)));
}

void mixClip_free (MixClipHandle handle)
{
    // The counterpart of the adopt call in mixClip_fromStateXml.
    capi::CallerOwnedObjects::free (handle);
}

//==============================================================================
TimeRange audioClip_boundsInSecs (AudioClipHandle audioClip) { return timeRangeOf (audioClipOf (audioClip).getBounds()); }
bool audioClip_loopEnabled (AudioClipHandle audioClip) { return audioClipOf (audioClip).isLoopEnabled(); }
TimeRange audioClip_loopInSecs (AudioClipHandle audioClip) { return timeRangeOf (audioClipOf (audioClip).getLoopRange()); }
float audioClip_playheadPositionInSecs (AudioClipHandle audioClip) { return audioClipOf (audioClip).getPlayheadPositionInSecs(); }
void audioClip_signalPhaseSync (AudioClipHandle audioClip) { audioClipOf (audioClip).signalPhaseSync(); }
