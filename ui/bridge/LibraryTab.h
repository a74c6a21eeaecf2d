#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace bridge
{
/** The library page's two fixed sidebar entries, in sidebar order. */
enum class LibraryTab
{
    mixes,
    music
};

/** What a tab's sidebar entry shows: its label and its icon's asset path. */
struct LibraryTabLook
{
    LibraryTab tab;
    const char* label;
    const char* icon;
};

/** Every tab with its look, in sidebar order. */
inline constexpr std::array<LibraryTabLook, 2> libraryTabs {
    LibraryTabLook { LibraryTab::mixes, "Mixes", "assets/icons/mix.png" },
    LibraryTabLook { LibraryTab::music, "Music", "assets/icons/music_library.svg" },
};

inline const LibraryTabLook& lookOf (LibraryTab tab) noexcept
{
    return libraryTabs[static_cast<std::size_t> (tab)];
}
} // namespace bridge
