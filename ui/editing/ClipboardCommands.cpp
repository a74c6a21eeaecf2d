/*
 * Carries clips and other mix items between the mix and the clipboard as state XML. Copy and cut
 * work on the clip under the range start when the range has an extent, and otherwise on the
 * selection. Paste rebuilds objects from the stored state and takes one of two routes: a single
 * clip dropped on a clip of its own song opens a gap in that song, while anything else is shifted
 * as a block and trims what it lands on. In both routes new objects stay owned here until the mix
 * takes them, room is cleared before anything moves, and the songs are refreshed before the new
 * selection is set.
 */
#include "ui/editing/ClipboardCommands.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/editing/ClipRoutines.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/RemoveCommands.h"
#include "ui/editing/TransactionScope.h"

#include <algorithm>

namespace editing
{
namespace
{
    using bridge::Handle;
    using bridge::OwnedEngineHandle;
    using bridge::TimeRange;

    constexpr const char* cutClipRangeName = "Cut clip range";
    constexpr const char* pasteName = "Paste mix item";
    constexpr const char* insertIntoGroupName = "Insert clip into group";

    TimeRange transitionRange (Handle<MixClipTransitionHandle> transition)
    {
        return TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    }


    // Example: the target spans beats 16 to 32, x is 20 and the pasted clip is 8 long. The target
    // is split at offset 4, the part from 20 moves to 28, and the pasted clip fills 20 to 28.
    void insertIntoGroup (MixEditorState& editor, OwnedEngineHandle<MixClipHandle> pasted, Handle<MixClipHandle> target, double x)
    {
        const auto mix = editor.mix();
        Handle<MixClipHandle> placed;
        {
            // The scope covers the changes to the mix and closes before the songs are refreshed
            // and the selection is set.
            TransactionScope scope (mix, insertIntoGroupName);
            const auto targetRange = bridge::rangeOnMixInBeats (target);
            const auto lane = bridge::laneIndexOf (target);
            const auto song = Handle<SongHandle> (MIXWELL_ENGINE (mixClip_sourceSongInfo) (target).song);
            // The offset is relative to the target's start. At offset 0 no cut is needed: the
            // whole target starts at x and moves along as a follower.
            if (const double offset = x - targetRange.start; offset > 0.0 && offset < targetRange.length())
                MIXWELL_ENGINE (mix_splitClip) (mix, target, offset);

            const double length = bridge::rangeOnMixInBeats (pasted.handle()).length();
            // Collected after the split, so the right-hand part is among them, and before the
            // pasted clip joins the mix, so that one is not.
            const auto followers = followingClipsOfSong (mix, lane, song, x);
            std::vector<EditItem> moved;
            for (const auto follower : followers)
                moved.push_back (EditItem::ofClip (follower));
            // Runs while the followers are still in place, since it works out their destination
            // from the shift. It gets a copy of the items; the loop below does the actual move.
            clearRoomFor (editor, moved, 0, length);
            // Each follower shifts by the same length, so the gaps between them are kept.
            for (const auto follower : followers)
                MIXWELL_ENGINE (mixClip_moveTo) (follower, lane, bridge::rangeOnMixInBeats (follower).start + length, false);
            // Songs are built by walking the clips in mix order, so the order has to be put right
            // once the starts have changed.
            MIXWELL_ENGINE (mix_sortClips) (mix);

            // The clip gets its lane and start while it is still outside the mix; adding it then
            // hands over ownership.
            MIXWELL_ENGINE (mixClip_moveTo) (pasted.handle(), lane, x, false);
            placed = bridge::addClipToMix (mix, std::move (pasted));
        }
        editor.refreshSongs();
        // An empty handle means that the mix did not take the clip, so there is nothing to select.
        if (placed)
            selectSingleItem (editor, EditItem::ofClip (placed));
        else
            editor.clearSelection();
    }

