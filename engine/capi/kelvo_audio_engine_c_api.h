#pragma once

/* The engine's C interface: every exported function and record, by family.
   The UI includes this header for its types only and binds each function by name. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_value_records.h"
#include "engine/capi/kelvo_ui_callback_bridge.h"
#include "engine/capi/kelvo_engine_lifecycle.h"
#include "engine/capi/kelvo_system_services.h"
#include "engine/capi/kelvo_change_forwarders.h"
#include "engine/capi/kelvo_song_info.h"
#include "engine/capi/kelvo_music_library.h"
#include "engine/capi/kelvo_playlist.h"
#include "engine/capi/kelvo_mix_clip.h"
#include "engine/capi/kelvo_mix.h"
#include "engine/capi/kelvo_timeline.h"
#include "engine/capi/kelvo_song_cueing.h"
#include "engine/capi/kelvo_players.h"
#include "engine/capi/kelvo_audio_device.h"
#include "engine/capi/kelvo_transition_preset.h"
#include "engine/capi/kelvo_transition_effect.h"
#include "engine/capi/kelvo_mix_export.h"
#include "engine/capi/kelvo_projects.h"
#include "engine/capi/kelvo_clip_transition.h"
