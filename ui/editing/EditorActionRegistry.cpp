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
        return 16.0 * static_cast<double> (1 << std::clamp (option, 0, 3));
    }

    std::optional<double> rangeStartOf (const MixEditorState& editor)
    {
        const auto& range = editor.rangeSelection();
        if (! range)
            return std::nullopt;
        return std::min (range->range.start, range->range.end);
    }

    void addDownstreamToSelection (MixEditorState& editor)
    {
        auto items = editor.selection();
        for (auto& item : selectAllDownstream (editor))
            if (std::find (items.begin(), items.end(), item) == items.end())
                items.push_back (std::move (item));
        editor.setSelection (std::move (items));
    }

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
    : tests (editor, clipboard, project, songList)
{
    using Options = const IntentOptions&;
    auto& state = editor;
    auto& copied = clipboard;
    const auto mixProject = project;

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
            undo (state.mix());
            state.pruneSelection();
        },
        [&state] (Options) {
            redo (state.mix());
            state.pruneSelection();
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
        if (! command)
            actions.push_back (UnboundAction());
        else
            actions.emplace_back ([this, intent] { return tests.isAvailable (intent); }, command);
    }
}

void EditorActionRegistry::bindShortcuts (kit::ShortcutMap& map) const
{
    constexpr auto none = Qt::NoModifier;
    constexpr auto ctrl = kit::ShortcutMap::primary;
    constexpr auto ctrlShift = kit::ShortcutMap::primary | kit::ShortcutMap::second;
    const auto bindKey = [this, &map] (int key, Qt::KeyboardModifiers modifiers, EditorIntent intent, IntentOptions options = {}) {
        const auto& bound = action (intent);
        map.bind (
            key, modifiers, [&bound, options] { bound.run (options); }, [&bound] { return bound.isAvailable(); });
    };

    bindKey (Qt::Key_Space, none, EditorIntent::playOrStop);
    bindKey (Qt::Key_A, ctrl, EditorIntent::selectAllDownstream);
    for (const int key : { int (Qt::Key_Backspace), int (Qt::Key_Delete) })
    {
        bindKey (key, none, EditorIntent::remove);
        bindKey (key, kit::ShortcutMap::second, EditorIntent::remove, { .shift = true });
    }
    bindKey (Qt::Key_Escape, none, EditorIntent::clearSelection);
    bindKey (Qt::Key_E, ctrl, EditorIntent::split);
    bindKey (Qt::Key_G, ctrl, EditorIntent::alignGrid);
    bindKey (Qt::Key_C, ctrl, EditorIntent::copy);
    bindKey (Qt::Key_X, ctrl, EditorIntent::cut);
    bindKey (Qt::Key_V, ctrl, EditorIntent::paste);
    bindKey (Qt::Key_Z, ctrl, EditorIntent::undo);
    bindKey (Qt::Key_Z, ctrlShift, EditorIntent::redo);
    bindKey (Qt::Key_M, none, EditorIntent::muteLane);
    bindKey (Qt::Key_S, none, EditorIntent::soloLane);
    bindKey (Qt::Key_S, ctrl, EditorIntent::soloLaneAdditively);
    bindKey (Qt::Key_0, none, EditorIntent::deactivateClips);
    for (int option = 0; option < 4; ++option)
        bindKey (Qt::Key_1 + option, ctrl, EditorIntent::stemOrLength, { .option = option });
    bindKey (Qt::Key_T, ctrl, EditorIntent::newMix);
    bindKey (Qt::Key_W, ctrl, EditorIntent::closeMixTab);
    bindKey (Qt::Key_F, ctrl, EditorIntent::focusLibrarySearch);
    bindKey (Qt::Key_D, ctrl, EditorIntent::loopClip);
    bindKey (Qt::Key_D, ctrlShift, EditorIntent::loopClip, { .shift = true });
}
} // namespace editing