    // The new objects of a general paste, each kind in entry order, and the items they are.
    struct PastedObjects
    {
        // These lists own the objects until the mix takes them, while the items only borrow the
        // same handles. An item must therefore go when its object is freed.
        std::vector<OwnedEngineHandle<MixClipHandle>> clips;
        std::vector<OwnedEngineHandle<MixClipTransitionHandle>> transitions;
        std::vector<OwnedEngineHandle<StructureIntervalHandle>> intervals;
        std::vector<OwnedEngineHandle<TempoTargetHandle>> targets;
        std::vector<EditItem> items;
    };

    PastedObjects makeObjects (const MixClipboard& clipboard, Handle<MixHandle> mix)
    {
        PastedObjects made;
        // An entry whose state gives no object is skipped, as are kinds without a case here, so
        // fewer objects than entries may come out.
        for (const auto& entry : clipboard.entries())
            switch (entry.kind)
            {
                case EditItem::Kind::clip:
                    if (auto clip = bridge::clipFromStateXml (entry.stateXml, mix))
                    {
                        // The item is recorded first, because the handle is read from the owner
                        // that the next line moves away.
                        made.items.push_back (EditItem::ofClip (clip.handle()));
                        made.clips.push_back (std::move (clip));
                    }
                    break;
                case EditItem::Kind::clipTransition:
                    if (auto transition = bridge::clipTransitionFromStateXml (entry.stateXml, mix))
                    {
                        made.items.push_back (EditItem::ofClipTransition (transition.handle()));
                        made.transitions.push_back (std::move (transition));
                    }
                    break;
                case EditItem::Kind::interval:
                    // An interval is built against the mix's structure and a tempo target against
                    // its timeline, unlike clips and transitions, which take the mix itself.
                    if (auto interval = bridge::structureIntervalFromStateXml (entry.stateXml, MIXWELL_ENGINE (mix_structure) (mix)))
                    {
                        made.items.push_back (EditItem::ofInterval (interval.handle()));
                        made.intervals.push_back (std::move (interval));
                    }
                    break;
                case EditItem::Kind::tempoTarget:
                    if (auto target = bridge::tempoTargetFromStateXml (entry.stateXml, MIXWELL_ENGINE (mix_timeline) (mix)))
                    {
                        made.items.push_back (EditItem::ofTempoTarget (target.handle()));
                        made.targets.push_back (std::move (target));
                    }
                    break;
                default:
                    break;
            }
        return made;
    }

    // Frees the clips and transitions that would land off the mix's lanes and takes them out of
    // the pasted items, so that neither the collision pass nor the selection sees them.
    template <typename Tag, typename LaneOf, typename ItemOf>
    void dropOffLane (std::vector<OwnedEngineHandle<Tag>>& objects, std::vector<EditItem>& items, std::int64_t laneDelta,
                      std::int64_t laneCount, LaneOf laneOf, ItemOf itemOf)
    {
        // With three lanes and a shift of 2, an object on lane 0 lands on lane 2 and stays, while
        // one on lane 1 would land on lane 3 and goes. The item is erased while the object still
        // exists; returning true then destroys its owner.
        std::erase_if (objects, [&] (const OwnedEngineHandle<Tag>& object) {
            const auto lane = laneOf (object.handle()) + laneDelta;
            if (lane >= 0 && lane < laneCount)
                return false;
            std::erase (items, itemOf (object.handle()));
            return true;
        });
    }

