#pragma once

// A music library of 10 000 songs that the UI's services read through stand-ins of the engine's
// functions, for benchmarks of the UI side alone: song n is the handle 0x10000 + 8 n. Each
// benchmark adds the functions its songs answer differently; every name it does not list
// resolves to a function that must never be called.
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/EngineSymbols.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace standin
{
constexpr std::int64_t songCount = 10000;
constexpr std::uintptr_t firstHandle = 0x10000;

inline std::int64_t indexOf (SongHandle song)
{
    return static_cast<std::int64_t> ((reinterpret_cast<std::uintptr_t> (song) - firstHandle) / 8);
}
inline SongHandle handleOf (std::int64_t index)
{
    return reinterpret_cast<SongHandle> (firstHandle + static_cast<std::uintptr_t> (index) * 8);
}

inline const char* const wheelKeys[] = { "1A", "1B", "2A", "2B", "3A", "3B", "4A", "4B", "5A", "5B", "6A", "6B",
                                         "7A", "7B", "8A", "8B", "9A", "9B", "10A", "10B", "11A", "11B", "12A", "12B" };

extern "C" {
[[maybe_unused]] static int64_t numberOfSongs (void)
{
    return songCount;
}
/** Song n: one title and artist for all, 215 s and up to 299 s more. */
[[maybe_unused]] static SongInfo songInfo (int64_t index)
{
    if (index < 0 || index >= songCount)
        return SongInfo {};
    return SongInfo { 0, "A Title of Some Length", "An Artist Called Someone", 215.0 + static_cast<double> (index % 300), handleOf (index) };
}
/** Tempos from 90.4 to 149.4 in turn. */
[[maybe_unused]] static double tempo (SongHandle song)
{
    return 90.0 + static_cast<double> (indexOf (song) % 60) + 0.4;
}
[[maybe_unused]] static void freeText (const char* text)
{
    std::free (const_cast<char*> (text));
}
[[maybe_unused]] static const char* wheelKey (SongHandle song)
{
    return wheelKeys[indexOf (song) % 24];
}
[[maybe_unused]] static void assignCallback (void (*) (void))
{
}
[[maybe_unused]] static bool no (SongHandle)
{
    return false;
}
// Looked up by the services and never called here.
[[maybe_unused]] static void neverCalled (void)
{
}
}

/** The benchmark's own functions over those every library needs. */
using Functions = std::map<std::string, void*>;

template <typename Function>
void* entry (Function* function)
{
    return reinterpret_cast<void*> (function);
}

inline void* resolve (const Functions& own, const char* name)
{
    static const Functions common { { "musicLibrary_numberOfSongs", entry (&numberOfSongs) },
                                    { "freeUtf8Pointer", entry (&freeText) },
                                    { "musicLibrary_assignLibraryUpdateCallback", entry (&assignCallback) },
                                    { "playlistLibrary_assignLibraryUpdateCallback", entry (&assignCallback) } };
    if (const auto found = own.find (name); found != own.end())
        return found->second;
    const auto found = common.find (name);
    return found != common.end() ? found->second : entry (&neverCalled);
}

/** Installs `resolver` before the services bind their functions: a member made first. */
struct Installed
{
    explicit Installed (void* (*resolver) (const char*)) { bridge::EngineSymbols::shared().setResolver (resolver); }
};
} // namespace standin
