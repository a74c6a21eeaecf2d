/*
 * Sends key presses to a small window laid out like the editor and checks which handler takes
 * them. A key the focused widget leaves unaccepted climbs to its parents, so a text field comes
 * first, then the editor's focus widget, then the window with the application-wide shortcuts.
 * MixEditorSession ties the keys to the editor state and viewport for as long as it lives, and
 * results are read from those two and from the fake engine's call log. The last test covers the
 * separate key handling of selection lists.
 */
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/MixEditorContext.h"
#include "ui/editor/MixEditorSession.h"
#include "ui/kit/SelectionListKeys.h"
#include "ui/kit/ShortcutMap.h"
#include "ui/kit/TextFieldKeys.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using uitest::FakeClipMix;
using uitest::FakeEngine;

constexpr std::uintptr_t mixAddress = 0x700;
constexpr std::uintptr_t clipAddress = 0x100;
constexpr std::uintptr_t transitionAddress = 0x200;

/** Sends the key to `target` as Qt delivers a key to the focused widget: unaccepted, it goes
    on to the parents (QApplication's propagation). Whether someone took it. */
bool key (QWidget& target, int code, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
{
    QKeyEvent press (QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent (&target, &press);
    return press.isAccepted();
}

// A shown window: the application scope's keys at its root (as the main window binds them),
// the editor screen with its focus widget and a text field inside it, and a widget beside it.
// The mix: three lanes, a clip on lane 1 from 8 to 16 and a transition on lane 1 from 4 to 12.
class EditorKeys : public ::testing::Test
{
protected:
    // The order matters: the fake mix is filled before the editor state is built on it, and the
    // session comes last because it needs the finished context, the focus widget and the window.
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fakeMix.emplace (mixAddress, 3);
        fakeMix->add ({ clipAddress, 1, 8.0, 16.0 });
        fakeMix->addTransition (transitionAddress, 1, 4.0, 12.0);
        state = std::make_unique<editing::MixEditorState> (fakeMix->mix());
        state->refreshSongs();
        viewport.setWidth (1000.0);
        viewport.setContentLength (256.0);
        context = std::make_unique<editor::MixEditorContext> (*state, clipboard, bridge::Handle<ProjectHandle> {});
        context->viewport = &viewport;
        // Called with a registry it binds the application keys to the window; called with null it
        // only unbinds them. The old map goes first in both cases, so two maps are never attached
        // at once.
        context->bindAppKeys = [this] (const editing::EditorActionRegistry* registry) {
            appKeys.reset();
            if (registry == nullptr)
                return;
            appKeys = std::make_unique<kit::ShortcutMap>();
            registry->bindAppShortcuts (*appKeys);
            appKeys->attachTo (window);
        };

        auto* column = new QVBoxLayout (&window);
        screen = new QWidget (&window);
        outside = new QWidget (&window);   // a list or a panel beside the editor, say
        outside->setFocusPolicy (Qt::StrongFocus);
        column->addWidget (screen);
        column->addWidget (outside);
        // The field sits inside the focus widget, so a key it refuses reaches the editor's
        // handling. A key refused by `outside` climbs straight to the window and bypasses the
        // editor screen.
        focusNode = new QWidget (screen);
        focusNode->setFocusPolicy (Qt::StrongFocus);
        field = new QLineEdit (focusNode);
        // With text in the field Escape clears it; onEscape counts only the presses that find it
        // already empty.
        new kit::TextFieldKeys (*field, { .clearsOnEscape = true, .onEscape = [this] { ++escapes; } });
        window.resize (400, 300);
        window.show();
        session = std::make_unique<editor::MixEditorSession> (*context, *focusNode, window);
    }

    void TearDown() override
    {
        // Ended explicitly while the context, the widgets and the scripted engine still exist,
        // since leaving also unbinds the application keys.
        session.reset();
        FakeEngine::instance().reset();
    }

    // The opening bracket is part of the match, so a function whose name merely begins with `name`
    // is not counted.
    std::vector<std::string> callsOf (const char* name) const
    {
        std::vector<std::string> found;
        for (const auto& call : FakeEngine::instance().calls())
            if (call.starts_with (std::string (name) + "("))
                found.push_back (call);
        return found;
    }

    std::optional<FakeClipMix> fakeMix;
    editing::MixClipboard clipboard;
    std::unique_ptr<editing::MixEditorState> state;
    editing::TimelineViewport viewport { 1000.0, 10.0 };
    std::unique_ptr<editor::MixEditorContext> context;
    std::unique_ptr<kit::ShortcutMap> appKeys;
    QWidget window;
    // Plain pointers, because the window owns these widgets through Qt's parent chain.
    QWidget* screen = nullptr;
    QWidget* focusNode = nullptr;
    QLineEdit* field = nullptr;
    QWidget* outside = nullptr;
    int escapes = 0;
    std::unique_ptr<editor::MixEditorSession> session;
};

TEST_F (EditorKeys, AFieldKeepsTheSingleKeyShortcutsAsText)
{
    // With a clip selected, M and S would have a lane to act on, so the empty call lists below
    // really show that the field kept the keys.
    state->setSelection ({ editing::EditItem::ofClip (FakeClipMix::clip (clipAddress)) });
    for (const auto& [code, text] : { std::pair { Qt::Key_M, "m" }, std::pair { Qt::Key_S, "s" }, std::pair { Qt::Key_0, "0" },
                                      std::pair { Qt::Key_Equal, "=" }, std::pair { Qt::Key_Minus, "-" } })
        key (*field, code, {}, QString::fromLatin1 (text));
    EXPECT_EQ (field->text(), QStringLiteral ("ms0=-"));
    EXPECT_TRUE (callsOf ("mix_setLaneMuteState").empty());
    EXPECT_TRUE (callsOf ("mix_setLaneSoloState").empty());
    EXPECT_DOUBLE_EQ (viewport.zoom(), 10.0);

    // Even a field that types nothing (read only) keeps them from the screen.
    field->setReadOnly (true);
    key (*field, Qt::Key_M, {}, QStringLiteral ("m"));
    EXPECT_TRUE (callsOf ("mix_setLaneMuteState").empty());
    // The same key on the screen itself mutes the selected clip's lane.
    key (*focusNode, Qt::Key_M, {}, QStringLiteral ("m"));
    // The arguments after the mix are lane 1, where the selected clip lies, and 1 for muted.
    EXPECT_EQ (callsOf ("mix_setLaneMuteState"), std::vector<std::string> { "mix_setLaneMuteState(" + uitest::hex (mixAddress) + ", 1, 1)" });
}

TEST_F (EditorKeys, EscapeInAClearingFieldEmptiesItThenDropsFocus)
{
    state->setSelection ({ editing::EditItem::ofClip (FakeClipMix::clip (clipAddress)) });
    field->setText (QStringLiteral ("abc"));
    key (*field, Qt::Key_Escape);
    EXPECT_TRUE (field->text().isEmpty());
    EXPECT_EQ (field->cursorPosition(), 0);
    EXPECT_EQ (escapes, 0);
    // The selection is the witness: had the key climbed to the window, it would have been cleared.
    EXPECT_FALSE (state->selection().empty()) << "the window's Escape did not run";
    // The field is empty by now, so this press runs the callback and gives up the focus, yet it is
    // still not passed on to the window.
    key (*field, Qt::Key_Escape);
    EXPECT_EQ (escapes, 1);
    EXPECT_FALSE (field->hasFocus());
    EXPECT_FALSE (state->selection().empty());
}

TEST_F (EditorKeys, LaneKeysStayWithinTheLanes)
{
    struct Case
    {
        std::int64_t lane;
        int key;
        std::int64_t expected;
    };
    // Up raises the lane number and Down lowers it. With three lanes the range is 0 to 2, so 2
    // stays at 2 on Up and 0 stays at 0 on Down, without wrapping round.
    for (const Case& c : { Case { 2, Qt::Key_Up, 2 }, Case { 0, Qt::Key_Down, 0 }, Case { 1, Qt::Key_Up, 2 }, Case { 1, Qt::Key_Down, 0 } })
    {
        state->setRangeSelection (c.lane, 9.0);
        key (*focusNode, c.key);
        EXPECT_EQ (state->rangeSelection()->lane, c.expected) << c.lane << " " << c.key;
    }
}

TEST_F (EditorKeys, SoloMuteAndDeactivateActOnTheSelectedLane)
{
    auto& fake = FakeEngine::instance();
    const std::string mix = uitest::hex (mixAddress);
    state->setSelection ({ editing::EditItem::ofClip (FakeClipMix::clip (clipAddress)) });
    // Without a solo elsewhere there would be nothing for S to move, and the difference from
    // Ctrl+S would carry no meaning.
    fake.setIntFor ("mix_laneSoloState", 0, 1);   // another lane is soloed

    key (*focusNode, Qt::Key_S, {}, QStringLiteral ("s"));
    key (*focusNode, Qt::Key_S, Qt::ControlModifier, QStringLiteral ("s"));
    EXPECT_EQ (callsOf ("mix_setLaneSoloState"),
               (std::vector<std::string> { "mix_setLaneSoloState(" + mix + ", 1, 1, 1)", "mix_setLaneSoloState(" + mix + ", 1, 1, 0)" }))
        << "S moves the solo, Ctrl+S adds to it";

    key (*focusNode, Qt::Key_0, {}, QStringLiteral ("0"));
    EXPECT_EQ (fake.lastTextArgument ("mix_beginNewTransaction"), "Deactivate mix clips");

    // The clip is still selected here, which is not enough: zooming by key needs a range selection
    // to hold on to. Once the cursor is set at beat 9, the same key raises the zoom.
    key (*focusNode, Qt::Key_Equal, {}, QStringLiteral ("="));
    EXPECT_EQ (viewport.zoom(), 10.0) << "no range selection: no zoom anchor";
    state->setRangeSelection (1, 9.0);
    key (*focusNode, Qt::Key_Equal, {}, QStringLiteral ("="));
    EXPECT_GT (viewport.zoom(), 10.0);
}

TEST_F (EditorKeys, CtrlTwoSetsTheSelectedTransitionsLength)
{
    state->setSelection ({ editing::EditItem::ofClipTransition (bridge::Handle<MixClipTransitionHandle> (
        reinterpret_cast<MixClipTransitionHandle> (transitionAddress))) });
    key (*focusNode, Qt::Key_2, Qt::ControlModifier, QStringLiteral ("2"));
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Set transition length");
    const auto ranges = callsOf ("mixClipTransition_setRangeOnMix");
    ASSERT_EQ (ranges.size(), 1u);
    // The transition began as 4 to 12. The start stays at 4 and the end moves to 36, a length of
    // 32 beats.
    EXPECT_NE (ranges[0].find ("4, 36"), std::string::npos) << ranges[0];
}

TEST_F (EditorKeys, AtSixHundredPixelsABeatAnArrowStepsJustOverAHundredth)
{
    viewport.setZoom (600.0);
    // Turned on so that the arrow moves by its small step instead of going to a grid line.
    state->freePositioning.set (true);
    state->setRangeSelection (1, 9.0);
    key (*focusNode, Qt::Key_Right);
    // The step is 0.0101 beats, about 6 pixels at this zoom.
    EXPECT_NEAR (state->rangeSelection()->range.start, 9.0101, 1e-9);
}

TEST_F (EditorKeys, UndoWorksWithTheFocusOutsideTheEditorScreen)
{
    // Scripted so that undo has something to act on when the key arrives.
    FakeEngine::instance().setInt ("mix_canUndo", 1);
    EXPECT_TRUE (key (*outside, Qt::Key_Z, Qt::ControlModifier, QStringLiteral ("z")));
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_undo"), 1);

    // Ending the session unbinds the window's keys. The second press finds no handler, and the
    // count stays at 1.
    session.reset();
    key (*outside, Qt::Key_Z, Qt::ControlModifier, QStringLiteral ("z"));
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_undo"), 1) << "the window's keys leave with the screen";
}

TEST (SelectionListKeys, TheListsKeysMoveRemoveClearAndSelectAll)
{
    QWidget list;
    std::vector<std::string> heard;
    // Each callback only records its name, so the cases check which ones ran, how often and in
    // which order.
    kit::SelectionListKeys keys (list, { .move = [&] (int step, bool shift) { heard.push_back ("move " + std::to_string (step) + (shift ? " shift" : "")); },
                                         .removeSelected = [&] { heard.push_back ("remove"); },
                                         .clearSelection = [&] { heard.push_back ("clear"); },
                                         .selectAll = [&] { heard.push_back ("all"); } });
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> heard;
    };
    // Backspace and Delete remove first and clear afterwards; the other way round the selection
    // would be gone before the removal. The last two cases show that modifiers must match: A
    // without Ctrl and Up with Ctrl do nothing.
    const Case cases[] = {
        { Qt::Key_Up, {}, { "move -1" } },
        { Qt::Key_Down, Qt::ShiftModifier, { "move 1 shift" } },
        { Qt::Key_Backspace, {}, { "remove", "clear" } },
        { Qt::Key_Delete, {}, { "remove", "clear" } },
        { Qt::Key_Escape, {}, { "clear" } },
        { Qt::Key_A, Qt::ControlModifier, { "all" } },
        { Qt::Key_A, {}, {} },
        { Qt::Key_Up, Qt::ControlModifier, {} },
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, as the callbacks keep appending to the same list.
        heard.clear();
        key (list, c.key, c.modifiers);
        EXPECT_EQ (heard, c.heard) << c.key;
    }
}
} // namespace
