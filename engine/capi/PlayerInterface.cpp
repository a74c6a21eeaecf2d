/*
 * Drives the engine's two players, one for a mix and one for a single song, through free
 * functions. Each call looks up the current engine again and, when there is none, does nothing or
 * returns a resting value such as false, 0.0 or the meter floor. A mix or song has to be assigned
 * before play has any effect. Starting one player stops the other if it is running, and
 * previewingPlayer records which of the two was started last.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_players.h"

#include "engine/mix/Project.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

// Callers receive this struct by value and depend on its byte layout. The flag sits at 0, padding
// follows, and the two playhead values take 8 bytes each at 8 and 16, which makes 24. A reordered
// or resized field stops the build here instead of being misread at run time.
static_assert (std::is_standard_layout_v<MixPlayerState> && std::is_trivially_copyable_v<MixPlayerState>);
static_assert (sizeof (MixPlayerState) == 24 && offsetof (MixPlayerState, playing) == 0
               && offsetof (MixPlayerState, playheadBeats) == 8 && offsetof (MixPlayerState, playheadSecs) == 16);
// SongInfo is embedded at the front, so its 40 bytes fix where playing begins; the playhead
// follows at 48 after padding. Any growth of SongInfo shifts both later fields and trips these
// checks.
static_assert (std::is_standard_layout_v<SongPlayerState> && std::is_trivially_copyable_v<SongPlayerState>);
static_assert (sizeof (SongInfo) == 40 && sizeof (SongPlayerState) == 56 && offsetof (SongPlayerState, song) == 0
               && offsetof (SongPlayerState, playing) == 40 && offsetof (SongPlayerState, playheadSecs) == 48);

namespace
{
using namespace kelvo;

// Values for the engine's previewingPlayer. The play functions write them and the isPreviewing
// functions compare with them, so the two must stay different.
constexpr int songPlayerOwner = 1;
constexpr int mixPlayerOwner = 2;

/** The meter of a lane, or null for a lane outside 0 to 3 or a meter other than 0 or 1. */
audio::VolumeTracker* laneMeterOf (AudioEngine& engine, int16_t lane, int16_t meter) noexcept
{
    // Tested while still signed: a lane of -1 cast to size_t would become a huge index.
    if (lane < 0 || lane > 3 || meter < 0 || meter > 1)
        return nullptr;
    return &engine.mixPlayer.laneMeter (static_cast<size_t> (lane), static_cast<size_t> (meter));
}

/** What a meter outside the lanes reads: the floor every meter starts at. */
constexpr float meterFloorDb = -60.0f;
} // namespace

//==============================================================================
void mixPlayer_loadProject (ProjectHandle project)
{
    auto* engine = capi::currentEngine();
    if (engine == nullptr)
        return;

    // The handle is the project's own address, cast back without a lookup, so it must be null or
    // belong to a live project.
    auto* loaded = reinterpret_cast<mix::Project*> (project);
    // While a project is recorded here, mixProject_unloadMix refuses to unload its mix unless
    // forced. Passing null clears the record and takes the mix away from the player.
    engine->loadedProject = loaded;
    engine->mixPlayer.assignMix (loaded != nullptr ? loaded->getLoadedMix() : nullptr);
}

ProjectHandle mixPlayer_loadedProject()
{
    const auto* engine = capi::currentEngine();
    return engine == nullptr ? nullptr : reinterpret_cast<ProjectHandle> (engine->loadedProject);
}

void mixPlayer_play()
{
    auto* engine = capi::currentEngine();
    if (engine == nullptr || engine->mixPlayer.getAssignedMix() == nullptr)
        return;

    // The song player gives way first, so the two do not sound together. A stopped or empty song
    // player is left alone.
    if (engine->songPlayer.getAudioFile() != nullptr && engine->songPlayer.isPlaying())
        engine->songPlayer.stop();

    // The stop functions here do not reset this mark, so mixPlayer_isPreviewing can be true while
    // mixPlayer_isPlaying is false.
    engine->previewingPlayer = mixPlayerOwner;
    engine->mixPlayer.play();
}

void mixPlayer_stop()
{
    if (auto* engine = capi::currentEngine())
        engine->mixPlayer.stop();
}

void mixPlayer_rewind()
{
    if (auto* engine = capi::currentEngine())
        engine->mixPlayer.rewind();
}

void mixPlayer_seekToBeat (double beat)
{
    if (auto* engine = capi::currentEngine())
        engine->mixPlayer.seekToBeat (units::Beats { beat });
}

void mixPlayer_seekTo (double proportion)
{
    if (auto* engine = capi::currentEngine())
        engine->mixPlayer.seekToFraction (proportion);
}

void mixPlayer_setNextPlayheadPositionHint (double beat)
{
    // NaN and infinity are dropped here; every finite beat is passed on, negative ones included.
    if (auto* engine = capi::currentEngine(); engine != nullptr && std::isfinite (beat))
        engine->mixPlayer.setNextPlayheadPositionHint (units::Beats { beat });
}

void mixPlayer_setAutoStop (bool shouldStopAtEnd)
{
    if (auto* engine = capi::currentEngine())
        engine->mixPlayer.setAutoStop (shouldStopAtEnd);
}

bool mixPlayer_isPlaying()
{
    const auto* engine = capi::currentEngine();
    return engine != nullptr && engine->mixPlayer.isPlaying();
}

bool mixPlayer_isPreviewing()
{
    const auto* engine = capi::currentEngine();
    return engine != nullptr && engine->previewingPlayer == mixPlayerOwner;
}

