/*
 * Tests how an editor session ties the selection, the pending item and the keyboard to the shared
 * MixEditorContext. The fixture owns the state, clipboard, context and two canvases; each test
 * builds its own sessions on them. Selections and pending items are read back through
 * context.mode, and Ctrl+Z sent to a canvas shows up as mix_undo calls in the fake engine. Ending
 * a session must release its canvas without disturbing a newer one.
 */
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/MixEditorContext.h"
#include "ui/editor/MixEditorSession.h"
#include "ui/testing/FakeEngine.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using uitest::FakeEngine;

const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));
const auto clip = bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (std::uintptr_t (0x100)));

// A key event starts out accepted and QWidget's own handler ignores it, so true means that
// something took the key.
bool sendCtrlZ (QWidget& target)
{
    QKeyEvent press (QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, "z");
    QCoreApplication::sendEvent (&target, &press);
    return press.isAccepted();
}

class MixEditorSessionTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    // Declaration order counts: the context is built from the state and the clipboard. The
    // canvases are children of the window, which deletes them.
    editing::MixEditorState state { mix };
    editing::MixClipboard clipboard;
    editor::MixEditorContext context { state, clipboard, {} };
    QWidget window;
    QWidget* canvas = new QWidget (&window);
    QWidget* otherCanvas = new QWidget (&window);
};

TEST_F (MixEditorSessionTest, ModeFollowsTheSelectionAndThePendingItem)
{
    editor::MixEditorSession session (context, *canvas, window);
    std::vector<int> modes;
    // Attached after the session is built, so whatever the constructor does to the mode is not
    // recorded.
    const auto watching = context.mode.listen ([&] { modes.push_back (context.mode.get()); });

    state.setSelection ({ editing::EditItem::ofClip (clip) });
    context.pendingItem.set (true); // still 1: not told again
    state.clearSelection();         // the pending item keeps it at 1
    context.pendingItem.set (false);
    EXPECT_EQ (modes, (std::vector<int> { 1, 0 }));
}

TEST_F (MixEditorSessionTest, KeysReachTheActionsUntilTheEndAndEndingLeavesAnotherFocusNode)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_canUndo", 1);
    {
        editor::MixEditorSession session (context, *canvas, window);
        EXPECT_EQ (context.focusNode, canvas);
        EXPECT_TRUE (sendCtrlZ (*canvas));
        EXPECT_EQ (fake.callCount ("mix_undo"), 1);
        session.end();
        EXPECT_EQ (context.focusNode, nullptr);
        // The result is dropped, since the unchanged undo count is what shows that the ended
        // session no longer acts.
        sendCtrlZ (*canvas);
        EXPECT_EQ (fake.callCount ("mix_undo"), 1);
        session.end(); // once only
    }

    // A screen started while an older one still runs owns the focus node; the older one's end
    // leaves it installed, and the selection reaches only the live one.
    auto older = std::make_unique<editor::MixEditorSession> (context, *canvas, window);
    // Two plain locals would be destroyed newest first; holding the older one in a unique_ptr lets
    // it end while this one lives.
    editor::MixEditorSession newer (context, *otherCanvas, window);
    EXPECT_EQ (context.focusNode, otherCanvas);
    older.reset();
    EXPECT_EQ (context.focusNode, otherCanvas);
    EXPECT_TRUE (sendCtrlZ (*otherCanvas));
    // One undo from the first block plus one from here; a key handled by two sessions would give
    // 3.
    EXPECT_EQ (fake.callCount ("mix_undo"), 2);
    state.setSelection ({ editing::EditItem::ofClip (clip) });
    EXPECT_EQ (context.mode.get(), 1);
}
} // namespace
