#pragma once

#include <QWidget>

namespace kit
{
/** A control that keeps a hovered flag: set when the pointer enters, cleared when it leaves
    (or the control hides), and the control repainted on each change. GUI thread. */
class HoverWidget : public QWidget
{
public:
    explicit HoverWidget (QWidget* parent = nullptr) : QWidget (parent) { setAttribute (Qt::WA_Hover); }

    bool hovered() const noexcept { return isHovered; }

protected:
    /** Told after each change of the flag (the repaint is already asked for). */
    virtual void hoverChanged() {}

    void enterEvent (QEnterEvent* event) override
    {
        setHovered (true);
        QWidget::enterEvent (event);
    }
    void leaveEvent (QEvent* event) override
    {
        setHovered (false);
        QWidget::leaveEvent (event);
    }
    void hideEvent (QHideEvent* event) override
    {
        setHovered (false);
        QWidget::hideEvent (event);
    }

private:
    void setHovered (bool now)
    {
        if (now == isHovered)
            return;
        isHovered = now;
        update();
        hoverChanged();
    }

    bool isHovered = false;
};
} // namespace kit
