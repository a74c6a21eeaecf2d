#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/EditorCommandMenu.h"
#include "ui/kit/MenuModel.h"
#include "ui/kit/ShortcutMap.h"
#include "ui/testing/FakeMenuHost.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace
{
using editing::EditorIntent;

TEST (EditorActions, TheMenuSplitsAtACursorInsideAClipAndUndoRestoresIt)
{
    const auto mix = realtests::newFourLaneMix ("Editor actions");
    ASSERT_FALSE (mix.isNull());
    const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, MIXWELL_ENGINE (musicLibrary_songInfo) (0), TimeSpan { 4.0, 4.0 }, 0);
    ASSERT_FALSE (clip.isNull());
    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    editing::EditorActionRegistry registry (editor, clipboard, {});
    uitest::FakeMenuHost host;

    // On the clip's start the engine would cut nothing, and the menu offers no split.
    editor.setRangeSelection (0, 4.0);
    editor::showEditorCommandMenu (host, registry, { 10, 10 });
    EXPECT_FALSE (host.last().menu.find ("Split")->enabled);

    editor.setRangeSelection (0, 5.0);
    editor::showEditorCommandMenu (host, registry, { 10, 10 });
    const auto& menu = host.last().menu;
    EXPECT_TRUE (menu.find ("Split")->enabled);
    EXPECT_FALSE (menu.find ("Copy")->enabled);
    EXPECT_FALSE (menu.find ("Cut")->enabled);
    EXPECT_FALSE (menu.find ("Loop selection")->enabled);

    ASSERT_TRUE (menu.choose ("Split"));
    EXPECT_EQ (realtests::lastUndoName (mix), "Split clip");
    EXPECT_EQ (bridge::clipCountOf (mix), 2);
    ASSERT_EQ (editor.selection().size(), 1u);

    // Ctrl+Z through the editor's keys, asked of the engine's history at the press.
    kit::ShortcutMap keys;
    registry.bindShortcuts (keys);
    ASSERT_TRUE (registry.isAvailable (EditorIntent::undo));
    EXPECT_TRUE (keys.dispatch (QKeyEvent (QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, "z")));
    EXPECT_EQ (bridge::clipCountOf (mix), 1);
    // The piece the split made is gone; the selection keeps nothing the mix lost.
    for (const auto& item : editor.selection())
        EXPECT_EQ (item.clip(), bridge::clipOf (mix, 0));
    EXPECT_TRUE (registry.isAvailable (EditorIntent::redo));
}
} // namespace
