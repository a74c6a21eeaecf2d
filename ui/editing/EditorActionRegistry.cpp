/*
 * Turns editor intents into runnable actions and connects keys to them. The constructor takes
 * commands from a table in intent order, pairs each one present with an availability test asked at
 * call time, and stores the results by intent value. The key tables name intents, and the binding
 * functions give the shortcut map callbacks that refer to the stored actions. The timeline keys
 * take another path: they call the viewport functions directly, with no intent and no availability
 * test from here.
 */
#include "ui/editing/EditorActionRegistry.h"

#include "ui/bridge/PlaybackToggle.h"
#include "ui/editing/ClipRoutines.h"
#include "ui/editing/ClipboardCommands.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/RemoveCommands.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SplitLoopCommands.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editing/TimelineKeyActions.h"
#include "ui/editing/UnboundAction.h"
#include "ui/kit/ShortcutMap.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace editing
{
namespace
{
    // The transition length of a digit option: 16, 32, 64 or 128 beats (4 to 32 bars).
    double transitionLengthOf (int option)
    {
        // The clamp keeps the table index in range: option 2 picks the third entry, 64 beats,
        // while -1 is read as 0 and 7 as 3.
        return transitionLengthOptions[static_cast<std::size_t> (std::clamp (option, 0, 3))].beats;
    }

    // The beat where playback is asked to start, or nothing without a range. A range may run
    // backwards, so the smaller end is taken: 48 to 32 gives 32.
    std::optional<double> rangeStartOf (const MixEditorState& editor)
    {
        const auto& range = editor.rangeSelection();
        if (! range)
            return std::nullopt;
        return std::min (range->range.start, range->range.end);
    }

    // Works on a copy and appends only items not yet in it, so what was selected keeps its place.
    // The order matters because the mute and solo commands take their lane from the first item.
    void addDownstreamToSelection (MixEditorState& editor)
    {
        auto items = editor.selection();
        for (auto& item : selectAllDownstream (editor))
            if (std::find (items.begin(), items.end(), item) == items.end())
                items.push_back (std::move (item));
        editor.setSelection (std::move (items));
    }

    // `closeGap` reaches only the range cut; songs and whole items are removed the same way with
    // or without Shift.
    void removeSelection (MixEditorState& editor, SongListModel* songList, bool closeGap)
    {
        // Rows selected in the song list are the songs to remove; else a range inside one clip
        // cuts that piece out, and anything else removes the selected items.
        if (songList != nullptr && ! songList->selectedRows().empty())
            removeSongs (editor, *songList);
        else if (selectedExtent (editor) && clipUnderRangeStart (editor))
            removeClipRange (editor, closeGap);
        else
            removeItems (editor);
    }
} // namespace

EditorActionRegistry::EditorActionRegistry (MixEditorState& editor, MixClipboard& clipboard, bridge::Handle<ProjectHandle> project,
                                            SongListModel* songList)
    : tests (editor, clipboard, project, songList), editedState (editor), songRows (songList)
{
    using Options = const IntentOptions&;
    // The commands capture what these references refer to, the caller's objects, so they stay
    // valid after the constructor returns for as long as the editor and clipboard live.
    auto& state = editor;
    auto& copied = clipboard;
    const auto mixProject = project;

    // Position alone links a command to its intent: entry n serves the `EditorIntent` of value n.
    // An intent added or moved in the enum needs the same change here, or its keys run another
    // command. An empty entry marks an intent with no command of its own.
    const std::function<void (Options)> commands[editorIntentCount] = {
        [&state, mixProject] (Options) { bridge::togglePlayback (mixProject, rangeStartOf (state)); },
        [&state] (Options) { addDownstreamToSelection (state); },
        [&state, songList] (Options options) { removeSelection (state, songList, options.shift); },
        [&state] (Options) { clearEditorSelection (state); },
        [&state] (Options) { splitClip (state); },
        [&state] (Options) { alignGridToSelection (state); },
        [&state, &copied] (Options) { copyItems (state, copied); },
        [&state, &copied] (Options options) { copyStem (state, copied, options.option); },
        [&state, &copied] (Options) { cutItems (state, copied); },
        [&state, &copied] (Options) { pasteItems (state, copied); },
        [&state] (Options) {
            // The selection is pruned between the step and the notification, so the listeners of
            // `historyStepped` run after both. Redo keeps the same order.
            undo (state.mix());
            state.pruneSelection();
            state.historyStepped.notify();
        },
        [&state] (Options) {
            redo (state.mix());
            state.pruneSelection();
            state.historyStepped.notify();
        },
        [&state] (Options) { toggleMute (state.mix(), state.selection()); },
        [&state] (Options) { toggleSolo (state.mix(), state.selection(), false); },
        [&state] (Options) { toggleSolo (state.mix(), state.selection(), true); },
        [&state] (Options) { deactivateClips (state); },
        [&state] (Options options) { setTransitionLength (state, transitionLengthOf (options.option)); },
        [&state, &copied] (Options options) { stemOrLength (state, copied, options.option, transitionLengthOf (options.option)); },
        {}, // new mix: the library's tabs
        {}, // the canvas's pending target
        {}, // close the mix tab: the library's tabs
        {}, // the library's search field
        [&state] (Options options) { loopClip (state, options.shift); },
    };

    actions.reserve (editorIntentCount);
    for (const auto intent : allEditorIntents)
    {
        const auto& command = commands[static_cast<std::size_t> (intent)];
        // An intent without a command still takes a place, because `action()` indexes by the
        // intent's value and a skipped entry would shift all later ones. The bound actions capture
        // `this`, which stays right because the registry can be neither copied nor moved.
        if (! command)
            actions.push_back (UnboundAction());
        else
            actions.emplace_back ([this, intent] { return tests.isAvailable (intent); }, command);
    }
}

namespace
{
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
    constexpr Qt::KeyboardModifiers ctrl = kit::ShortcutMap::primary;
    constexpr Qt::KeyboardModifiers shift = kit::ShortcutMap::second;
    constexpr Qt::KeyboardModifiers ctrlShift = kit::ShortcutMap::primary | kit::ShortcutMap::second;
    using Binding = EditorActionRegistry::KeyBinding;

    // Plain rows pass the default options, no shift and option 0. The digit keys count from 1 and
    // their options from 0, so Ctrl+3 carries option 2, which as a length is 64 beats.
    const Binding appKeys[] = {
        { Qt::Key_Escape, none, EditorIntent::clearSelection, {} },
        { Qt::Key_Space, none, EditorIntent::playOrStop, {} },
        { Qt::Key_Backspace, none, EditorIntent::remove, {} },
        { Qt::Key_Delete, none, EditorIntent::remove, {} },
        { Qt::Key_Backspace, shift, EditorIntent::remove, { .shift = true } },
        { Qt::Key_Delete, shift, EditorIntent::remove, { .shift = true } },
        { Qt::Key_A, ctrl, EditorIntent::selectAllDownstream, {} },
        { Qt::Key_C, ctrl, EditorIntent::copy, {} },
        { Qt::Key_X, ctrl, EditorIntent::cut, {} },
        { Qt::Key_V, ctrl, EditorIntent::paste, {} },
        { Qt::Key_Z, ctrl, EditorIntent::undo, {} },
        { Qt::Key_Z, ctrlShift, EditorIntent::redo, {} },
        { Qt::Key_E, ctrl, EditorIntent::split, {} },
        { Qt::Key_G, ctrl, EditorIntent::alignGrid, {} },
        { Qt::Key_F, ctrl, EditorIntent::focusLibrarySearch, {} },
        { Qt::Key_T, ctrl, EditorIntent::newMix, {} },
        { Qt::Key_W, ctrl, EditorIntent::closeMixTab, {} },
        { Qt::Key_1, ctrl, EditorIntent::stemOrLength, { .option = 0 } },
        { Qt::Key_2, ctrl, EditorIntent::stemOrLength, { .option = 1 } },
        { Qt::Key_3, ctrl, EditorIntent::stemOrLength, { .option = 2 } },
        { Qt::Key_4, ctrl, EditorIntent::stemOrLength, { .option = 3 } },
    };

    // S and Ctrl+S name different intents, while Ctrl+D and Ctrl+Shift+D share one and differ only
    // in its options.
    const Binding screenKeys[] = {
        { Qt::Key_0, none, EditorIntent::deactivateClips, {} },
        { Qt::Key_M, none, EditorIntent::muteLane, {} },
        { Qt::Key_S, none, EditorIntent::soloLane, {} },
        { Qt::Key_S, ctrl, EditorIntent::soloLaneAdditively, {} },
        { Qt::Key_D, ctrl, EditorIntent::loopClip, {} },
        { Qt::Key_D, ctrlShift, EditorIntent::loopClip, { .shift = true } },
    };

    void bindTable (const EditorActionRegistry& registry, kit::ShortcutMap& map, std::span<const Binding> table)
    {
        for (const auto& binding : table)
        {
            // Refers to an element of the registry's vector, which is filled in the constructor
            // and not resized afterwards, so the reference outlives this loop. It would dangle if
            // actions were added later.
            const auto& bound = registry.action (binding.intent);
            // The options are copied into the callback, so it does not depend on the table row.
            // Availability goes to the map as a callback of its own, which is why the first one
            // calls `run` and not `invoke`.
            map.bind (
                binding.key, binding.modifiers, [&bound, options = binding.options] { bound.run (options); },
                [&bound] { return bound.isAvailable(); });
        }
    }

    // The songs' grids in the order of their starts, from the song list when there is one.
    std::vector<SongGridSection> sectionsOf (const MixEditorState& editor, SongListModel* songList)
    {
        std::vector<Song> songs;
        if (songList != nullptr)
            for (const auto& row : songList->rows())
                songs.push_back (row.song);
        else
            for (const auto& lane : editor.songsByLane())
                songs.insert (songs.end(), lane.begin(), lane.end());
        // Songs gathered lane by lane are not in order of start: lanes holding starts 0, 64 and 32
        // must become 0, 32, 64, since snapping to the song grid relies on ordered sections. The
        // stable sort keeps songs with equal starts in the order they were gathered.
        std::stable_sort (songs.begin(), songs.end(),
                          [] (const Song& a, const Song& b) { return songRange (a).start < songRange (b).start; });
        return gridSectionsOf (songs);
    }
} // namespace

std::span<const EditorActionRegistry::KeyBinding> EditorActionRegistry::appScopeKeys()
{
    return appKeys;
}

std::span<const EditorActionRegistry::KeyBinding> EditorActionRegistry::screenScopeKeys()
{
    return screenKeys;
}

void EditorActionRegistry::bindAppShortcuts (kit::ShortcutMap& map) const
{
    bindTable (*this, map, appKeys);
}

void EditorActionRegistry::bindScreenShortcuts (kit::ShortcutMap& map, TimelineKeys timeline) const
{
    bindTable (*this, map, screenKeys);
    // Without a viewport the table's keys are bound and the arrow and zoom keys are left out.
    if (timeline.viewport == nullptr)
        return;

    // Locals are captured in place of `this`, so the timeline callbacks refer to the editor, song
    // list and viewport themselves and not to the registry.
    auto& editor = editedState;
    auto* songList = songRows;
    auto* viewport = timeline.viewport;
    // Each callback that needs the transients holds its own copy, but the pointers inside still
    // refer to the owner's objects.
    const auto transients = timeline.transients;
    for (const bool left : { true, false })
    {
        // The sections are rebuilt at each press, so a step follows the songs as they are then and
        // not as they were when the key was bound.
        map.bind (left ? Qt::Key_Left : Qt::Key_Right, none, [&editor, songList, viewport, transients, left] {
            stepRangeInView (editor, sectionsOf (editor, songList), *viewport, left, transients);
        });
        map.bind (left ? Qt::Key_Left : Qt::Key_Right, shift,
                  [&editor, viewport, transients, left] { nudgeRangeEdge (editor, *viewport, left, transients); });
    }
    // Changing lane takes no transients, unlike the steps and nudges above.
    for (const bool up : { true, false })
        map.bind (up ? Qt::Key_Up : Qt::Key_Down, none, [&editor, viewport, up] { stepLane (editor, *viewport, up); });
    map.bind (Qt::Key_Equal, none, [&editor, viewport] { zoomKey (editor, *viewport, false); });
    map.bind (Qt::Key_Minus, none, [&editor, viewport] { zoomKey (editor, *viewport, true); });
}

// Default timeline keys have a null viewport, so only the table's keys are bound.
void EditorActionRegistry::bindScreenShortcuts (kit::ShortcutMap& map) const
{
    bindScreenShortcuts (map, TimelineKeys {});
}

// Goes through the overload without a viewport, so a view using this gets no arrow or zoom keys.
void EditorActionRegistry::bindShortcuts (kit::ShortcutMap& map) const
{
    bindAppShortcuts (map);
    bindScreenShortcuts (map);
}
} // namespace editing
