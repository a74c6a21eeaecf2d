#pragma once

#include "toolkit/FrameClock.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace kit
{
/** A level meter with peak hold: a bar for the current level (0…1) and, while the held peak is
    above 0.02, a second bar for the peak (clamped to 0…1) and the peak as a whole percentage
    ("57%"). The bars are red at a peak of 0.5 or more and orange below; the text pink-red or
    yellow likewise. The held peak is the largest level since the last reset; a click resets it
    to 0.

    Given a reader, the meter reads it once every frame while it is shown (its frame ticker is
    made on first show). GUI thread; the clock outlives the meter. */
class PeakHoldMeter : public QWidget
{
public:
    static constexpr int meterWidth = 80;
    static constexpr double peakShownAbove = 0.02;
    static constexpr double hotPeak = 0.5;

    static QColor barColour (double peak) { return peak >= hotPeak ? QColor (0xE7, 0x35, 0x50) : QColor (0xF5, 0x9E, 0x0B); }
    static QColor textColour (double peak) { return peak >= hotPeak ? QColor (0xFF, 0x6B, 0x81) : QColor (0xFD, 0xE0, 0x47); }

    explicit PeakHoldMeter (std::function<double()> readLevel = {}, QWidget* parent = nullptr,
                            toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~PeakHoldMeter() override;

    /** A new level: shown, and the held peak raised to it. */
    void setLevel (double level);
    void resetPeak();

    double level() const noexcept { return current; }
    double peak() const noexcept { return held; }
    /** "57%" while the peak shows, else empty. */
    QString peakText() const;
    bool isTicking() const;

    QSize sizeHint() const override { return { meterWidth, 16 }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void showEvent (QShowEvent*) override;
    void hideEvent (QHideEvent*) override;

private:
    std::function<double()> readLevel;
    toolkit::FrameClock& clock;
    std::unique_ptr<toolkit::FrameTicker> ticker;
    double current = 0.0;
    double held = 0.0;
};
} // namespace kit
