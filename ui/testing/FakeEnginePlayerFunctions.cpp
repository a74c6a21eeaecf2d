// The players' and the device manager's C functions as the fake defines them. The callbacks
// the UI assigns are kept as pointer results under "<function>.<parameter>", so a test runs
// exactly what the engine was handed (FakeEngine::pointerResult, then cast back).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace
{
using namespace uitest::fakecalls;

// The setter's flag goes into the call log as a word, so mixPlayer_setAutoStop (true) is logged
// with "true".
const char* flagText (bool flag)
{
    return flag ? "true" : "false";
}

// Scripted flags are kept as integers, and a value other than 0 reads as true. This does not log,
// so each getter records its own call before asking for the flag.
bool flag (const char* name)
{
    return fake().intResult (name) != 0;
}

// A function pointer does not convert to void* by static_cast, hence the reinterpret_cast. Whoever
// reads the pointer back must cast it to void (*) (void) again before calling it. A null callback
// is handed on the same way as a real one.
void keepCallback (const std::string& name, void (*callback) (void))
{
    fake().setPointer (name, reinterpret_cast<void*> (callback));
}

void record (const char* name)
{
    fake().record (name, {});
}
} // namespace

// Mix player.
void mixPlayer_loadProject (ProjectHandle project)
{
    // Only the handle's address is logged; the project itself is not read.
    fake().record ("mixPlayer_loadProject", joined (static_cast<const void*> (project)));
}

// mixPlayer_loadProject does not change this result. A test that needs a project to read as loaded
// scripts the pointer under this function's own name.
ProjectHandle mixPlayer_loadedProject (void)
{
    record ("mixPlayer_loadedProject");
    return static_cast<ProjectHandle> (fake().pointerResult ("mixPlayer_loadedProject"));
}

// The transport calls only log. They neither change what mixPlayer_isPlaying returns nor run the
// kept playStatusChanged callback, so a test scripts the new state and calls the callback itself.
void mixPlayer_play (void) { record ("mixPlayer_play"); }
void mixPlayer_stop (void) { record ("mixPlayer_stop"); }
void mixPlayer_rewind (void) { record ("mixPlayer_rewind"); }

void mixPlayer_seekToBeat (double beat)
{
    fake().record ("mixPlayer_seekToBeat", joined (beat));
}

void mixPlayer_seekTo (double proportion)
{
    // The proportion is logged as given, without clamping or conversion to beats, and the scripted
    // playhead positions stay where they were.
    fake().record ("mixPlayer_seekTo", joined (proportion));
}

void mixPlayer_setNextPlayheadPositionHint (double beat)
{
    fake().record ("mixPlayer_setNextPlayheadPositionHint", joined (beat));
}

void mixPlayer_setAutoStop (bool shouldStopAtEnd)
{
    fake().record ("mixPlayer_setAutoStop", joined (flagText (shouldStopAtEnd)));
}

bool mixPlayer_isPlaying (void)
{
    // Reads are logged like commands, so a view that polls the player adds an entry for each poll.
    record ("mixPlayer_isPlaying");
    return flag ("mixPlayer_isPlaying");
}

bool mixPlayer_isPreviewing (void)
{
    record ("mixPlayer_isPreviewing");
    return flag ("mixPlayer_isPreviewing");
}

double mixPlayer_playheadPositionInBeats (void)
{
    record ("mixPlayer_playheadPositionInBeats");
    return fake().realResult ("mixPlayer_playheadPositionInBeats");
}

// Scripted apart from the position in beats, with no conversion between them. A test that needs
// both to agree sets both: at a steady 120 BPM, beat 8 goes with 4.0 seconds.
double mixPlayer_playheadPositionInSeconds (void)
{
    record ("mixPlayer_playheadPositionInSeconds");
    return fake().realResult ("mixPlayer_playheadPositionInSeconds");
}

MixPlayerState mixPlayer_state (void)
{
    record ("mixPlayer_state");
    return fake().recordResult<MixPlayerState> ("mixPlayer_state");
}

float mixPlayer_lastLeveldB (void)
{
    record ("mixPlayer_lastLeveldB");
    return static_cast<float> (fake().realResult ("mixPlayer_lastLeveldB"));
}

// Lane 3 with meter 1 reads key 3 × 2 + 1 = 7. Keys stay distinct only while meter is 0 or 1: lane
// 0 with meter 2 would share key 2 with lane 1 and meter 0.
float mixPlayer_lastLeveldBForLane (int16_t lane, int16_t meter)
{
    fake().record ("mixPlayer_lastLeveldBForLane", joined (lane, meter));
    // Keyed by lane × 2 + meter; the unkeyed value for the others.
    return static_cast<float> (fake().realResultFor ("mixPlayer_lastLeveldBForLane", static_cast<std::uint64_t> (lane * 2 + meter)));
}

