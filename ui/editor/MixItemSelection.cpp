/*
 * Turns clicks on mix items into a new selection and tells how an item is to be drawn. A Shift
 * click takes two stages: spanOfTwoItems reduces two items to a beat range with flags for lanes
 * and kinds, then itemsInSpan walks the mix and collects what lies inside. selectMixItem joins
 * these with the plain and Ctrl cases, working on its own copy of the selection and handing it
 * back in one call. Nothing is kept between calls. The lane flags are indexed by the mix's lane
 * numbers, so a span belongs to the mix it was built from.
 */
#include "ui/editor/MixItemSelection.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/MixEditorState.h"

#include <algorithm>
#include <optional>

namespace editor
{
namespace
{
    using editing::EditItem;
    using Kind = editing::EditItem::Kind;

    // The lane an item is counted on for a span, with the kind it counts as (a group as clips);
    // none for items without a lane.
    struct Placed
    {
        std::int64_t lane;
        bool isClip;
    };
    // An empty result is what makes spanOfTwoItems fall back to comparing kinds instead of lanes.
    std::optional<Placed> placedOf (const EditItem& item)
    {
        switch (item.kind())
        {
            case Kind::clip:
                return Placed { bridge::laneIndexOf (item.clip()), true };
            case Kind::song:
                return Placed { item.song().lane, true };
            case Kind::clipTransition:
                return Placed { MIXWELL_ENGINE (mixClipTransition_laneIndex) (item.clipTransition()), false };
            default:
                return std::nullopt;
        }
    }

    // Both ends are inclusive and a partial overlap does not count: a span of 8 to 16 takes an
    // item at 8 to 12 but not one at 14 to 18.
    bool within (const bridge::TimeRange& range, const bridge::TimeRange& span)
    {
        return range.start >= span.start && range.end <= span.end;
    }

    bool flagged (const std::vector<bool>& lanes, std::int64_t lane)
    {
        // The sign is tested before the cast, since a negative lane would turn into a huge index.
        return lane >= 0 && lane < static_cast<std::int64_t> (lanes.size()) && lanes[static_cast<std::size_t> (lane)];
    }
} // namespace

kit::ItemSelectionState selectionStateOf (const editing::MixEditorState& editor, const EditItem& item)
{
    const auto& selection = editor.selection();
    if (std::find (selection.begin(), selection.end(), item) != selection.end())
        return kit::ItemSelectionState::explicitly;
    if (editor.primaryItem() == item)
        return kit::ItemSelectionState::implicitly;
    return kit::ItemSelectionState::none;
}

ItemSpan spanOfTwoItems (const EditItem& first, const EditItem& second, bridge::Handle<MixHandle> mix)
{
    ItemSpan span;
    const auto a = editing::itemRange (first, mix);
    const auto b = editing::itemRange (second, mix);
    // If only one item has a range, that range is the span; if neither has, the range keeps its
    // default.
    if (a && b)
        span.range = { std::min (a->start, b->start), std::max (a->end, b->end) };
    else if (a || b)
        span.range = a ? *a : *b;

    // A negative count must not reach the cast below, where it would ask for an enormous vector.
    const auto laneCount = std::max<std::int64_t> (0, MIXWELL_ENGINE (mix_numLanes) (mix));
    span.clipLanes.assign (static_cast<std::size_t> (laneCount), false);
    span.transitionLanes.assign (static_cast<std::size_t> (laneCount), false);
    // Lanes outside the mix are ignored here, so the callers below need no bounds checks of their
    // own.
    const auto flag = [laneCount] (std::vector<bool>& lanes, std::int64_t lane) {
        if (lane >= 0 && lane < laneCount)
            lanes[static_cast<std::size_t> (lane)] = true;
    };

    const auto p = placedOf (first);
    const auto q = placedOf (second);
    if (p && q)
    {
        if (p->lane == q->lane)
        {
            // The two tests are independent: a clip and a transition on lane 2 flag it in both
            // lists, two clips only in clipLanes.
            if (p->isClip || q->isClip)
                flag (span.clipLanes, p->lane);
            if (! p->isClip || ! q->isClip)
                flag (span.transitionLanes, p->lane);
        }
        else
        {
            // The items may come in either order: lanes 3 and 1 flag 1, 2 and 3.
            for (auto lane = std::min (p->lane, q->lane); lane <= std::max (p->lane, q->lane); ++lane)
            {
                flag (span.clipLanes, lane);
                flag (span.transitionLanes, lane);
            }
            span.tempoTargets = true;
        }
        return span;
    }
    // At least one item has no lane here. Mixed kinds, such as a clip and an interval, flag
    // nothing, so itemsInSpan finds nothing and selectMixItem keeps the clicked item.
    if (first.kind() == second.kind())
    {
        span.intervals = first.kind() == Kind::interval;
        span.tempoTargets = first.kind() == Kind::tempoTarget;
    }
    return span;
}

std::vector<EditItem> itemsInSpan (const ItemSpan& span, bridge::Handle<MixHandle> mix)
{
    std::vector<EditItem> items;
    // With no lane flagged the walk over the mix's clips is skipped altogether.
    if (std::find (span.clipLanes.begin(), span.clipLanes.end(), true) != span.clipLanes.end())
        for (const auto clip : bridge::clipsOf (mix))
            if (clip && flagged (span.clipLanes, bridge::laneIndexOf (clip)) && within (bridge::rangeOnMixInBeats (clip), span.range))
                items.push_back (EditItem::ofClip (clip));

    if (std::find (span.transitionLanes.begin(), span.transitionLanes.end(), true) != span.transitionLanes.end())
    {
        const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
        for (std::int64_t i = 0; i < count; ++i)
        {
            const auto transition = MIXWELL_ENGINE (mix_effectBlock) (mix, i);
            if (transition && flagged (span.transitionLanes, MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition))
                && within (bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition)), span.range))
                items.push_back (EditItem::ofClipTransition (transition));
        }
    }

    if (span.intervals)
        for (const auto interval : bridge::intervalsOf (mix))
            if (interval && within (bridge::intervalSpanInBeats (mix, interval), span.range))
                items.push_back (EditItem::ofInterval (interval));

    if (span.tempoTargets)
    {
        const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
        const auto count = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
        for (std::int64_t i = 0; i < count; ++i)
        {
            const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i);
            if (! target)
                continue;
            // A tempo target is a point rather than a range, so it is compared with both ends
            // directly.
            const double position = MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target);
            if (position >= span.range.start && position <= span.range.end)
                items.push_back (EditItem::ofTempoTarget (target));
        }
    }
    return items;
}

