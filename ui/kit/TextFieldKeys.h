#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;

namespace kit
{
/** The keys of a text field's own scope. The editor's single-key shortcuts (S, M, 0, - and =
    without modifiers) are the field's text: they are typed into it and never travel on to the
    screen or the window, also when the field would not take them (read-only). Escape empties a
    field that clears on Escape while it holds text (the cursor at 0); otherwise it drops the
    keyboard focus and calls the field's Escape action, if any. Every other key is left to the
    field and Qt's propagation. Watches the field until either ends. GUI thread. */
class TextFieldKeys : public QObject
{
public:
    struct Options
    {
        bool clearsOnEscape = false;
        std::function<void()> onEscape;
    };

    TextFieldKeys (QLineEdit& field, Options options);

    /** Whether `key` with `modifiers` is one the field keeps as text. */
    static bool isFieldText (int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    void escape();

    QPointer<QLineEdit> field;
    Options options;
};
} // namespace kit
