#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace kit
{
class AppButton;
class DialogHost;
}

namespace app
{
/** The user-feedback form over the whole app: it holds the root view, and when opened it takes
    a screenshot of it (at 3 device pixels per pixel), shows it with a field for the message and
    the buttons "Send" and "Cancel", in English, in drawing mode: dragging over the screenshot
    draws on it, so the user can mark what they mean. "Send" hands the message and the marked
    screenshot as PNG to the send action and closes the form; "Cancel" closes it. It also holds
    the app's dialog host, above the root and below the form. GUI thread. */
class FeedbackOverlay : public QWidget
{
public:
    using Send = std::function<void (const QString& message, const QByteArray& png)>;

    static constexpr double screenshotScale = 3.0;

    explicit FeedbackOverlay (Send send, QWidget* parent = nullptr);
    ~FeedbackOverlay() override;

    /** Puts the root view in (the overlay takes it). */
    void setRoot (QWidget* root);
    QWidget* root() const noexcept { return rootView; }
    kit::DialogHost& dialogs() const noexcept { return *dialogHost; }

    void open();
    void close();
    bool isOpen() const;
    bool drawing() const noexcept { return drawingMode; }

    /** The screenshot as marked so far (null while closed). */
    const QImage& screenshot() const noexcept { return shot; }
    QPlainTextEdit* messageField() const noexcept { return message; }
    kit::AppButton* sendButton() const noexcept { return sender; }
    kit::AppButton* cancelButton() const noexcept { return canceller; }
    /** Where the screenshot is drawn in the form (widget coordinates of the overlay). */
    QRect screenshotArea() const;

protected:
    void resizeEvent (QResizeEvent*) override;
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    class Form;
    void send();
    void drawStroke (QPointF from, QPointF to);
    QPointF toShot (QPointF point) const;

    Send onSend;
    QWidget* rootView = nullptr;
    kit::DialogHost* dialogHost;
    Form* form;
    QPlainTextEdit* message;
    kit::AppButton* sender;
    kit::AppButton* canceller;
    QImage shot;
    bool drawingMode = true;
    QPointF lastPoint;
    bool stroking = false;
};
} // namespace app
