#pragma once

#include <QWidget>

namespace kit
{
/** A progress bar 8 high: the track across the whole width, and over it the filled part from
    the left over 0.05 + 0.95 × fraction of the width, so that an empty bar still shows a 5 %
    sliver. A fraction outside 0…1 is clamped and one that is not a number reads as 0, so the
    bar never draws past its track. GUI thread. */
class ProgressBar : public QWidget
{
public:
    static constexpr int barHeight = 8;

    explicit ProgressBar (double fraction = 0.0, QWidget* parent = nullptr);

    void setFraction (double fraction);
    double fraction() const noexcept { return value; }

    /** The part of the width that is filled for `fraction`: 0.05 to 1. */
    static double filledPart (double fraction) noexcept;

    QSize sizeHint() const override { return { 200, barHeight }; }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    double value = 0.0;
};
} // namespace kit
