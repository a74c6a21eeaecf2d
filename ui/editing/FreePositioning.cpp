/*
 * Reads the editor's own setting and passes it to the constexpr overload that decides.
 */
#include "ui/editing/FreePositioning.h"

#include "ui/editing/MixEditorState.h"

namespace editing
{
bool isFreePositioning (const MixEditorState& editor, double pixelsPerBeat, bool commandHeld)
{
    return isFreePositioning (editor.freePositioning.get(), pixelsPerBeat, commandHeld);
}
} // namespace editing
