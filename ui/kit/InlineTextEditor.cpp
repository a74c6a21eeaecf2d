/*
 * Ends an edit through `editing`, the flag the owner watches; the text stays in the line edit and
 * is neither committed nor restored here.
 */
#include "ui/kit/InlineTextEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace kit
{
InlineTextEditor::InlineTextEditor (const QString& text, bool selectAllText, QWidget* parent) : QLineEdit (text, parent)
{
    if (selectAllText)
        selectAll();
}

void InlineTextEditor::setEditedText (const QString& text, bool editingOn)
{
    setText (text);
    selectAll();
    // Set last, so that a listener to `editing` finds the new text already in place and selected.
    editing.set (editingOn);
}

void InlineTextEditor::keyPressEvent (QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        editing.set (false);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent (event);
}

void InlineTextEditor::focusOutEvent (QFocusEvent* event)
{
    QLineEdit::focusOutEvent (event);
    editing.set (false);
}
} // namespace kit
