#pragma once

namespace editing
{
class MixEditorState;

/** From this zoom on a grid step is finer than a pixel can show: nothing snaps, and the keys
    step by a fixed hundredth of a beat instead of half a grid step. */
inline constexpr double freePositioningZoom = 600.0;

/** Whether snapping is off: while Command (Ctrl) is held, while the editor's free positioning
    (grid lock off) is on, or at 600 or more pixels per beat. A zoom that is not a number snaps
    nothing either. Any thread. */
constexpr bool isFreePositioning (bool freePositioning, double pixelsPerBeat, bool commandHeld) noexcept
{
    return commandHeld || freePositioning || ! (pixelsPerBeat < freePositioningZoom);
}

/** The same with the editor's free positioning setting. GUI thread. */
bool isFreePositioning (const MixEditorState& editor, double pixelsPerBeat, bool commandHeld = false);
} // namespace editing