    void pasteGeneral (MixEditorState& editor, const MixClipboard& clipboard)
    {
        const auto mix = editor.mix();
        auto pasted = makeObjects (clipboard, mix);
        // Leaving here keeps a paste that yields no objects from opening a transaction.
        if (pasted.items.empty())
            return;
        // Measured over all the pasted items, before any are dropped for their lane, so the
        // dropped ones still count towards both shifts.
        const auto snapshot = MoveSnapshot::of (pasted.items, mix);
        const auto& selection = editor.rangeSelection();
        // With the earliest item at beat 8 and a range from 40 back to 32, the shift is 32 - 8 =
        // 24 beats. Without a range the earliest item goes to beat 0.
        const double beatDelta = (selection ? std::min (selection->range.start, selection->range.end) : 0.0) - snapshot.earliestStart;
        // A negative last lane means that no lane shift applies. Otherwise, with the last lane at
        // 2 and the range on lane 1, the shift is -1, and a clip from lane 0 would land on -1 and
        // be dropped below.
        const std::int64_t laneDelta = snapshot.lastContentLane < 0 ? 0 : (selection ? selection->lane : 0) - snapshot.lastContentLane;

        std::vector<EditItem> accepted;
        {
            TransactionScope scope (mix, pasteName);
            const auto laneCount = MIXWELL_ENGINE (mix_numLanes) (mix);
            dropOffLane (pasted.clips, pasted.items, laneDelta, laneCount, bridge::laneIndexOf, EditItem::ofClip);
            dropOffLane (
                pasted.transitions, pasted.items, laneDelta, laneCount,
                [] (Handle<MixClipTransitionHandle> transition) { return MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition); },
                EditItem::ofClipTransition);
            // Must come before the loops that move the objects: the pass adds the shift itself, so
            // an item moved from 8 to 32 beforehand would be checked at 56. If every item was
            // dropped, it does nothing.
            clearRoomFor (editor, pasted.items, laneDelta, beatDelta);

            for (auto& clip : pasted.clips)
            {
                // Both values are read from the clip's stored place and shifted, which keeps the
                // pasted clips in the same arrangement. As with the other kinds below, the object
                // is placed first and then given to the mix.
                MIXWELL_ENGINE (mixClip_moveTo) (clip.handle(), bridge::laneIndexOf (clip.handle()) + laneDelta,
                                                 bridge::rangeOnMixInBeats (clip.handle()).start + beatDelta, false);
                // Only an object that the mix hands back counts as accepted; a refused one is left
                // out of the selection.
                if (const auto added = bridge::addClipToMix (mix, std::move (clip)))
                    accepted.push_back (EditItem::ofClip (added));
            }
            for (auto& interval : pasted.intervals)
            {
                MIXWELL_ENGINE (mix_moveIntervalSpan) (mix, interval.handle(), bridge::intervalSpanInBeats (mix, interval.handle()).start + beatDelta);
                if (const auto added = bridge::addIntervalToMix (mix, std::move (interval)))
                    accepted.push_back (EditItem::ofInterval (added));
            }
            for (auto& transition : pasted.transitions)
            {
                // The handle is kept in a local because it is used for several calls before the
                // owner is moved into the mix.
                const auto held = transition.handle();
                MIXWELL_ENGINE (mixClipTransition_moveRangeOnMix) (held, transitionRange (held).start + beatDelta);
                MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (held, MIXWELL_ENGINE (mixClipTransition_laneIndex) (held) + laneDelta);
                if (const auto added = bridge::addEffectBlockToMix (mix, std::move (transition)))
                    accepted.push_back (EditItem::ofClipTransition (added));
            }
            const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
            for (auto& target : pasted.targets)
            {
                const auto held = target.handle();
                MIXWELL_ENGINE (mixTempoTarget_setPositionInBeats) (held, MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (held) + beatDelta);
                if (const auto added = bridge::addTempoTargetToTimeline (timeline, std::move (target)))
                    accepted.push_back (EditItem::ofTempoTarget (added));
            }

            // The accepted objects in entry order: the kinds were placed one after another.
            std::vector<EditItem> inEntryOrder;
            // Walks the original items and keeps those with an equal accepted one, so dropped and
            // refused items fall out. Equality compares handles, so this relies on the mix
            // returning the same handle that the item was recorded with.
            for (const auto& item : pasted.items)
                if (const auto found = std::find_if (accepted.begin(), accepted.end(), [&] (const EditItem& a) { return a == item; });
                    found != accepted.end())
                    inEntryOrder.push_back (*found);
            accepted = std::move (inEntryOrder);
            editor.refreshSongs();
            // One pasted item is selected as the primary one; several leave no primary item.
            if (accepted.size() == 1)
                selectSingleItem (editor, accepted.front());
            else
                editor.setSelection (accepted, MixEditorState::Primary::none);
        }
    }
} // namespace

