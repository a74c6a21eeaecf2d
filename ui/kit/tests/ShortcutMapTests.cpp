/*
 * Checks how key presses reach ShortcutMap actions, and that the kit's fonts and icons load.
 * MainWindowKeys binds a set of keys to actions that append their names to fired, so a test sees
 * what ran and in what order. One test hands events straight to dispatch(); another sends them to
 * a text field inside a widget the map is attached to, so the field gets first use of each key.
 * The last test is separate and looks at the fonts and the logo.
 */
#include "ui/kit/AssetLocation.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ShortcutMap.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
// The main window's keys, each bound to an action that records its name.
struct MainWindowKeys
{
    MainWindowKeys()
    {
        // record() returns actions that write through this, so a MainWindowKeys must not be copied
        // or moved once built.
        const auto record = [this] (std::string name) { return [this, name] { fired.push_back (name); }; };
        const auto primary = kit::ShortcutMap::primary;
        const auto second = kit::ShortcutMap::second;
        map.bind (Qt::Key_Escape, {}, record ("escape"));
        map.bind (Qt::Key_Return, {}, record ("enter"));
        map.bind (Qt::Key_Space, {}, record ("space"));
        for (int key : { Qt::Key_Backspace, Qt::Key_Delete })
        {
            map.bind (key, {}, record ("delete"));
            map.bind (key, second, record ("delete+second"));
        }
        // Qt's key codes for A to Z are consecutive, so C becomes Qt::Key_A + 2.
        for (char letter : std::string ("ACXVZEGRTWF"))
            map.bind (Qt::Key_A + (letter - 'A'), primary, record (std::string ("primary ") + letter));
        // Modifiers have to match as a set: the plain primary Z binding does not cover this one.
        map.bind (Qt::Key_Z, primary | second, record ("primary second Z"));
        // Keys 1 to 4 give 16, 32, 64 and 128, since 16 << stem doubles at each step.
        for (int stem = 0; stem < 4; ++stem)
            map.bind (Qt::Key_1 + stem, {}, record ("stem " + std::to_string (16 << stem)));
    }

    kit::ShortcutMap map;
    std::vector<std::string> fired;
};

// text is what the key would type; it has no say in which binding matches, but a text field
// inserts it.
QKeyEvent press (int key, Qt::KeyboardModifiers modifiers, const QString& text = {}, bool autoRepeat = false)
{
    return QKeyEvent (QEvent::KeyPress, key, modifiers, text, autoRepeat);
}
} // namespace

TEST (ShortcutMap, MainWindowKeysMatchWhateverTheLockKeysAndTheKeypadSay)
{
    struct Case
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat;
        // Empty when nothing may fire; dispatch() then has to return false, which tells the caller
        // that the key was not used.
        std::optional<std::string> fires;
    };
    const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier, meta = Qt::MetaModifier;
    const auto keypad = Qt::KeypadModifier;
    // Matching goes by key code and modifiers: text changed by Caps Lock makes no difference, the
    // keypad flag is ignored, and keypad Enter counts as Return. An extra Alt, Meta or Ctrl
    // without a binding of its own prevents a match.
    const Case cases[] = {
        { "Escape", Qt::Key_Escape, {}, {}, false, "escape" },
        { "Return", Qt::Key_Return, {}, "\r", false, "enter" },
        { "keypad Enter", Qt::Key_Enter, keypad, "\r", false, "enter" },
        { "Space", Qt::Key_Space, {}, " ", false, "space" },
        { "Space held (repeat)", Qt::Key_Space, {}, " ", true, "space" },
        { "Backspace", Qt::Key_Backspace, {}, {}, false, "delete" },
        { "Delete", Qt::Key_Delete, {}, {}, false, "delete" },
        { "keypad Delete (Num Lock off)", Qt::Key_Delete, keypad, {}, false, "delete" },
        { "Shift+Backspace", Qt::Key_Backspace, shift, {}, false, "delete+second" },
        { "Shift+Delete", Qt::Key_Delete, shift, {}, false, "delete+second" },
        { "Ctrl+A", Qt::Key_A, ctrl, "\x01", false, "primary A" },
        { "Ctrl+A with Caps Lock", Qt::Key_A, ctrl, "A", false, "primary A" },
        { "Ctrl+F", Qt::Key_F, ctrl, {}, false, "primary F" },
        { "Ctrl+W", Qt::Key_W, ctrl, {}, false, "primary W" },
        { "Ctrl+Z held (repeat)", Qt::Key_Z, ctrl, {}, true, "primary Z" },
        { "Ctrl+Shift+Z", Qt::Key_Z, ctrl | shift, {}, false, "primary second Z" },
        { "Ctrl+Shift+Z with Caps Lock", Qt::Key_Z, ctrl | shift, "z", false, "primary second Z" },
        { "1", Qt::Key_1, {}, "1", false, "stem 16" },
        { "4", Qt::Key_4, {}, "4", false, "stem 128" },
        { "keypad 2 (Num Lock on)", Qt::Key_2, keypad, "2", false, "stem 32" },
        { "keypad 3 held", Qt::Key_3, keypad, "3", true, "stem 64" },
        // Near misses fire nothing.
        { "Ctrl+Alt+Z", Qt::Key_Z, ctrl | alt, {}, false, std::nullopt },
        { "Meta+Space", Qt::Key_Space, meta, {}, false, std::nullopt },
        { "A alone", Qt::Key_A, {}, "a", false, std::nullopt },
        { "Shift+A", Qt::Key_A, shift, "A", false, std::nullopt },
        { "Ctrl+B", Qt::Key_B, ctrl, {}, false, std::nullopt },
        { "Ctrl+1", Qt::Key_1, ctrl, {}, false, std::nullopt },
        { "5", Qt::Key_5, {}, "5", false, std::nullopt },
        { "Ctrl+Backspace", Qt::Key_Backspace, ctrl, {}, false, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Fresh for each case, so fired holds the names from this one press.
        MainWindowKeys keys;
        auto event = press (c.key, c.modifiers, c.text, c.autoRepeat);
        EXPECT_EQ (keys.map.dispatch (event), c.fires.has_value());
        EXPECT_EQ (keys.fired, c.fires ? std::vector<std::string> { *c.fires } : std::vector<std::string> {});
    }
}

