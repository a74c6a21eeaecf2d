#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace kit
{
/** The editor's knob for continuous values. A vertical mouse drag turns it, measured from where
    the drag began (200 px cross the whole range); a double click returns it to its default; it
    snaps to the snap target when it passes within 0.5 % of the range. Its user gives it the
    value and hears every change through `onChanged`; while dragged it keeps the value it shows,
    and a rebuild with new settings shows the user's value again.

    The track is 270°, from the bottom left clockwise over the top to the bottom right: a value
    at t = (value − minimum) ÷ (maximum − minimum) points 225° + 270° × t clockwise from up. The
    `arc` kind draws the value's arc along the track from its start to the value, with the
    highlighted sub-range. The indicator line casts a soft shadow (blur 4); the `filled` kind's
    is thicker (3 px, blur 6) unless the value is automated. A knob whose range is empty (or not
    finite) shows no indicator. GUI thread. */
class RotaryKnob : public QWidget
{
public:
    enum class Kind
    {
        filled,
        arc,
        plain
    };

    static constexpr double indicatorBlur = 4.0;
    static constexpr double thickIndicatorWidth = 3.0;
    static constexpr double thickIndicatorBlur = 6.0;

    struct Style
    {
        QColor value = QColor (0xE3, 0xE8, 0xEA);
        QColor track = QColor (0, 0, 0, 64);
        QColor shadingLight = QColor (0x5A, 0x65, 0x6A);
        QColor shadingDark = QColor (0x2A, 0x30, 0x33);
        QColor accent = QColor (0x25, 0xC2, 0xF0);
    };

    struct Settings
    {
        double minimum = 0.0;
        double maximum = 1.0;
        double value = 0.0;
        double defaultValue = 0.0;
        std::optional<double> snapTarget;
        /** The normalised sub-range marked on the track; absent means (0, 0). */
        std::function<std::pair<double, double>()> highlightedRange;
        bool automated = false;
        bool ring = false;
        Kind kind = Kind::arc;
        std::optional<Style> style;
        double outerDiameter = 44.0;
        double knobDiameter = 24.0;
        double lineWidth = 1.5;
        /** The widget's size; the outer diameter square when not given. */
        std::optional<QSize> size;
        std::function<void (double value)> onChanged;
        std::function<void (double value)> onChangeStart;
    };

    explicit RotaryKnob (Settings settings, QWidget* parent = nullptr);

    /** Takes new settings: the shown value becomes the user's and the step is computed again. */
    void rebuild (Settings settings);

    double value() const noexcept { return current; }
    /** The settings of the last build. */
    const Settings& currentSettings() const noexcept { return settings; }
    /** (maximum − minimum) × 0.005. */
    double stepPerPixel() const noexcept { return step; }
    /** The value's place on the track, 0…1; NaN for an empty or unusable range. */
    double normalisedValue() const noexcept;
    bool isDragging() const noexcept { return dragging; }

    /** Sets the value as a drag would: snapped, clamped to the range, reported through `onChanged`. */
    void turnTo (double raw);

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void mouseDoubleClickEvent (QMouseEvent* event) override;

private:
    Settings settings;
    double current = 0.0;
    double step = 0.0;
    bool dragging = false;
    double dragStartValue = 0.0;
    double dragStartY = 0.0;
};
} // namespace kit
