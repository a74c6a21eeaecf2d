#pragma once

#include "ui/kit/TimedTransition.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;

namespace kit
{
class AppButton;
class IconView;

/** The frame every dialog of the app is drawn in. Its surface: a dark background, a 1 px
    border, corners of radius 4, and padding (16 unless given). Top to bottom: a top row with
    the leading icon 16 px from the top, centred (a light grey default icon when none is
    given), and the close button at the top right when it is shown; 24 px; the title, centred,
    then 16 px (both left out without a title); the content, padded left, right and bottom,
    taking the rest of the height. It opens by fading in over 100 ms.

    The close button (a flat 24 × 24 icon button) closes the dialog and then runs the closing
    action. Closing hides the frame and asks its host to take it away (`closed` is told first).
    GUI thread. */
class DialogFrame : public QWidget
{
public:
    static constexpr const char* closeIcon = "assets/icons/close.svg";
    static constexpr const char* defaultIcon = "assets/icons/logo.svg";
    static constexpr int iconTop = 16;
    static constexpr int iconSize = 32;
    static constexpr int closeSize = 24;
    static constexpr int gapBelowTopRow = 24;
    static constexpr int gapBelowTitle = 16;
    static constexpr int titleHeight = 24;
    static constexpr double openingMs = 100.0;

    struct Options
    {
        QString title;
        QString leadingIcon;            // an asset path; the default icon when empty
        bool showClose = true;
        std::function<void()> onClose;  // run after the dialog has closed
        QSize minimumSize { 320, 0 };
        QSize maximumSize { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX };
        int padding = 16;
    };

    /** The frame takes the content as its child. */
    DialogFrame (QWidget* content, Options options, QWidget* parent = nullptr);
    ~DialogFrame() override;

    /** Closes the dialog (once), then runs the closing action. */
    void close();
    bool isClosed() const noexcept { return closedOnce; }

    /** A new title (a dialog whose title follows its state); the content moves to suit it. */
    void setTitle (const QString& title);

    /** Told once when the dialog closes, before the closing action (its host takes it away). */
    std::function<void()> closed;

    /** Starts the fade-in; the host calls it when it shows the frame. */
    void startOpening();
    /** How far the fade-in is, 0…1 (1 once open). */
    double openingProgress() const;

    QWidget* content() const noexcept { return body; }
    AppButton* closeButton() const noexcept { return closer; }
    IconView* leadingIcon() const noexcept { return icon; }
    /** Where the top row ends, the title lies, and the content begins (for tests and probes). */
    int topRowBottom() const;
    QRect titleRect() const;
    QRect contentRect() const;
    const Options& options() const noexcept { return settings; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent (QPaintEvent*) override;
    void resizeEvent (QResizeEvent*) override;
    /** A press on the frame stays in the dialog (the host would take it as outside). */
    void mousePressEvent (QMouseEvent* event) override;

private:
    void layOut();

    Options settings;
    QWidget* body;
    IconView* icon;
    AppButton* closer = nullptr;
    void fadeTo (double progress);

    QGraphicsOpacityEffect* fade = nullptr;
    TimedTransition opening;
    bool closedOnce = false;
};
} // namespace kit
