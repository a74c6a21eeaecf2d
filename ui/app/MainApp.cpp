/*
 * Sets up the shell: the gate fills it, the key map is bound and attached, then title and styles
 * are applied. The bindings capture this and look up the action at each key press, so screens can
 * fill in or replace actions after construction. An action left empty makes its key do nothing.
 */
#include "ui/app/MainApp.h"

#include "ui/kit/AppPalette.h"

#include <QApplication>
#include <QVBoxLayout>

namespace app
{
MainApp::MainApp (bridge::UiPreferences& preferences, EngineDataLoadGate::Load load, EngineDataLoadGate::BuildHome buildHome,
                  EngineDataLoadGate::PaintObserver observer, QWidget* parent)
    : QWidget (parent),
      uiPreferences (preferences),
      dataGate (new EngineDataLoadGate (std::move (load), std::move (buildHome), std::move (observer), this))
{
    auto* layout = new QVBoxLayout (this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->addWidget (dataGate);
    // Keys reach the map when no widget below has focus, or when the focused one ignores them.
    setFocusPolicy (Qt::StrongFocus);
    bindKeys();
    shortcuts.attachTo (*this);
    refresh();
}

void MainApp::refresh()
{
    // The title goes to the top-level window, which need not be this widget.
    window()->setWindowTitle (title);
    if (auto* application = qobject_cast<QApplication*> (QCoreApplication::instance()))
        kit::AppPalette::current().apply (*application);
}

void MainApp::bindKeys()
{
    const auto run = [] (const std::function<void()>& action) {
        if (action)
            action();
    };
    const auto none = Qt::NoModifier;
    const auto primary = kit::ShortcutMap::primary;
    const auto second = kit::ShortcutMap::second;

    shortcuts.bind (Qt::Key_Escape, none, [this, run] { run (keyActions.escape); });
    shortcuts.bind (Qt::Key_Return, none, [this, run] { run (keyActions.enter); });
    shortcuts.bind (Qt::Key_Space, none, [this, run] { run (keyActions.space); });
    // Four bindings: either key, with or without the second modifier, all ending in one action
    // that is told which case it was.
    for (int key : { Qt::Key_Backspace, Qt::Key_Delete })
        for (bool withSecond : { false, true })
            shortcuts.bind (key, withSecond ? Qt::KeyboardModifiers (second) : Qt::KeyboardModifiers (none), [this, withSecond] {
                if (keyActions.deleteItems)
                    keyActions.deleteItems (withSecond);
            });
    // The letter's distance from 'A' gives the Qt key: 'C' is 2 further, so Qt::Key_A + 2 is
    // Qt::Key_C.
    for (size_t i = 0; i < MainAppActions::primaryLetters.size(); ++i)
        shortcuts.bind (Qt::Key_A + (MainAppActions::primaryLetters[i] - 'A'), primary,
                        [this, run, i] { run (keyActions.primaryLetter[i]); });
    shortcuts.bind (Qt::Key_Z, primary | second, [this, run] { run (keyActions.primaryShiftZ); });
    for (size_t i = 0; i < keyActions.primaryDigit.size(); ++i)
        shortcuts.bind (Qt::Key_1 + int (i), primary, [this, run, i] { run (keyActions.primaryDigit[i]); });
    // Index 0 is key 1 and passes bit 16; index 3 is key 4 and passes 128.
    for (size_t i = 0; i < MainAppActions::stemBits.size(); ++i)
        shortcuts.bind (Qt::Key_1 + int (i), none, [this, i] {
            if (keyActions.toggleStem)
                keyActions.toggleStem (MainAppActions::stemBits[i]);
        });
}
} // namespace app
