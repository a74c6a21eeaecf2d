#pragma once

#include "ui/kit/HoverWidget.h"
#include "ui/transitions/LabelledParameterKnob.h"

namespace transitions
{
/** The filter's type: the lowpass and highpass icons side by side over "Lowpass" (choice 0) or
    "Highpass" (any other), on 171A1C at 0.5 with a corner radius of 4. The current type's icon is
    E3E8EA, the other E3E8EA at 0.66 while hovered and 0.33 otherwise. A click writes 1 when the
    choice is 0 and 0 otherwise, on the engine directly (no undo step of its own). GUI thread. */
class FilterTypeToggle : public kit::HoverWidget, public RefreshableControl
{
public:
    explicit FilterTypeToggle (ParameterHandle choice, QWidget* parent = nullptr);

    void refresh() override { update(); }
    bool isLowpass() const;
    QString typeText() const { return isLowpass() ? QStringLiteral ("Lowpass") : QStringLiteral ("Highpass"); }
    QSize sizeHint() const override { return { 60, 44 }; }

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    ParameterHandle choice;
};
} // namespace transitions
