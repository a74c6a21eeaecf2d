/*
 * Sends key presses to a real MainApp and watches the fake engine for the undo and redo they
 * cause. bindEditorAppKeys fills the window's action slots from an EditorActionRegistry and
 * empties them when given null. A press then travels from the window through its slot and the
 * registry to the engine call, so the call counts show whether the path is connected.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/app/EditorAppKeys.h"
#include "ui/app/MainApp.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/testing/FakeEngine.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
using uitest::FakeEngine;

// The editor's application-scope keys on the real main window: they reach the registry's
// intents while the screen has filled them in, and nothing once it has emptied them.
TEST (EditorAppKeys, TheMainWindowsKeysRunTheEditorsIntents)
{
    namespace fs = std::filesystem;
    const auto folder = fs::temp_directory_path() / ("mixwell-appkeys-" + std::to_string (::getpid()));
    fs::create_directories (folder);
    auto store = toolkit::PreferenceStore::load (folder / "ui_preferences.json");
    bridge::UiPreferences preferences (*store);
    app::MainApp main (preferences, {}, {});

    auto& fake = FakeEngine::instance();
    fake.reset();
    // The engine reports that undo and redo are possible, so that the intents have something to
    // run.
    fake.setInt ("mix_canUndo", 1);
    fake.setInt ("mix_canRedo", 1);
    // The handle is a made-up number; the fake engine answers for it, and it must not be
    // dereferenced.
    const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x700)));
    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    editing::EditorActionRegistry registry (editor, clipboard, {});

    const auto press = [&main] (int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event (QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent (&main, &event);
    };

    app::bindEditorAppKeys (main.actions(), &registry);
    press (Qt::Key_Z, Qt::ControlModifier);
    press (Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ (fake.callCount ("mix_undo"), 1);
    EXPECT_EQ (fake.callCount ("mix_redo"), 1);
    // The slots count from zero, so index 1 belongs to digit 2.
    EXPECT_TRUE (main.actions().primaryDigit[1]) << "Ctrl+2 is the editor's";
    EXPECT_TRUE (main.actions().deleteItems);
    EXPECT_FALSE (main.actions().primaryLetter[7]) << "R is not the editor's";

    // Unbinding comes while the registry still exists. The registry is declared after the window
    // and destroyed before it, so bound slots would outlast it.
    app::bindEditorAppKeys (main.actions(), nullptr);
    press (Qt::Key_Z, Qt::ControlModifier);
    // The count stays at 1: the second Ctrl+Z found an empty slot.
    EXPECT_EQ (fake.callCount ("mix_undo"), 1);
    EXPECT_FALSE (main.actions().escape);
    EXPECT_FALSE (main.actions().primaryDigit[1]);
    fake.reset();
    fs::remove_all (folder);
}
} // namespace
