#pragma once

#include "ui/kit/HoverWidget.h"
#include "ui/kit/TimedTransition.h"

#include <QColor>
#include <QTimer>

#include <functional>

namespace editor
{
/** The button of one present stem in the stems badge: 28 px wide on the stem's colour (10 %,
    30 % while confirming, 15 % more while hovered) with the stem's icon, or the copy icon while
    hovered. A press copies, then a check mark grows over 0.7 s and stays 2.5 s (a new press
    starts the 2.5 s again). GUI thread. */
class CopyStemButton : public kit::HoverWidget
{
public:
    static constexpr int buttonWidth = 28;
    static constexpr int confirmationMs = 2500;
    static constexpr double checkGrowMs = 700.0;

    /** "Bass", "Drums", "Vocals", "Other". */
    static QString stemName (int stemIndex);
    /** #4DAECB for bass and drums, #FC954B for vocals, #94AAB7 for the rest. */
    static QColor stemColour (int stemIndex);
    static QString stemIcon (int stemIndex);

    CopyStemButton (int stemIndex, std::function<void()> copy, QWidget* parent = nullptr, toolkit::FrameClock& clock = toolkit::FrameClock::shared());

    bool isConfirming() const { return confirmation.isActive(); }
    double checkScale() const noexcept { return checkGrowth; }
    QColor fillColour() const;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;

private:
    int stem;
    std::function<void()> copy;
    QTimer confirmation;
    double checkGrowth = 0.0;
    kit::TimedTransition grow;
};

/** The copy button of `stemIndex`, whose press runs `copy`. */
CopyStemButton* copyStemButton (int stemIndex, std::function<void()> copy, QWidget* parent = nullptr);
} // namespace editor
