#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <cstdint>

class QPainter;

namespace library
{
/** The badge a song row shows instead of its type, key and tempo while the song is queued,
    analysed or its analysis was aborted: small monospaced capitals on a dark rounded box,
    20 high, padded 8 at the sides. While the song is being analysed its text pulses between
    its own colour and a half-transparent light grey, once every two seconds. GUI thread. */
class SongStatusBadge
{
public:
    static constexpr double height = 20.0;
    static constexpr double padding = 8.0;
    static constexpr double pulsePeriodSeconds = 2.0;
    static inline const QColor background { 0x17, 0x1A, 0x1C };

    struct Content
    {
        QString text;
        QColor colour;
        bool pulses = false;
    };

    /** The badge of an analysis status (the engine's code, 0 idle to 3 aborted) while stems are
        or are not being split at `stemsProgress` (0 to 1). An unknown code reads as idle. */
    static Content contentFor (int status, bool splittingStems, double stemsProgress);
    /** The progress as a whole percentage held to 0…100 (not a number: 0), padded with blanks
        on the left to three characters ("  5"). */
    static QString percentText (double progress);

    static double widthOf (const Content& content);
    /** Draws the badge at the right end of `area`, centred vertically; `seconds` is the time
        the pulse has run. */
    static void paint (QPainter& painter, const QRectF& area, const Content& content, double seconds);
    /** The text colour `seconds` into the pulse. */
    static QColor pulsedColour (const QColor& colour, double seconds);
};
} // namespace library
