#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace kit
{
/** An editor icon that is a stroked vector path, never filled: the copy button's two icons, the
    transition combo's chevron and the four shapes of transition presets. Each is parsed once,
    on first use, and shared; it is drawn with round ends and corners in the colour and stroke
    width the place of use gives. GUI thread. */
class StrokeIcon
{
public:
    static const StrokeIcon& copy();
    static const StrokeIcon& copied();
    static const StrokeIcon& chevron();
    static const StrokeIcon& dip();
    static const StrokeIcon& fadeOut();
    static const StrokeIcon& fadeIn();
    static const StrokeIcon& crossfade();

    StrokeIcon (const QString& pathData, QSizeF box);

    const QPainterPath& path() const noexcept { return outline; }
    /** The icon's design box, in pixels. */
    QSizeF box() const noexcept { return designBox; }

    /** Strokes the path with its box placed at `topLeft`, unscaled. */
    void paint (QPainter& painter, QPointF topLeft, const QColor& colour, double strokeWidth = 1.0) const;
    /** Strokes the path with its box scaled to `rect` (keeping the box's proportions, centred). */
    void paint (QPainter& painter, const QRectF& rect, const QColor& colour, double strokeWidth = 1.0) const;

    /** The outline of vector path data: move, line, horizontal and vertical line, cubic curve and
        close, absolute (upper case) or relative (lower case), numbers separated by spaces,
        commas or signs. Parsing stops at the first command it does not know. */
    static QPainterPath parsePathData (const QString& data);

private:
    QPainterPath outline;
    QSizeF designBox;
};

/** The shape of a transition preset by its tags: "intro" and "outro" the crossfade, "intro"
    alone the fade in, "outro" alone the fade out, neither the dip. */
const StrokeIcon& presetShapeIcon (const std::vector<QString>& tags);
} // namespace kit
