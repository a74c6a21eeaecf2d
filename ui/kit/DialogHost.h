#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace kit
{
class DialogFrame;

/** Where the app's dialogs open: an overlay over the whole of its parent that blocks the input
    to everything below while a dialog is open (pointer and keys stop at the overlay), dims it,
    and shows the dialogs centred, the newest on top. Results come back through the dialogs' own
    callbacks; nothing waits in a nested event loop.

    A notice closes when the user clicks outside it (its closing action runs, as for the close
    button); a dialog that carries a running task ignores such clicks and closes only when its
    flow closes it. The overlay hides when the last dialog has closed. GUI thread; the host is a
    child of the widget it covers. */
class DialogHost : public QWidget
{
public:
    enum class Kind
    {
        notice,
        task
    };

    explicit DialogHost (QWidget& covered);
    ~DialogHost() override;

    /** Shows `frame` (the host takes it) and starts its opening; returns it. */
    DialogFrame* open (DialogFrame* frame, Kind kind = Kind::notice);

    /** The dialogs open now, oldest first. */
    std::vector<DialogFrame*> openDialogs() const;
    DialogFrame* topDialog() const;

protected:
    bool eventFilter (QObject* watched, QEvent* event) override;
    void paintEvent (QPaintEvent*) override;
    void mousePressEvent (QMouseEvent*) override;
    void keyPressEvent (QKeyEvent*) override;
    void wheelEvent (QWheelEvent*) override;

private:
    struct Shown
    {
        QPointer<DialogFrame> frame;
        Kind kind;
    };

    void taken (DialogFrame* frame);
    void centre();

    std::vector<Shown> shown;
};

/** A yes-or-no question in the dialog frame: its text over the two buttons, the answer once
    through `answer`: true for the confirming button; false for the cancelling one, the close
    button or a click outside. */
struct Confirmation
{
    QString title;
    QString text;
    QString cancelLabel = QStringLiteral ("Cancel");
    QString confirmLabel = QStringLiteral ("OK");
    std::function<void (bool confirmed)> answer;
};

/** Opens the question on `host` as a notice; returns its frame. */
DialogFrame* showConfirmation (DialogHost& host, Confirmation confirmation);
} // namespace kit
