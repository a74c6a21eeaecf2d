#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace kit
{
/** The application's raised tile: content clipped to a rounded rectangle (anti-aliased, through
    a mask) with the raised look painted around it: a soft shadow beneath, a top-lit shading and
    a light border over it.

    Its four numbers are read, in this order, as
      borderWidth    the light border's width (0: no border and no highlight ring),
      borderOpacity  that border's white opacity, 0…1,
      shadowBorder   the width of a dark border at 39.2 % black (0: none),
      elevation      the shadow's height in pixels, which sets its blur and offset;
    its two flags as
      gradient       shade the face from transparent to 9.8 % black downwards,
      shadow         draw the shadow.
    GUI thread; a tile is a plain value. */
class RaisedTile
{
public:
    struct Numbers
    {
        double borderWidth = 1.0;
        double borderOpacity = 0.1;
        double shadowBorder = 0.0;
        double elevation = 8.0;
    };
    struct Flags
    {
        bool gradient = true;
        bool shadow = true;
    };

    /** Paints the content into the area it is given (the tile's rectangle, at the painter's origin offset). */
    using Content = std::function<void (QPainter& painter, const QRectF& area)>;

    RaisedTile (double cornerRadius, Numbers numbers, Flags flags);

    /** The look of the canvas's drop ghost and the song overview tile: radius 4, 1, 0.1, 0, 8, both flags. */
    static RaisedTile ghostTile();

    /** Paints the shadow (reaching outside `rect` by about twice the elevation), the clipped
        content and the raised look over it. An empty rectangle paints nothing. */
    void paint (QPainter& painter, const QRectF& rect, const Content& content) const;

    double cornerRadius() const noexcept { return radius; }
    const Numbers& numbers() const noexcept { return settings; }
    const Flags& flags() const noexcept { return switches; }

private:
    void paintShadow (QPainter& painter, const QRectF& rect) const;
    void paintRaisedLook (QPainter& painter, const QRectF& rect) const;

    double radius;
    Numbers settings;
    Flags switches;
};
} // namespace kit
