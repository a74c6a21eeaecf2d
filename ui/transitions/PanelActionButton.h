#pragma once

#include "ui/kit/HoverWidget.h"

#include <QPoint>
#include <QString>

#include <functional>

namespace transitions
{
/** A big button of the effects panel: a box 44 px high on 171A1C with a corner radius of 4 and
    a 1 px border, a 28 px mark at its left edge and its label (one or two lines) beside it,
    left-aligned. The label and the mark are CAD4D7 while hovered and 667579 otherwise; the
    border is black at 0.35 while hovered and 0.25 otherwise. It fills its width and sits
    centred in its height. It acts on a primary press or on a primary click, as made. GUI thread. */
class PanelActionButton : public kit::HoverWidget
{
public:
    static constexpr int boxHeight = 44;
    static constexpr int markSide = 28;

    enum class ActsOn
    {
        press,
        click
    };

    /** `action` is given the pointer's global position. */
    PanelActionButton (QString label, QString markIcon, ActsOn actsOn, std::function<void (QPoint)> action, QWidget* parent = nullptr);

    const QString& label() const noexcept { return text; }
    /** The box, centred in the widget's height. */
    QRectF boxRect() const;
    QColor labelColour() const;

protected:
    void setAction (std::function<void (QPoint)> newAction) { action = std::move (newAction); }

public:

protected:
    void paintEvent (QPaintEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    QString text;
    QString mark;
    ActsOn actsOn;
    std::function<void (QPoint)> action;
    bool pressed = false;
};
} // namespace transitions
