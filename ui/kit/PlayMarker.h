#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;

namespace kit
{
/** A play position's mark: a vertical line in #E3E8EA over the full height with the play icon
    (12 px, #E3E8EA, 4 px around it) at its foot, centred on the line. GUI thread. */
class PlayMarker : public QWidget
{
public:
    static constexpr const char* icon = "assets/icons/play.png";
    static constexpr double iconSide = 12.0;
    static constexpr double iconPadding = 4.0;

    explicit PlayMarker (QWidget* parent = nullptr);

    /** Paints the marker with its line at x = the middle of `rect`. */
    static void paint (QPainter& painter, const QRectF& rect);

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
};
} // namespace kit
