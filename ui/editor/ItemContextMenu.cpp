/*
 * Builds the context menu for the current selection and shows it at a given point.
 * openItemContextMenu() chooses a builder by the number and kind of selected items, and the
 * builders share the entry helpers below. Labels and enabled states are read from the engine and
 * the time cursor when the entries are built, while the commands run through the action registry.
 * Transitions go to a hook of the canvas instead, and a tap on one is handled at the end.
 */
#include "ui/editor/ItemContextMenu.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/ClipGestures.h"
#include "ui/editor/EditorCommandMenu.h"
#include "ui/editor/MixItemSelection.h"
#include "ui/kit/ContextMenu.h"

#include <QGuiApplication>

#include <optional>

namespace editor
{
namespace
{
    using editing::EditorIntent;
    using editing::EditItem;

    const QColor setOriginIconTint { 227, 232, 234 };
    const auto soloIcon = QStringLiteral ("assets/icons/lane_solo.svg");
    const auto muteIcon = QStringLiteral ("assets/icons/lane_mute.svg");

    const editing::EditorActionRegistry& actionsOf (const CanvasState& canvas)
    {
        // The canvas must have its action registry set. openItemContextMenu() checks this before
        // building; other callers of the builders have to ensure it themselves.
        return *canvas.actions;
    }

    // The time cursor: the range selection's position and lane.
    std::optional<editing::RangeSelection> cursorOf (const CanvasState& canvas)
    {
        return canvas.editor.rangeSelection();
    }

    kit::MenuEntry pasteEntry (const editing::EditorActionRegistry& actions)
    {
        return commandMenuEntry (actions, QStringLiteral ("Paste"), QStringLiteral ("assets/icons/paste.png"), shortcutHint ("v", true, false),
                                 EditorIntent::paste);
    }

    kit::MenuEntry selectDownstreamEntry (const editing::EditorActionRegistry& actions)
    {
        auto entry = commandMenuEntry (actions, QStringLiteral ("Select all downstream"), QStringLiteral ("assets/icons/select_downstream.svg"),
                                       shortcutHint ("a", true, false), EditorIntent::selectAllDownstream);
        entry.iconSize = { 20, 20 };
        return entry;
    }

    // The additive solo is read as the entry is chosen: Ctrl (Command) or Meta (Control) then.
    kit::MenuEntry soloEntry (const CanvasState& canvas, std::int64_t lane)
    {
        const auto& actions = actionsOf (canvas);
        // Decides only the label, as the menu is built; choosing the entry sends the same intent
        // whether the lane is soloed or not.
        const bool soloed = MIXWELL_ENGINE (mix_laneSoloState) (canvas.editor.mix(), lane);
        auto entry = commandMenuEntry (actions, soloed ? QStringLiteral ("Unsolo lane") : QStringLiteral ("Solo lane"), soloIcon,
                                       shortcutHint ("s", false, false), EditorIntent::soloLane);
        const auto modifiers = canvas.keyboardModifiers;
        // Replaces the entry's action. The registry is captured by reference and must outlive the
        // menu, while the modifier source is copied, so the canvas itself is not needed later.
        entry.action = [&actions, modifiers] {
            // The canvas's own source wins when set; otherwise the keyboard is queried directly,
            // since the modifiers of the click that opened the menu may have been released by now.
            const auto held = modifiers ? modifiers() : QGuiApplication::queryKeyboardModifiers();
            const bool additive = held.testFlag (Qt::ControlModifier) || held.testFlag (Qt::MetaModifier);
            actions.invoke (additive ? EditorIntent::soloLaneAdditively : EditorIntent::soloLane);
        };
        return entry;
    }

    kit::MenuEntry muteEntry (const CanvasState& canvas, std::int64_t lane, bool withLane)
    {
        // The label names what the command will do, so a muted lane offers "Unmute". The word
        // "lane" is added for a clip's menu and left out for a group's.
        const bool muted = MIXWELL_ENGINE (mix_laneMuteState) (canvas.editor.mix(), lane);
        const QString text = muted ? QStringLiteral ("Unmute") : QStringLiteral ("Mute");
        return commandMenuEntry (actionsOf (canvas), withLane ? text + QStringLiteral (" lane") : text, muteIcon,
                                 shortcutHint ("m", false, false), EditorIntent::muteLane);
    }