TEST (ShortcutMap, AFocusedTextFieldKeepsItsEditingKeysAndPassesTheRestOn)
{
    QWidget scope;
    auto* field = new QLineEdit ("120", &scope);
    (new QVBoxLayout (&scope))->addWidget (field);
    MainWindowKeys keys;
    keys.map.attachTo (scope);
    scope.show();
    field->setFocus();
    // At the end of the text, so Backspace takes the 0 and leaves 12.
    field->setCursorPosition (3);

    const auto send = [&] (int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        auto event = press (key, modifiers, text);
        QApplication::sendEvent (field, &event);
    };

    send (Qt::Key_Backspace, {});
    EXPECT_EQ (field->text(), "12");
    send (Qt::Key_4, {}, "4");
    EXPECT_EQ (field->text(), "124");
    // Backspace, 4, Ctrl+A and Delete are bound in the map too; the field has to use them first.
    send (Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ (field->selectedText(), "124");
    send (Qt::Key_Delete, {});
    EXPECT_EQ (field->text(), "");
    // The streamed front() is evaluated only on failure, when the list has an entry.
    EXPECT_TRUE (keys.fired.empty()) << keys.fired.front();

    // What the field does not use reaches the scope's map.
    send (Qt::Key_Escape, {});
    send (Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ (keys.fired, (std::vector<std::string> { "escape", "primary F" }));
}

TEST (KitAssets, TheFontsAndTheLogoResolve)
{
    EXPECT_TRUE (kit::Fonts::registerAll().isEmpty());
    struct Case
    {
        QFont font;
        const char* family;
    };
    // flex() does not always give Roboto Flex: (14, 500) resolves to plain Roboto.
    for (const auto& c : { Case { kit::Fonts::flex (18, 350, 90), "Roboto Flex" }, Case { kit::Fonts::flex (14, 500), "Roboto" },
                           Case { kit::Fonts::roboto (13), "Roboto" }, Case { kit::Fonts::mono (12), "Roboto Mono" },
                           Case { kit::Fonts::icons (24), "Material Icons" } })
    {
        // QFontInfo describes the font Qt really picked, so a family that was not found shows up
        // as another name.
        const QFontInfo info (c.font);
        EXPECT_EQ (info.family(), c.family);
        EXPECT_EQ (info.pixelSize(), c.font.pixelSize());
    }

    // Qt 6.4 narrows the static instance for width 90 (RobotoFlex has no width axis here).
    const QString text = "Preparing music library";
    EXPECT_LT (QFontMetricsF (kit::Fonts::flex (18, 350, 90)).horizontalAdvance (text),
               0.95 * QFontMetricsF (kit::Fonts::flex (18, 350, 100)).horizontalAdvance (text));

    EXPECT_TRUE (kit::Icons::exists ("assets/icons/logo.svg"));
    // The logo's .png path is served from the .svg of the same name.
    EXPECT_EQ (kit::Icons::sourceFile ("assets/icons/logo.png"), kit::AssetLocation::file ("icons/logo.svg"));
    const QColor tint (0xCA, 0xD4, 0xD7);
    const auto logo = kit::Icons::image ("assets/icons/logo.png", { 80, 80 }, tint);
    // Stop here on a null image, which has no pixels to read.
    ASSERT_FALSE (logo.isNull());
    EXPECT_EQ (logo.pixelColor (40, 40), tint);                   // the middle bar
    EXPECT_EQ (logo.pixelColor (40, 11).alpha(), 0);              // between ring and bar
    EXPECT_EQ (logo.pixelColor (1, 1).alpha(), 0);                // outside the ring

    // A missing icon draws nothing.
    EXPECT_FALSE (kit::Icons::exists ("assets/icons/no_such_icon.png"));
    QImage canvas (20, 20, QImage::Format_ARGB32);
    canvas.fill (Qt::black);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter (&canvas);
        kit::Icons::paint (painter, QRectF (0, 0, 20, 20), "assets/icons/no_such_icon.png", Qt::white);
    }
    EXPECT_EQ (canvas.pixelColor (10, 10), QColor (Qt::black));
}
