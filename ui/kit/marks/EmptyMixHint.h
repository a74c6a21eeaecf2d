#pragma once

#include "ui/kit/CanvasElement.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <string>

class QPainter;

namespace kit
{
/** The hint an empty mix shows: a box on #131517 at 50 % inside a 4 px margin, padded 8 px,
    holding "Drop song from Music" (RobotoFlex 14, weight 250, width 90, #455054) and, 8 px to
    its right with 4 px more before the padding, the music library icon 16 × 16 tinted #455054.
    It takes no pointer input. */
struct EmptyMixHint
{
    static QString text();
    static QColor colour();
    static constexpr const char* icon = "assets/icons/music_library.svg";

    /** The hint's whole size, margin included. */
    static QSizeF size();
    /** Where the text is drawn, in a hint placed at `rect`. */
    static QRectF textRect (const QRectF& rect);
    static void paint (QPainter& painter, const QRectF& rect);
    /** A see-through element of the hint's size with its top left at `topLeft`. */
    static CanvasElement element (std::string key, QPointF topLeft);
};
} // namespace kit