    // The caller decides `enabled`, because a clip and a group test the cursor differently. The
    // entry stays in the menu when disabled, so its layout does not shift.
    kit::MenuEntry splitEntry (const editing::EditorActionRegistry& actions, bool enabled)
    {
        auto entry = commandMenuEntry (actions, QStringLiteral ("Split"), QStringLiteral ("assets/icons/split.png"), shortcutHint ("e", false, false),
                                       EditorIntent::split);
        entry.textColour = splitEntryColour;
        entry.enabled = enabled;
        return entry;
    }

    kit::MenuEntry setDownbeatOriginEntry (const editing::EditorActionRegistry& actions, bool enabled)
    {
        auto entry = commandMenuEntry (actions, QStringLiteral ("Set downbeat origin"), QStringLiteral ("assets/icons/set_grid_origin.svg"),
                                       shortcutHint ("g", true, false), EditorIntent::alignGrid);
        entry.textColour = splitEntryColour;
        entry.iconSize = { 20, 20 };
        entry.iconTint = setOriginIconTint;
        entry.enabled = enabled;
        return entry;
    }

    void append (std::vector<kit::MenuEntry>& entries, std::vector<kit::MenuEntry> more)
    {
        for (auto& entry : more)
            entries.push_back (std::move (entry));
    }

