#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/MixEditorState.h"

#include <optional>

namespace editor
{
/** The first structure interval of the mix, in structure order, whose span strictly contains
    the selection's start (an interval starting exactly there does not). None when no interval
    qualifies. GUI thread (engine reads). */
std::optional<bridge::Handle<StructureIntervalHandle>> intervalAtCursor (bridge::Handle<MixHandle> mix,
                                                                        const editing::RangeSelection& selection);
} // namespace editor
