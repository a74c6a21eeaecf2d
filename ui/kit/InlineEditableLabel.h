#pragma once

#include "ui/kit/InlineTextEditor.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace kit
{
/** A name shown as plain text that turns into a text field in place when clicked, the whole name
    selected, so typing replaces it. Return hands the field's text to the owner, also when it is
    unchanged, and shows the text again; Escape, or the field losing the focus, drops the edit.
    Whether it edits is a shared value: the owner may give one (and clear it to end an edit),
    else the label keeps its own. GUI thread. */
class InlineEditableLabel : public QWidget
{
public:
    struct TextStyle
    {
        QFont font;
        QColor colour;
    };

    struct Options
    {
        bool editable = true;
        TextStyle display;
        TextStyle editing;
        /** Around the text in the field. */
        QMargins insets;
        /** Shown in place of the text while not editing; the label takes ownership. */
        QWidget* displayOverride = nullptr;
        Qt::CursorShape cursor = Qt::IBeamCursor;
        /** Shared with the owner; null: the label's own. */
        std::shared_ptr<Value<bool>> editingFlag;
    };

    InlineEditableLabel (QString text, std::function<void (const QString&)> onSubmitted, Options options, QWidget* parent = nullptr);
    ~InlineEditableLabel() override;

    void setText (QString text);
    const QString& text() const noexcept { return shown; }
    bool isEditing() const { return flag->get(); }
    /** The field while editing, else null. */
    InlineTextEditor* field() const { return editor.data(); }

    /** Enters edit mode, as a click does (nothing when not editable). */
    void startEditing();

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void resizeEvent (QResizeEvent*) override;

private:
    void follow();
    void submit();

    QString shown;
    std::function<void (const QString&)> onSubmitted;
    Options options;
    std::shared_ptr<Value<bool>> flag;
    Listening flagListening;
    Listening fieldListening;
    QPointer<InlineTextEditor> editor;
};
} // namespace kit
