#pragma once

#include "ui/kit/Value.h"

#include <QLineEdit>
#include <QString>

namespace kit
{
/** A field for editing a name in place (a playlist, a mix, an interval). It starts with the
    current text, all of it selected unless told otherwise, so typing replaces it. Escape ends
    editing and is taken by the field, so the screen behind it does not see it; losing the
    focus ends editing too. Other keys behave as in any text field. Whoever shows the editor
    listens to `editing` and commits or drops the text when it becomes false.

    GUI thread only. */
class InlineTextEditor : public QLineEdit
{
public:
    explicit InlineTextEditor (const QString& text, bool selectAllText = true, QWidget* parent = nullptr);

    /** The configuration's hook: replaces the text, selects all of it and sets whether
        editing is on. */
    void setEditedText (const QString& text, bool editingOn);

    /** Whether the name is being edited. */
    Value<bool> editing { true };

protected:
    void keyPressEvent (QKeyEvent* event) override;
    void focusOutEvent (QFocusEvent* event) override;
};
} // namespace kit
