#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"

#include <cstdint>
#include <type_traits>

namespace bridge
{
namespace detail
{
    template <typename T>
    struct IsEngineHandle : std::false_type
    {
    };
#define MIXWELL_ENGINE_HANDLE(type) \
    template <>                     \
    struct IsEngineHandle<type> : std::true_type \
    {                               \
    };
    MIXWELL_ENGINE_HANDLE (SongHandle)
    MIXWELL_ENGINE_HANDLE (BeatMapHandle)
    MIXWELL_ENGINE_HANDLE (SongThumbnailHandle)
    MIXWELL_ENGINE_HANDLE (PlaylistHandle)
    MIXWELL_ENGINE_HANDLE (ProjectHandle)
    MIXWELL_ENGINE_HANDLE (MixHandle)
    MIXWELL_ENGINE_HANDLE (MixClipHandle)
    MIXWELL_ENGINE_HANDLE (MixClipTransitionHandle)
    MIXWELL_ENGINE_HANDLE (TransitionEffectHandle)
    MIXWELL_ENGINE_HANDLE (EffectParameterAutomationHandle)
    MIXWELL_ENGINE_HANDLE (EffectParameterHandle)
    MIXWELL_ENGINE_HANDLE (EffectParameterSpecHandle)
    MIXWELL_ENGINE_HANDLE (ClipTransitionPresetHandle)
    MIXWELL_ENGINE_HANDLE (ClipTransitionPresetLibraryHandle)
    MIXWELL_ENGINE_HANDLE (AudioClipHandle)
    MIXWELL_ENGINE_HANDLE (TempoTargetHandle)
    MIXWELL_ENGINE_HANDLE (StructureHandle)
    MIXWELL_ENGINE_HANDLE (StructureIntervalHandle)
#undef MIXWELL_ENGINE_HANDLE
} // namespace detail

/** Whether T is one of the engine's handle types (kelvo_handles.h). */
template <typename T>
inline constexpr bool isEngineHandle = detail::IsEngineHandle<T>::value;

/** A borrowed handle of one engine object family, as the UI holds it: one machine word, the
    family in its type so that a clip cannot be passed where a song is taken. Never freed by the
    UI; address 0 is no object, which callers test (`isNull`, `explicit operator bool`) before
    use. Any thread may copy it; only the engine's calls give it meaning. */
template <typename Tag>
class Handle
{
    static_assert (isEngineHandle<Tag>, "Handle<Tag> takes one of the engine's handle types");

public:
    constexpr Handle() noexcept = default;
    constexpr explicit Handle (Tag pointer) noexcept : pointer (pointer) {}

    constexpr Tag get() const noexcept { return pointer; }
    constexpr bool isNull() const noexcept { return pointer == nullptr; }
    constexpr explicit operator bool() const noexcept { return pointer != nullptr; }
    /** The address as an integer, for keys ("MixClip_<handle>"). */
    std::uintptr_t address() const noexcept { return reinterpret_cast<std::uintptr_t> (pointer); }

    friend constexpr bool operator== (Handle, Handle) noexcept = default;

private:
    Tag pointer = nullptr;
};

static_assert (sizeof (Handle<MixClipHandle>) == 8 && std::is_trivially_copyable_v<Handle<MixClipHandle>>);
} // namespace bridge
