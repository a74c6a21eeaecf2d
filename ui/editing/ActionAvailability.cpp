/*
 * Decides whether an editor command may run by combining the item selection, the range selection,
 * the clipboard and queries to the engine. One switch maps each intent to its rule, and small
 * private tests hold the conditions that several rules share. Rules about a clip under the range
 * first turn the range into an ordered time selection and then ask the engine which clip lies
 * there. An empty range counts as a cursor, and the rules differ in whether a cursor is enough.
 */
#include "ui/editing/ActionAvailability.h"

#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"

#include <algorithm>
#include <optional>

namespace editing
{
namespace
{
    using Kind = EditItem::Kind;

    // The range selection as the commands read it: its ends in order (a range dragged leftwards
    // comes reversed), its position the lower end.
    std::optional<bridge::TimeSelection> timeSelectionOf (const MixEditorState& editor)
    {
        const auto& selection = editor.rangeSelection();
        if (! selection)
            return std::nullopt;
        const auto& range = selection->range;
        // A range dragged from 12 back to 4 is passed on as 4 to 12, so the engine queries never
        // see reversed ends.
        return bridge::TimeSelection { editor.mix(), selection->lane,
                                       { std::min (range.start, range.end), std::max (range.start, range.end) } };
    }

    // Gives no clip for a cursor, even when it stands on one, because a cursor covers nothing.
    // Commands that act on covered material rely on this.
    std::optional<bridge::Handle<MixClipHandle>> clipUnderNonEmptyRange (const MixEditorState& editor)
    {
        const auto selection = timeSelectionOf (editor);
        if (! selection || selection->isEmpty())
            return std::nullopt;
        return bridge::clipAt (*selection, true);
    }
} // namespace

ActionAvailability::ActionAvailability (const MixEditorState& editor, const MixClipboard& clipboard, bridge::Handle<ProjectHandle> project,
                                        SongListModel* songList)
    : editor (editor), clipboard (clipboard), project (project), songList (songList)
{
}

bool ActionAvailability::isAvailable (EditorIntent intent) const
{
    const auto& selection = editor.selection();
    switch (intent)
    {
        case EditorIntent::playOrStop:
            // The null test has to come first, so that the engine is not asked about a project
            // that is not there.
            return ! project.isNull() && bridge::loadedMixOf (project).has_value();
        case EditorIntent::selectAllDownstream:
            // One clip or song among other items is enough here, while deactivating clips below
            // needs the whole selection to be of these kinds.
            return std::any_of (selection.begin(), selection.end(),
                                [] (const EditItem& item) { return item.kind() == Kind::clip || item.kind() == Kind::song; });
        case EditorIntent::remove:
            // The local tests come first, so the engine is asked for a clip only when neither list
            // rows nor items are selected. The song list may be null.
            return (songList != nullptr && ! songList->selectedRows().empty()) || ! selection.empty() || clipUnderRange();
        case EditorIntent::clearSelection:
        {
            const auto range = timeSelectionOf (editor);
            // A cursor alone does not count as something to clear.
            return ! selection.empty() || (range && ! range->isEmpty());
        }
        case EditorIntent::split:
            return splittableClipUnderCursor();
        case EditorIntent::alignGrid:
            return clipAtRangeStart();
        case EditorIntent::copy:
        case EditorIntent::cut:
            // A selection made up only of automation, or only of transition effects, refuses at
            // once, even with a clip under the range. If a clip is selected beside automation, the
            // command stays available.
            if (onlyOfKind (Kind::automation) || onlyOfKind (Kind::transitionEffect))
                return false;
            return ! selection.empty() || clipUnderRange();
        case EditorIntent::copyStem:
            // A single selected clip decides alone: if it has no stems the answer is false, and
            // the range is not looked at.
            if (oneOfKind (Kind::clip))
                return bridge::areStemsAvailable (selection.front().clip());
            return stemsUnderRange();
        case EditorIntent::paste:
            // Pasting needs only a position, so an empty range will do.
            return editor.rangeSelection().has_value() && ! clipboard.entries().empty();
        case EditorIntent::undo:
            return bridge::canUndo (editor.mix());
        case EditorIntent::redo:
            return bridge::canRedo (editor.mix());
        case EditorIntent::deactivateClips:
            // all_of is true for an empty selection, so emptiness has to be ruled out separately.
            return ! selection.empty()
                && std::all_of (selection.begin(), selection.end(),
                                [] (const EditItem& item) { return item.kind() == Kind::clip || item.kind() == Kind::song; });
        case EditorIntent::setTransitionLength:
            return oneOfKind (Kind::clipTransition);
        case EditorIntent::stemOrLength:
            return stemsUnderRange() || oneOfKind (Kind::clipTransition);
        case EditorIntent::placeAtPendingTarget:
            // Stricter than rangeWithPendingTarget, which does not ask for a clip at the range's
            // start.
            return clipAtRangeStart() && pendingTargetSet();
        case EditorIntent::loopClip:
            return oneOfKind (Kind::clip) || clipUnderRange();
        case EditorIntent::muteLane:
        case EditorIntent::soloLane:
        case EditorIntent::soloLaneAdditively:
        case EditorIntent::newMix:
        case EditorIntent::closeMixTab:
        case EditorIntent::focusLibrarySearch:
            return true;
    }
    // Reached only by a value that the switch does not list, which then counts as unavailable.
    return false;
}

bool ActionAvailability::exactlyOneOf (std::initializer_list<EditItem::Kind> kinds) const
{
    const auto& selection = editor.selection();
    // The size is tested first, since front() must not be called on an empty selection.
    return selection.size() == 1 && std::find (kinds.begin(), kinds.end(), selection.front().kind()) != kinds.end();
}

bool ActionAvailability::rangeWithPendingTarget() const
{
    return editor.rangeSelection().has_value() && pendingTargetSet();
}

bool ActionAvailability::canSendSongsToTarget (bool targetListSet, std::span<const bridge::SongRecord> songs) noexcept
{
    return targetListSet && ! songs.empty();
}

bool ActionAvailability::hasSongs (std::span<const bridge::SongRecord> songs) noexcept
{
    return ! songs.empty();
}

bool ActionAvailability::oneOfKind (EditItem::Kind kind) const
{
    return exactlyOneOf ({ kind });
}

bool ActionAvailability::onlyOfKind (EditItem::Kind kind) const
{
    const auto& selection = editor.selection();
    // Without the test for emptiness, no selection at all would pass as being of any kind.
    return ! selection.empty()
        && std::all_of (selection.begin(), selection.end(), [kind] (const EditItem& item) { return item.kind() == kind; });
}

bool ActionAvailability::clipUnderRange() const
{
    return clipUnderNonEmptyRange (editor).has_value();
}

bool ActionAvailability::clipAtRangeStart() const
{
    const auto selection = timeSelectionOf (editor);
    // A cursor is accepted here, and so is one exactly on the clip's first position, where
    // splitting would refuse it.
    return selection && bridge::hasClipAt (*selection, true);
}

bool ActionAvailability::splittableClipUnderCursor() const
{
    // A cut at a clip's very start would leave an empty piece: a cursor needs the clip to begin
    // strictly before it, a range may begin on the clip's start.
    const auto selection = timeSelectionOf (editor);
    return selection && bridge::hasClipAt (*selection, ! selection->isEmpty());
}

bool ActionAvailability::stemsUnderRange() const
{
    const auto clip = clipUnderNonEmptyRange (editor);
    // The clip found is handed straight on, so the stems asked about are those of the clip under
    // the range and not of a selected one.
    return clip && bridge::areStemsAvailable (*clip);
}
} // namespace editing
