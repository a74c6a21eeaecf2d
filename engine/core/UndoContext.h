#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kelvo::core
{
/** The undo history of one undoable document (the mix owns one) and the switch that stops
    writes through it from being recorded.

    Message thread only. Objects and properties built for the document keep a pointer to it;
    the document outlives them.
*/
class UndoContext
{
public:
    UndoContext() = default;

    UndoContext (const UndoContext&) = delete;
    UndoContext& operator= (const UndoContext&) = delete;

    /** The undo manager a user edit should write through: `undoManager`, or null while
        `undoSuspended` is set (the write then changes the tree directly and cannot be undone). */
    juce::UndoManager* effectiveUndoManager() noexcept { return undoSuspended ? nullptr : &undoManager; }

    /** The document's history, with the toolkit's default limits (30000 units, at least 30
        transactions). */
    juce::UndoManager undoManager;

    /** While true, writes through this context are not recorded. */
    bool undoSuspended = false;
};

/** The effective undo manager of a context that may be absent: none without a context. */
inline juce::UndoManager* effectiveUndoManager (UndoContext* context) noexcept
{
    return context != nullptr ? context->effectiveUndoManager() : nullptr;
}
} // namespace kelvo::core
