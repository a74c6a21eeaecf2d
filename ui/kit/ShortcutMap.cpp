#include "ui/kit/ShortcutMap.h"

#include <QWidget>

namespace kit
{
namespace
{
    constexpr Qt::KeyboardModifiers counted = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
} // namespace

void ShortcutMap::bind (int key, Qt::KeyboardModifiers modifiers, std::function<void()> action, std::function<bool()> available)
{
    bindings.insert_or_assign (Keys { key, modifiers & counted }, Binding { std::move (action), std::move (available) });
}

ShortcutMap::Keys ShortcutMap::keysOf (const QKeyEvent& event)
{
    int key = event.key();
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Letters arrive as their capital key code whatever Caps Lock says; other lock states and
    // the keypad are not modifiers we match.
    return { key, event.modifiers() & counted };
}

bool ShortcutMap::dispatch (const QKeyEvent& event)
{
    const auto found = bindings.find (keysOf (event));
    if (found == bindings.end())
        return false;
    if (found->second.available && ! found->second.available())
        return false;
    found->second.action();
    return true;
}

void ShortcutMap::attachTo (QWidget& scope)
{
    scope.installEventFilter (this);
}

bool ShortcutMap::eventFilter (QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*> (event);
    if (! dispatch (*key))
        return false;
    key->accept();
    return true;
}
} // namespace kit

