#pragma once

#include <QSize>
#include <QWidget>

#include <functional>

namespace kit
{
/** A popup that holds one widget (a picker, a form) on the menus' surface: shown at a point,
    moved back inside the screen's free area when it would reach past it, and closed by Escape
    or a press outside it, as a menu is. The content fills the panel. `onClosed` runs once when
    the panel hides; whoever opened it deletes it then (deleteLater). GUI thread. */
class PopupPanel : public QWidget
{
public:
    /** Takes `content` as its child, at `size`. */
    PopupPanel (QWidget* content, QSize size, QWidget* parent = nullptr);

    QWidget& content() const noexcept { return *held; }

    /** Shows the panel with its top-left corner at `globalPosition` (kept on the screen). */
    void showAt (QPoint globalPosition);

    std::function<void()> onClosed;

protected:
    void paintEvent (QPaintEvent*) override;
    void keyPressEvent (QKeyEvent*) override;
    void hideEvent (QHideEvent*) override;
    void resizeEvent (QResizeEvent*) override;

private:
    QWidget* held;
    bool closedOnce = false;
};
} // namespace kit