double mixPlayer_playheadPositionInBeats()
{
    const auto* engine = capi::currentEngine();
    return engine == nullptr ? 0.0 : engine->mixPlayer.playheadPositionInBeats().count();
}

double mixPlayer_playheadPositionInSeconds()
{
    const auto* engine = capi::currentEngine();
    return engine == nullptr ? 0.0 : engine->mixPlayer.playheadPositionInSecs().count();
}

MixPlayerState mixPlayer_state()
{
    const auto* engine = capi::currentEngine();
    if (engine == nullptr)
        return {};
    // One call supplies all three fields. Asking for them separately could combine values from
    // different moments while the mix plays.
    const auto state = engine->mixPlayer.state();
    return { state.playing, state.beats.count(), state.seconds.count() };
}

float mixPlayer_lastLeveldB()
{
    const auto* engine = capi::currentEngine();
    // Without an engine this reads -60, the same as a silent meter, so callers need no special
    // case.
    return engine == nullptr ? meterFloorDb : engine->mixPlayer.masterMeter.peakLevelDb();
}

float mixPlayer_lastLeveldBForLane (int16_t lane, int16_t meter)
{
    auto* engine = capi::currentEngine();
    // A missing engine and a bad lane or meter both end as a null tracker, so one test below
    // covers them: lane 4 reads -60 even with a running engine.
    const auto* tracker = engine == nullptr ? nullptr : laneMeterOf (*engine, lane, meter);
    return tracker == nullptr ? meterFloorDb : tracker->peakLevelDb();
}

bool mixPlayer_wasClipping()
{
    const auto* engine = capi::currentEngine();
    return engine != nullptr && engine->mixPlayer.masterMeter.wasClipping();
}

void mixPlayer_clearClipping()
{
    // Resets the master meter only; a lane's meter is reset through
    // mixPlayer_clearClippingForLane.
    if (auto* engine = capi::currentEngine())
        engine->mixPlayer.masterMeter.clearClipping();
}

bool mixPlayer_wasClippingForLane (int16_t lane, int16_t meter)
{
    // Not const, unlike in the master version, because laneMeterOf needs a mutable engine to
    // return a meter that can also be cleared.
    auto* engine = capi::currentEngine();
    const auto* tracker = engine == nullptr ? nullptr : laneMeterOf (*engine, lane, meter);
    return tracker != nullptr && tracker->wasClipping();
}

void mixPlayer_clearClippingForLane (int16_t lane, int16_t meter)
{
    auto* engine = capi::currentEngine();
    // An invalid lane or meter makes the condition null, and the call then changes nothing.
    if (auto* tracker = engine == nullptr ? nullptr : laneMeterOf (*engine, lane, meter))
        tracker->clearClipping();
}

//==============================================================================
void songPlayer_loadSong (SongInfo song)
{
    auto* engine = capi::currentEngine();
    if (engine == nullptr)
        return;

    // The handle is only compared with the library's songs: a stale one finds nothing and
    // unloads, and is never dereferenced.
    auto shared = song.song == nullptr ? nullptr : engine->musicLibrary.findShared (capi::songOf (song.song));
    // A null result goes through as well, which is how a null handle or an unknown song empties
    // the player.
    engine->songPlayer.assignAudioFile (std::move (shared), engine->fileCachePool);
}

SongInfo songPlayer_loadedSong()
{
    const auto* engine = capi::currentEngine();
    if (engine == nullptr)
        return capi::noSongInfo();
    return capi::songInfoRecordOf (engine->songPlayer.getAudioFile().get());
}

void songPlayer_play()
{
    auto* engine = capi::currentEngine();
    if (engine == nullptr || engine->songPlayer.getAudioFile() == nullptr)
        return;

    // The counterpart of the check in mixPlayer_play: a running mix is stopped before the song
    // starts.
    if (engine->mixPlayer.getAssignedMix() != nullptr && engine->mixPlayer.isPlaying())
        engine->mixPlayer.stop();

    // Set only after the early return above, so a play request without a song leaves the previous
    // owner in place.
    engine->previewingPlayer = songPlayerOwner;
    engine->songPlayer.play();
}

void songPlayer_stop()
{
    if (auto* engine = capi::currentEngine())
        engine->songPlayer.stop();
}

void songPlayer_rewind()
{
    if (auto* engine = capi::currentEngine())
        engine->songPlayer.rewind();
}

void songPlayer_seekTo (double proportion)
{
    if (auto* engine = capi::currentEngine())
        engine->songPlayer.seekToFraction (proportion);
}

bool songPlayer_isPlaying()
{
    const auto* engine = capi::currentEngine();
    return engine != nullptr && engine->songPlayer.isPlaying();
}

bool songPlayer_isPreviewing()
{
    const auto* engine = capi::currentEngine();
    return engine != nullptr && engine->previewingPlayer == songPlayerOwner;
}

double songPlayer_playheadPositionInSeconds()
{
    const auto* engine = capi::currentEngine();
    return engine == nullptr ? 0.0 : engine->songPlayer.playheadPositionInSeconds();
}

SongPlayerState songPlayer_state()
{
    const auto* engine = capi::currentEngine();
    if (engine == nullptr)
        return { capi::noSongInfo(), false, 0.0 };
    // The record comes from songPlayer_loadedSong, so the state and that function describe the
    // loaded song in the same way.
    return { songPlayer_loadedSong(), engine->songPlayer.isPlaying(), engine->songPlayer.playheadPositionInSeconds() };
}
