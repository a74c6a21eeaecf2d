#pragma once

#include <array>
#include <cstddef>

namespace editing
{
/** The mix editor's intents, in the fixed order of its action map (the row numbers of the
    availability tests count from 1 in this order). A key, a menu entry or any other trigger
    names one of these; what it does is the action the editor's registry binds to it. */
enum class EditorIntent
{
    playOrStop,           // 1  Space
    selectAllDownstream,  // 2  Ctrl+A
    remove,               // 3  Backspace, Shift+Backspace
    clearSelection,       // 4  Escape
    split,                // 5  Ctrl+E
    alignGrid,            // 6  Ctrl+G
    copy,                 // 7  Ctrl+C
    copyStem,             // 8  the command menu's stem entries
    cut,                  // 9  Ctrl+X
    paste,                // 10 Ctrl+V
    undo,                 // 11 Ctrl+Z
    redo,                 // 12 Ctrl+Shift+Z
    muteLane,             // 13 M
    soloLane,             // 14 S
    soloLaneAdditively,   // 15 Ctrl+S
    deactivateClips,      // 16 0
    setTransitionLength,  // 17 the transition menus
    stemOrLength,         // 18 Ctrl+1 … Ctrl+4
    newMix,               // 19 Ctrl+T
    placeAtPendingTarget, // 20 the canvas's pending target
    closeMixTab,          // 21 Ctrl+W
    focusLibrarySearch,   // 22 Ctrl+F
    loopClip              // 23 Ctrl+D, Ctrl+Shift+D
};

inline constexpr std::size_t editorIntentCount = 23;

/** Every intent in action-map order. */
inline constexpr std::array<EditorIntent, editorIntentCount> allEditorIntents = [] {
    std::array<EditorIntent, editorIntentCount> intents {};
    for (std::size_t i = 0; i < editorIntentCount; ++i)
        intents[i] = static_cast<EditorIntent> (i);
    return intents;
}();

/** The intent's row in the action map, 1 to 23. */
constexpr int rowOf (EditorIntent intent) noexcept
{
    return static_cast<int> (intent) + 1;
}

/** What a trigger adds to its intent: the shift form (the ripple variants of remove and loop)
    and the digit option 0 to 3 (bass … other for stems, 16 … 128 beats for lengths). */
struct IntentOptions
{
    bool shift = false;
    int option = 0;
};
} // namespace editing
