#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace kit
{
/** The horizontal level slider of the effects panel, over a value from 0 (left) to 1 (right).
    The usable track runs from 8 px to w − 8 px: a value v sits at 8 + v × (w − 16), and a
    pointer at x gives (clamp (x, 8, w − 8) − 8) ÷ (w − 16). A fader of 16 px or less has no
    track and sets nothing.

    Its user supplies the value, the callbacks and the flags and rebuilds it when they change;
    the fader keeps only the state of a drag and sets every value through `onValueChanged`.
    A press off the grip calls `onChangeStarted`, then sets the value under the pointer, and
    each move of that press sets it again; a press on the grip drags the grip from where its
    centre was; a double click on the grip resets to the default. Automated, it shows the
    automation's range as a line instead of a grip. Vertical, it is the same fader turned a
    quarter turn counter-clockwise: 0 at the bottom, the track along the height. Mouse input
    only. GUI thread. */
class Fader : public QWidget
{
public:
    static constexpr double trackInset = 8.0;
    static constexpr double gripWidth = 16.0;
    static const QColor selectedColour;      // 89E1FA, the volume colours' main colour
    static const QColor automationColour;    // CAD4D7

    enum class Orientation
    {
        horizontal,
        vertical
    };

    struct Settings
    {
        Orientation orientation = Orientation::horizontal;
        bool automated = false;
        bool selected = false;
        std::function<double()> value;
        /** The automation's start and end values, read while automated. */
        std::function<std::pair<double, double>()> automationRange;
        std::function<void (double value)> onValueChanged;
        std::function<void()> onChangeStarted;
        double defaultValue = 0.0;
    };

    explicit Fader (Settings settings, QWidget* parent = nullptr);

    void rebuild (Settings settings);
    const Settings& settings() const noexcept { return current; }

    /** The value of a pointer at `x` on a fader `width` wide; none when it has no track. */
    static std::optional<double> valueAt (double x, double width) noexcept;
    /** The pixel where `value` (clamped to 0…1) sits on a fader `width` wide. */
    static double pixelOf (double value, double width) noexcept;
    /** The grip's rectangle now, in the widget's coordinates; empty while automated. */
    QRectF gripRect() const;
    bool isDraggingGrip() const noexcept { return gripDrag.has_value(); }

    QSize sizeHint() const override { return { 160, 32 }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void mousePressEvent (QMouseEvent*) override;
    void mouseMoveEvent (QMouseEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;
    void mouseDoubleClickEvent (QMouseEvent*) override;

private:
    struct GripDrag
    {
        double startCentre = 0.0;
        double distance = 0.0;
        double lastX = 0.0;
    };

    double shownValue() const;
    void setFrom (double x);
    bool isVertical() const noexcept { return current.orientation == Orientation::vertical; }
    /** The track's length: the width, or the height when vertical. */
    double length() const;
    /** A point's distance along the track from its 0 end. */
    double along (QPointF point) const;
    /** The grip in the track's own frame (x along the track, y across it). */
    QRectF trackGripRect() const;

    Settings current;
    std::optional<GripDrag> gripDrag;
    bool trackPressed = false;
};
} // namespace kit