bool mixPlayer_wasClipping (void)
{
    record ("mixPlayer_wasClipping");
    return flag ("mixPlayer_wasClipping");
}

void mixPlayer_clearClipping (void) { record ("mixPlayer_clearClipping"); }

bool mixPlayer_wasClippingForLane (int16_t lane, int16_t meter)
{
    fake().record ("mixPlayer_wasClippingForLane", joined (lane, meter));
    // The key has to be built as in mixPlayer_clearClippingForLane, which writes its 0 to the
    // entry read here.
    return fake().intResultFor ("mixPlayer_wasClippingForLane", static_cast<std::uint64_t> (lane * 2 + meter)) != 0;
}

void mixPlayer_clearClippingForLane (int16_t lane, int16_t meter)
{
    fake().record ("mixPlayer_clearClippingForLane", joined (lane, meter));
    // Besides logging, this stores 0 for the lane's meter, so the next
    // mixPlayer_wasClippingForLane reads false. Lane 2 with meter 1 clears key 5 and leaves the
    // other meter's key 4 as it was.
    fake().setIntFor ("mixPlayer_wasClippingForLane", static_cast<std::uint64_t> (lane * 2 + meter), 0);
}

void mixPlayer_assignChangeCallbacks (void (*playStatusChanged) (void), void (*assignedMixChanged) (void))
{
    keepCallback ("mixPlayer_assignChangeCallbacks.playStatusChanged", playStatusChanged);
    keepCallback ("mixPlayer_assignChangeCallbacks.assignedMixChanged", assignedMixChanged);
    // The log tells only whether each callback was given, not its address, which can differ
    // between builds and runs. That keeps the expected text of a test stable.
    fake().record ("mixPlayer_assignChangeCallbacks",
                   joined (playStatusChanged != nullptr ? "entry" : "null", assignedMixChanged != nullptr ? "entry" : "null"));
}

// Only logs: the pointers kept by mixPlayer_assignChangeCallbacks are not touched, so the log
// entry is what shows that the UI cleared them.
void mixPlayer_clearChangeCallbacks (void) { record ("mixPlayer_clearChangeCallbacks"); }

// Song player.
void songPlayer_loadSong (SongInfo song)
{
    // Of the record passed by value only its song handle is logged; a difference in another field
    // does not show in the log.
    fake().record ("songPlayer_loadSong", joined (static_cast<const void*> (song.song)));
}

SongInfo songPlayer_loadedSong (void)
{
    record ("songPlayer_loadedSong");
    return fake().recordResult<SongInfo> ("songPlayer_loadedSong");
}

void songPlayer_play (void) { record ("songPlayer_play"); }
void songPlayer_stop (void) { record ("songPlayer_stop"); }
void songPlayer_rewind (void) { record ("songPlayer_rewind"); }

void songPlayer_seekTo (double proportion)
{
    fake().record ("songPlayer_seekTo", joined (proportion));
}

bool songPlayer_isPlaying (void)
{
    record ("songPlayer_isPlaying");
    return flag ("songPlayer_isPlaying");
}

bool songPlayer_isPreviewing (void)
{
    record ("songPlayer_isPreviewing");
    return flag ("songPlayer_isPreviewing");
}

double songPlayer_playheadPositionInSeconds (void)
{
    record ("songPlayer_playheadPositionInSeconds");
    return fake().realResult ("songPlayer_playheadPositionInSeconds");
}

SongPlayerState songPlayer_state (void)
{
    record ("songPlayer_state");
    return fake().recordResult<SongPlayerState> ("songPlayer_state");
}

// Kept under this function's own name, so the song player's playStatusChanged does not collide
// with the mix player's callback of the same parameter name.
void songPlayer_assignChangeCallbacks (void (*playStatusChanged) (void), void (*assignedSongChanged) (void))
{
    keepCallback ("songPlayer_assignChangeCallbacks.playStatusChanged", playStatusChanged);
    keepCallback ("songPlayer_assignChangeCallbacks.assignedSongChanged", assignedSongChanged);
    fake().record ("songPlayer_assignChangeCallbacks",
                   joined (playStatusChanged != nullptr ? "entry" : "null", assignedSongChanged != nullptr ? "entry" : "null"));
}

void songPlayer_clearChangeCallbacks (void) { record ("songPlayer_clearChangeCallbacks"); }

// Device manager.
void deviceManager_assignUpdateCallback (void (*deviceChanged) (void))
{
    // Each assignment uses this one name, whoever makes it, and a null callback is kept and logged
    // as "null".
    keepCallback ("deviceManager_assignUpdateCallback.deviceChanged", deviceChanged);
    fake().record ("deviceManager_assignUpdateCallback", joined (deviceChanged != nullptr ? "entry" : "null"));
}
