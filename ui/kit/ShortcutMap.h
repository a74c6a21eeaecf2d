#pragma once

#include <QKeyEvent>
#include <QObject>

#include <functional>
#include <map>
#include <utility>

class QWidget;

namespace kit
{
/** Key combinations bound to actions for one scope widget. The scope sees a key only when the
    focused widget below it left the key alone (Qt's propagation), so a text field keeps its own
    editing keys. The primary modifier is Ctrl and the second Shift; Alt and Meta count too, so a
    combination with an extra one does not match. Lock keys and the keypad flag are ignored
    (keypad digits and Enter act as the main ones) and auto-repeated presses fire again.
    GUI thread. */
class ShortcutMap : public QObject
{
public:
    struct Keys
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;

        bool operator< (const Keys& other) const
        {
            return std::pair (key, modifiers.toInt()) < std::pair (other.key, other.modifiers.toInt());
        }
    };

    static constexpr Qt::KeyboardModifier primary = Qt::ControlModifier;
    static constexpr Qt::KeyboardModifier second = Qt::ShiftModifier;

    ShortcutMap() = default;

    /** Binds the combination; a later binding of the same combination replaces it. With
        `available`, each press asks it first (never a cached answer) and an unavailable action
        leaves the key alone, as if unbound. */
    void bind (int key, Qt::KeyboardModifiers modifiers, std::function<void()> action,
               std::function<bool()> available = {});

    /** The combination a key event stands for, normalised as described above. */
    static Keys keysOf (const QKeyEvent& event);

    /** Runs the bound action; false (and nothing done) when none is bound or it is unavailable. */
    bool dispatch (const QKeyEvent& event);

    /** Receives the key presses that reach `scope`; the map must outlive nothing it is attached
        to (attach it to one widget, which it then watches until either ends). */
    void attachTo (QWidget& scope);

protected:
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    struct Binding
    {
        std::function<void()> action;
        std::function<bool()> available;
    };
    std::map<Keys, Binding> bindings;
};
} // namespace kit
