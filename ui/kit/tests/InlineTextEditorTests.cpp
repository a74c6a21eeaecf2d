/*
 * Drives the inline editor with synthetic key presses and real focus changes, checking that its
 * editing flag starts true and turns false on Escape or loss of focus, with Escape leaving the
 * typed text in place.
 */
#include "ui/kit/InlineTextEditor.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
using kit::InlineTextEditor;

bool sendKey (QWidget& widget, int key, const QString& text = {})
{
    QKeyEvent press (QEvent::KeyPress, key, Qt::NoModifier, text);
    // A QKeyEvent starts out accepted, so without clearing the flag a key that no handler touched
    // could be reported as handled.
    press.setAccepted (false);
    QApplication::sendEvent (&widget, &press);
    return press.isAccepted();
}

TEST (InlineTextEditor, EscapeEndsEditingAndIsHandledOtherKeysEditTheText)
{
    InlineTextEditor editor ("Warm-up");
    EXPECT_EQ (editor.selectedText(), "Warm-up") << "typing replaces the whole name";
    EXPECT_TRUE (editor.editing.get());

    EXPECT_TRUE (sendKey (editor, Qt::Key_P, "P"));
    EXPECT_EQ (editor.text(), "P");
    EXPECT_TRUE (editor.editing.get());

    int told = 0;
    auto listening = editor.editing.listen ([&] { ++told; });
    EXPECT_TRUE (sendKey (editor, Qt::Key_Escape)) << "Escape is the field's, not the screen's";
    EXPECT_FALSE (editor.editing.get());
    EXPECT_EQ (told, 1);
    EXPECT_EQ (editor.text(), "P") << "ending leaves the text to whoever commits it";
}

TEST (InlineTextEditor, TheSetTextHookSelectsAllAndLosingFocusEndsEditing)
{
    QWidget window;
    // The window owns both editors and deletes them when it leaves scope.
    auto* editor = new InlineTextEditor ("Peak", false, &window);
    auto* other = new InlineTextEditor ("Other", true, &window);
    EXPECT_TRUE (editor->selectedText().isEmpty()) << "told not to select";

    editor->setEditedText ("Closing", true);
    EXPECT_EQ (editor->selectedText(), "Closing");
    EXPECT_TRUE (editor->editing.get());

    window.show();
    window.activateWindow();
    editor->setFocus();
    // Focus can arrive asynchronously after the window is activated; unless the editor really
    // holds it first, moving focus to the other field would take nothing away from it.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return editor->hasFocus(); }));
    other->setFocus();
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! editor->editing.get(); }));
}
} // namespace
