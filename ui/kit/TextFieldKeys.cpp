#include "ui/kit/TextFieldKeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace kit
{
TextFieldKeys::TextFieldKeys (QLineEdit& watched, Options fieldOptions)
    : QObject (&watched), field (&watched), options (std::move (fieldOptions))
{
    watched.installEventFilter (this);
}

bool TextFieldKeys::isFieldText (int key, Qt::KeyboardModifiers modifiers)
{
    // Lock keys and the keypad flag do not make another combination.
    const auto held = modifiers & ~Qt::KeypadModifier;
    if (held != Qt::NoModifier)
        return false;
    return key == Qt::Key_S || key == Qt::Key_M || key == Qt::Key_0 || key == Qt::Key_Minus || key == Qt::Key_Equal;
}

bool TextFieldKeys::eventFilter (QObject* watched, QEvent* event)
{
    if (watched != field || event->type() != QEvent::KeyPress)
        return false;
    auto* press = static_cast<QKeyEvent*> (event);
    if (press->key() == Qt::Key_Escape && (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
    {
        escape();
        return true;
    }
    if (isFieldText (press->key(), press->modifiers()))
    {
        // The field types it (bypassing this filter); whatever it makes of it, nothing outside
        // the field sees the key.
        static_cast<QObject*> (field.data())->event (press);
        press->accept();
        return true;
    }
    return false;
}

void TextFieldKeys::escape()
{
    if (options.clearsOnEscape && ! field->text().isEmpty())
    {
        field->clear();
        field->setCursorPosition (0);
        return;
    }
    field->clearFocus();
    if (options.onEscape)
        options.onEscape();
}
} // namespace kit