    bool isInMix (const CanvasState& canvas, bridge::Handle<MixClipHandle> clip)
    {
        // The null test comes first, so the engine is never asked about an empty handle.
        return clip && MIXWELL_ENGINE (mix_containsClip) (canvas.editor.mix(), clip);
    }
} // namespace

std::vector<kit::MenuEntry> clipMenuEntries (CanvasState& canvas, bridge::Handle<MixClipHandle> clip)
{
    const auto& actions = actionsOf (canvas);
    const auto lane = bridge::laneIndexOf (clip);
    const auto range = bridge::rangeOnMixInBeats (clip);
    const auto cursor = cursorOf (canvas);
    const bool onLane = cursor && cursor->lane == lane;
    // The 0.0 stands in for a missing cursor and is never compared: onLane is false then, and the
    // tests below stop there.
    const double at = cursor ? cursor->range.start : 0.0;

    auto entries = leadingClipboardEntries (actions);
    entries.push_back (pasteEntry (actions));
    entries.push_back (copyStemEntry (actions));
    entries.push_back (kit::MenuEntry::divider());
    entries.push_back (selectDownstreamEntry (actions));
    const bool deactivated = MIXWELL_ENGINE (mixClip_deactivated) (clip);
    entries.push_back (commandMenuEntry (actions, deactivated ? QStringLiteral ("Activate clip") : QStringLiteral ("Deactivate clip"), muteIcon,
                                         shortcutHint ("0", false, false), EditorIntent::deactivateClips));
    entries.push_back (soloEntry (canvas, lane));
    entries.push_back (muteEntry (canvas, lane, true));
    entries.push_back (kit::MenuEntry::divider());
    entries.push_back (commandMenuEntry (actions, QStringLiteral ("Loop"), QStringLiteral ("assets/icons/loop.svg"), shortcutHint ("d", false, false),
                                         EditorIntent::loopClip));
    // Splitting needs the cursor strictly inside the clip, as a cut at an edge would leave an
    // empty piece. For a clip from 8 to 24, beat 8 disables Split but enables the downbeat origin
    // below; beat 24 disables both.
    entries.push_back (splitEntry (actions, onLane && range.start < at && at < range.end));
    entries.push_back (setDownbeatOriginEntry (actions, onLane && range.start <= at && at < range.end));
    append (entries, trailingEntries (actions));
    return entries;
}

std::vector<kit::MenuEntry> groupMenuEntries (CanvasState& canvas, const editing::Song& group)
{
    const auto& actions = actionsOf (canvas);
    // The first clip decides the lane for the whole group; the stored lane serves only a group
    // without clips.
    const auto lane = group.clips.empty() ? group.lane : bridge::laneIndexOf (group.clips.front());
    const auto cursor = cursorOf (canvas);
    const auto clipUnderCursor = [&] (bool startInclusive) {
        if (! cursor || cursor->lane != lane)
            return false;
        // Looks up the clip at a single point by passing an empty range at the cursor.
        // `startInclusive` carries the same distinction as in the clip menu: false for Split, true
        // for the downbeat origin.
        const auto clip = bridge::clipAt ({ canvas.editor.mix(), lane, { cursor->range.start, cursor->range.start } }, startInclusive);
        // The clip found may belong to something else on the same lane, so it counts only if the
        // group holds it.
        return clip && group.holds (*clip);
    };

    auto entries = leadingClipboardEntries (actions);
    entries.push_back (pasteEntry (actions));
    entries.push_back (kit::MenuEntry::divider());
    entries.push_back (selectDownstreamEntry (actions));
    entries.push_back (soloEntry (canvas, lane));
    entries.push_back (muteEntry (canvas, lane, false));
    entries.push_back (kit::MenuEntry::divider());
    entries.push_back (splitEntry (actions, clipUnderCursor (false)));
    entries.push_back (setDownbeatOriginEntry (actions, clipUnderCursor (true)));
    append (entries, trailingEntries (actions));
    return entries;
}

std::vector<kit::MenuEntry> multiItemMenuEntries (CanvasState& canvas, std::vector<kit::MenuEntry> extra)
{
    const auto& actions = actionsOf (canvas);
    auto entries = leadingClipboardEntries (actions);
    // Extra entries go between the clipboard entries and the trailing ones; with none given, just
    // those two sets remain.
    append (entries, std::move (extra));
    append (entries, trailingEntries (actions));
    return entries;
}

std::vector<kit::MenuEntry> intervalMenuEntries (CanvasState& canvas)
{
    // A single interval offers the same entries as a mixed selection, with nothing of its own.
    return multiItemMenuEntries (canvas);
}

int openItemContextMenu (CanvasState& canvas, QPointF globalPosition)
{
    const auto& selection = canvas.editor.selection();
    // Returns -1 when there is nothing selected or no way to show or run a menu. This check also
    // protects the dereferences of `actions` and `menus` further down.
    if (selection.empty() || canvas.menus == nullptr || canvas.actions == nullptr)
        return -1;
    std::vector<kit::MenuEntry> entries;
    // Two or more items get the general menu whatever their kinds; the kind matters only for a
    // single item.
    if (selection.size() >= 2)
        entries = multiItemMenuEntries (canvas);
    else
    {
        const auto& item = selection.front();
        switch (item.kind())
        {
            case EditItem::Kind::song:
                // Only the first clip is checked against the mix. An empty song is turned away
                // here, before front() would be called on an empty list.
                if (item.song().clips.empty() || ! isInMix (canvas, item.song().clips.front()))
                    return -1;
                entries = groupMenuEntries (canvas, item.song());
                break;
            case EditItem::Kind::clip:
                // A clip removed since the click (an undo, another view's edit) has nothing to offer.
                if (! isInMix (canvas, item.clip()))
                    return -1;
                entries = clipMenuEntries (canvas, item.clip());
                break;
            case EditItem::Kind::interval:
                entries = intervalMenuEntries (canvas);
                break;
            case EditItem::Kind::clipTransition:
                // The hook takes over the transition's menu, so the result is -1 even when it has
                // been called; callers cannot read -1 as "nothing happened".
                if (canvas.openTransitionMenu)
                    canvas.openTransitionMenu (item.clipTransition(), globalPosition);
                return -1;
            case EditItem::Kind::tempoTarget:
                entries = multiItemMenuEntries (canvas);
                break;
            default:
                return -1;
        }
    }
    // The entries are moved into the menu, and its result is passed on as this function's own.
    return kit::showContextMenu (*canvas.menus, std::move (entries), globalPosition.toPoint());
}

void tapTransition (CanvasState& canvas, bridge::Handle<MixClipTransitionHandle> transition, Qt::KeyboardModifiers modifiers)
{
    // The transition's start on the mix becomes the cursor position, so the tap sets both cursor
    // and selection from the same item.
    const auto range = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    takeSelectionFromLists (canvas);
    setTimeCursor (canvas, MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition), range.start);
    // The modifiers are passed on, leaving it to selectMixItem() how the tap combines with the
    // existing selection.
    selectMixItem (canvas.editor, EditItem::ofClipTransition (transition), modifiers);
    // The tutorial queue is optional; without it the tap ends here, with the cursor and selection
    // already set.
    if (canvas.tutorials == nullptr)
        return;
    // Picks the video by its key rather than its position, so reordering the list does no harm. If
    // no key matches, nothing is suggested.
    for (const auto& video : bridge::tutorialVideos())
        if (video.seenKey == "hasSeenAutomationsVideo")
            canvas.tutorials->suggest (video);
}
} // namespace editor