void selectMixItem (editing::MixEditorState& editor, const EditItem& item, Qt::KeyboardModifiers modifiers)
{
    const bool command = modifiers.testFlag (Qt::ControlModifier);
    const bool shift = modifiers.testFlag (Qt::ShiftModifier);
    auto items = editor.selection();

    // This looks at the selection before automation items are dropped: a Ctrl click while only
    // automation is selected leaves the focus where it is.
    if (items.empty() || (! command && ! shift))
        editor.setPrimaryItem (item, false);
    std::erase_if (items, [] (const EditItem& selected) { return selected.kind() == Kind::automation; });

    if (shift)
    {
        if (items.empty())
            items.push_back (item);
        else
        {
            // The order of the selection matters: its first item is the anchor from which the span
            // is measured.
            items = itemsInSpan (spanOfTwoItems (items.front(), item, editor.mix()), editor.mix());
            if (items.empty())
                items.push_back (item);
        }
    }
    else if (command)
    {
        if (const auto found = std::find (items.begin(), items.end(), item); found != items.end())
            items.erase (found);
        else
            items.push_back (item);
    }
    else
        items = { item };
    editor.setSelection (std::move (items), editing::MixEditorState::Primary::keep);
}

std::uint64_t groupKey (const editing::Song& group)
{
    // FNV-1a over the handles' values in order.
    std::uint64_t key = 14695981039346656037ull;
    for (const auto clip : group.clips)
    {
        // The handle's address is hashed, not the clip's content, so a key has meaning only within
        // one run. Taking the low byte first by shifting makes the result independent of the
        // machine's byte order. A group without clips gives the start value.
        auto value = static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (clip.get()));
        for (int byte = 0; byte < 8; ++byte)
        {
            key ^= value & 0xFF;
            key *= 1099511628211ull;
            value >>= 8;
        }
    }
    return key;
}
} // namespace editor
