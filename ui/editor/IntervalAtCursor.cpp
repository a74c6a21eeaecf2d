/*
 * Finds an interval by a linear walk over the mix's indices, asking the engine for each span in
 * beats.
 */
#include "ui/editor/IntervalAtCursor.h"

#include "ui/bridge/EngineQueries.h"

namespace editor
{
std::optional<bridge::Handle<StructureIntervalHandle>> intervalAtCursor (bridge::Handle<MixHandle> mix,
                                                                        const editing::RangeSelection& selection)
{
    const double cursor = selection.range.start;
    const auto count = bridge::intervalCountOf (mix);
    for (std::int64_t index = 0; index < count; ++index)
    {
        const auto interval = bridge::intervalOf (mix, index);
        const auto span = bridge::intervalSpanInBeats (mix, interval);
        // Both ends are exclusive: with spans 0 to 16 and 16 to 32, a cursor at 16 matches
        // neither.
        if (span.start < cursor && cursor < span.end)
            return interval;
    }
    return std::nullopt;
}
} // namespace editor