void selectSingleItem (MixEditorState& editor, EditItem item)
{
    editor.setSelection ({ std::move (item) });
}

void copyItems (MixEditorState& editor, MixClipboard& clipboard)
{
    // Once there is an extent, the selection is never used as a fallback: with no clip under the
    // start, or when the copy cannot be made, the clipboard keeps what it had.
    if (const auto extent = selectedExtent (editor))
    {
        const auto clip = clipUnderRangeStart (editor);
        if (! clip)
            return;
        const auto copy = copyOfClipOver (editor.mix(), *clip, *extent);
        if (copy)
            clipboard.copyClip (copy.handle());
        return;
    }
    clipboard.copySelection (editor.selection());
}

void cutItems (MixEditorState& editor, MixClipboard& clipboard)
{
    const auto extent = selectedExtent (editor);
    if (! extent)
    {
        // The copy comes first, since the removal acts on the same selection.
        clipboard.copySelection (editor.selection());
        removeItems (editor);
        return;
    }
    const auto clip = clipUnderRangeStart (editor);
    if (! clip)
        return;
    const auto mix = editor.mix();
    {
        const double clipStart = bridge::rangeOnMixInBeats (*clip).start;
        TransactionScope scope (mix, cutClipRangeName);
        // The split wants beats from the clip's start: for a clip at 16 and an extent of 20 to 24,
        // it gets 4 to 8.
        const auto piece = splitClipRange (mix, *clip, { extent->start - clipStart, extent->end - clipStart });
        if (! piece)
            return;
        // The piece is stored, and its range, lane and song are read, while it is still in the
        // mix; the steps after its removal use only these saved values.
        clipboard.copyClip (piece);
        const auto pieceRange = bridge::rangeOnMixInBeats (piece);
        const auto lane = bridge::laneIndexOf (piece);
        // The search starts at the piece's end, so the remainder of the cut clip, which starts
        // right there, is found too.
        auto followers = followingClipsOfSong (mix, lane, Handle<SongHandle> (MIXWELL_ENGINE (mixClip_sourceSongInfo) (piece).song), pieceRange.end);
        // A piece of zero length starts at its own end and would be found as its own follower; it
        // must not be moved once it is removed.
        std::erase (followers, piece);
        removeClip (mix, piece);
        // Shifts by the piece's actual length, not the extent's. With a piece from 20 to 24,
        // followers at 24 and 40 go to 20 and 36, so only the cut gap closes and later gaps stay.
        for (const auto follower : followers)
            MIXWELL_ENGINE (mixClip_moveTo) (follower, lane, bridge::rangeOnMixInBeats (follower).start - pieceRange.length(), false);
    }
    editor.pruneSelection();
}

void pasteItems (MixEditorState& editor, const MixClipboard& clipboard)
{
    if (clipboard.holdsSingleClip())
    {
        // A single clip needs a range to say where it goes, so without one nothing is pasted.
        // Several entries, in contrast, go on to the general paste, which then starts at beat 0.
        const auto& selection = editor.rangeSelection();
        if (! selection)
            return;
        // Built early because its source song decides the route. If the songs differ or no clip
        // lies under the start, this object is released and the general paste builds its own from
        // the same entry.
        auto pasted = bridge::clipFromStateXml (clipboard.entries().front().stateXml, editor.mix());
        if (! pasted)
            return;
        if (const auto target = clipUnderRangeStart (editor); target && playSameSong (*target, pasted.handle()))
        {
            insertIntoGroup (editor, std::move (pasted), *target, std::min (selection->range.start, selection->range.end));
            return;
        }
    }
    pasteGeneral (editor, clipboard);
}
} // namespace editing
