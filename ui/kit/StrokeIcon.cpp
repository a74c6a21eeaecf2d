/*
 * Turns path text into a QPainterPath once and strokes that path wherever an icon is needed.
 * PathReader moves one position forward through the text, handing out commands and numbers;
 * parsePathData asks it for them in turn and tracks the current point and the start of the
 * subpath, which relative commands and closing depend on. The constructor stores the parsed
 * outline beside its design box, and both paint methods leave the painter as they found it. The
 * named icons are function-local statics, so presetShapeIcon can hand out references that stay
 * valid for the rest of the program.
 */
#include "ui/kit/StrokeIcon.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <optional>

namespace kit
{
namespace
{
    // Reads the numbers and commands of path data in turn.
    class PathReader
    {
    public:
        explicit PathReader (const QString& text) : text (text) {}

        void skipSeparators()
        {
            while (at < text.size() && (text[at].isSpace() || text[at] == ','))
                ++at;
        }

        // Moves past separators first, so trailing spaces or commas after the last command count
        // as the end and not as an unknown command.
        bool atEnd()
        {
            skipSeparators();
            return at >= text.size();
        }

        // Looks at one character without consuming it. A lone sign or dot also answers true;
        // number() then finds out whether a real number follows.
        bool nextIsNumber()
        {
            skipSeparators();
            if (at >= text.size())
                return false;
            const QChar c = text[at];
            return c.isDigit() || c == '-' || c == '+' || c == '.';
        }

        // Consumes one letter, or nothing when the next character is not a letter. Whether the
        // letter is a known command is left to parsePathData.
        std::optional<QChar> command()
        {
            skipSeparators();
            if (at >= text.size() || ! text[at].isLetter())
                return std::nullopt;
            return text[at++];
        }

        // Takes the longest run that can still be one number and leaves the position at the first
        // character that cannot belong to it. That is how numbers without separators come apart:
        // "10-5" gives 10 and -5, and "1.5.5" gives 1.5 and .5, because a second dot ends the
        // first number.
        std::optional<double> number()
        {
            if (! nextIsNumber())
                return std::nullopt;
            const qsizetype start = at;
            if (text[at] == '-' || text[at] == '+')
                ++at;
            bool seenDot = false, seenExponent = false;
            while (at < text.size())
            {
                const QChar c = text[at];
                if (c.isDigit())
                    ++at;
                else if (c == '.' && ! seenDot && ! seenExponent)
                {
                    seenDot = true;
                    ++at;
                }
                else if ((c == 'e' || c == 'E') && ! seenExponent)
                {
                    seenExponent = true;
                    ++at;
                    // A sign directly after the exponent letter belongs to the exponent; elsewhere
                    // it starts the next number. "1e-3" is therefore one number.
                    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
                        ++at;
                }
                else
                    break;
            }
            bool ok = false;
            const double value = text.mid (start, at - start).toDouble (&ok);
            return ok ? std::optional<double> (value) : std::nullopt;
        }

    private:
        // A reference, not a copy: the text must outlive the reader.
        const QString& text;
        qsizetype at = 0;
    };
} // namespace

// Bad input does not throw or clear the path: whatever was built before the unreadable command or
// the incomplete set of numbers is returned. For "M0 0L5 5L10" that is the move and the first
// line.
QPainterPath StrokeIcon::parsePathData (const QString& data)
{
    QPainterPath path;
    PathReader reader (data);
    QPointF current, subpathStart;
    while (! reader.atEnd())
    {
        const auto command = reader.command();
        if (! command)
            break;
        const bool relative = command->isLower();
        const QChar kind = command->toUpper();
        // Reads one x, y pair. It sees `current` by reference, so a relative pair is offset from
        // wherever the last finished segment ended.
        const auto point = [&] () -> std::optional<QPointF> {
            const auto x = reader.number();
            const auto y = reader.number();
            if (! x || ! y)
                return std::nullopt;
            return relative ? current + QPointF (*x, *y) : QPointF (*x, *y);
        };
        if (kind == 'Z')
        {
            path.closeSubpath();
            // Closing returns to the start of the subpath, so a relative command after it counts
            // from there. Z takes no numbers, hence the jump past the repeat loop.
            current = subpathStart;
            continue;
        }
        // A command repeats while numbers follow it (a move's further pairs are lines).
        bool first = true;
        do
        {
            if (kind == 'M' || kind == 'L')
            {
                const auto to = point();
                if (! to)
                    return path;
                // Only the first pair of a move starts a subpath and becomes the point Z returns
                // to: "M0 0 5 5" moves to 0,0 and draws a line to 5,5.
                if (kind == 'M' && first)
                {
                    path.moveTo (*to);
                    subpathStart = *to;
                }
                else
                    path.lineTo (*to);
                current = *to;
            }
            else if (kind == 'H' || kind == 'V')
            {
                const auto value = reader.number();
                if (! value)
                    return path;
                // Only one coordinate changes; the other keeps its value from the previous
                // segment.
                if (kind == 'H')
                    current.setX (relative ? current.x() + *value : *value);
                else
                    current.setY (relative ? current.y() + *value : *value);
                path.lineTo (current);
            }
            else if (kind == 'C')
            {
                // All three points are read before `current` changes, so in a relative curve both
                // control points and the end are offsets from the curve's start.
                const auto c1 = point();
                const auto c2 = point();
                const auto to = point();
                if (! c1 || ! c2 || ! to)
                    return path;
                path.cubicTo (*c1, *c2, *to);
                current = *to;
            }
            else
                return path;
            first = false;
        } while (reader.nextIsNumber());
    }
    return path;
}

StrokeIcon::StrokeIcon (const QString& pathData, QSizeF box) : outline (parsePathData (pathData)), designBox (box) {}

void StrokeIcon::paint (QPainter& painter, QPointF topLeft, const QColor& colour, double strokeWidth) const
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.translate (topLeft);
    painter.setBrush (Qt::NoBrush);
    painter.setPen (QPen (colour, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath (outline);
    painter.restore();
}

// With a 26 × 12 box in a 52 × 48 rect the scale is min (2, 4) = 2; the icon covers 52 × 24 and
// starts 12 below the rect's top.
void StrokeIcon::paint (QPainter& painter, const QRectF& rect, const QColor& colour, double strokeWidth) const
{
    // An empty box would divide by zero here, and an empty rect would give a zero or negative
    // scale, by which the pen width is divided below.
    if (designBox.isEmpty() || rect.isEmpty())
        return;
    const double scale = std::min (rect.width() / designBox.width(), rect.height() / designBox.height());
    const QSizeF shown = designBox * scale;
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.translate (rect.center() - QPointF (shown.width() / 2.0, shown.height() / 2.0));
    painter.scale (scale, scale);
    painter.setBrush (Qt::NoBrush);
    // The width is the one seen on screen, whatever the scale.
    painter.setPen (QPen (colour, strokeWidth / scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath (outline);
    painter.restore();
}

const StrokeIcon& StrokeIcon::copy()
{
    static const StrokeIcon icon (
        QStringLiteral ("M4.79999 5.6C4.79999 4.71634 5.51633 4 6.39999 4H12.8C13.6836 4 14.4 4.71634 14.4 5.6V13.6C14.4 14.4837 "
                        "13.6836 15.2 12.8 15.2H6.39999C5.51633 15.2 4.79999 14.4837 4.79999 13.6V5.6Z M1.60001 11.9998C1.60001 "
                        "11.9998 1.60001 6.04096 1.60001 2.79735C1.60001 1.69278 2.49544 0.799805 3.60001 0.799805H11.2 M7.20001 "
                        "7.6001H12 M7.20001 10.7998H12"),
        { 16, 16 });
    return icon;
}

const StrokeIcon& StrokeIcon::copied()
{
    static const StrokeIcon icon (
        QStringLiteral ("M4.8 5.6C4.8 4.71634 5.51635 4 6.4 4H12.8C13.6837 4 14.4 4.71634 14.4 5.6V13.6C14.4 14.4837 13.6837 15.2 "
                        "12.8 15.2H6.4C5.51635 15.2 4.8 14.4837 4.8 13.6V5.6Z M1.60001 11.9998C1.60001 11.9998 1.60001 6.04096 "
                        "1.60001 2.79735C1.60001 1.69278 2.49544 0.799805 3.60001 0.799805H11.2 M7.2 10.6182L8.8 12.4L12 8"),
        { 16, 16 });
    return icon;
}

const StrokeIcon& StrokeIcon::chevron()
{
    static const StrokeIcon icon (QStringLiteral ("M0 0L5 5L10 0"), { 10, 5 });
    return icon;
}

const StrokeIcon& StrokeIcon::dip()
{
    static const StrokeIcon icon (
        QStringLiteral ("M1 1H5.28657C6.97895 1 8.55646 1.85609 9.47879 3.27506L14.105 10.3922C14.3513 10.7713 14.7728 11 15.2249 "
                        "11V11C15.7042 11 16.1468 10.7432 16.3846 10.327L18.5604 6.51931C19.4506 4.96143 21.1073 4 22.9016 4H25"),
        { 26, 12 });
    return icon;
}

const StrokeIcon& StrokeIcon::fadeOut()
{
    static const StrokeIcon icon (
        QStringLiteral ("M1 1H8.09954C9.79258 1 11.3706 1.85676 12.2928 3.27663L15.8303 8.72337C16.7524 10.1432 18.3305 11 20.0235 "
                        "11H25"),
        { 26, 12 });
    return icon;
}

const StrokeIcon& StrokeIcon::fadeIn()
{
    static const StrokeIcon icon (
        QStringLiteral ("M25 1H17.9005C16.2074 1 14.6294 1.85676 13.7072 3.27663L10.1697 8.72337C9.24759 10.1432 7.66955 11 5.97651 "
                        "11H1"),
        { 26, 12 });
    return icon;
}

const StrokeIcon& StrokeIcon::crossfade()
{
    static const StrokeIcon icon (
        QStringLiteral ("M1 1H8.09954C9.79258 1 11.3706 1.85676 12.2928 3.27663L15.8303 8.72337C16.7524 10.1432 18.3305 11 20.0235 "
                        "11H25 M25 1H17.9005C16.803 1 15.7539 1.35999 14.9004 2M1 11H5.97651C7.66955 11 9.24759 10.1432 10.1697 "
                        "8.72337L11.3803 6.85948"),
        { 26, 12 });
    return icon;
}

// Tags are compared exactly, including case; other tags and duplicates have no effect. The case
// with both tags must come first, or the single-tag tests would catch it.
const StrokeIcon& presetShapeIcon (const std::vector<QString>& tags)
{
    const auto has = [&] (const char* tag) { return std::find (tags.begin(), tags.end(), QLatin1String (tag)) != tags.end(); };
    const bool intro = has ("intro");
    const bool outro = has ("outro");
    if (intro && outro)
        return StrokeIcon::crossfade();
    if (intro)
        return StrokeIcon::fadeIn();
    if (outro)
        return StrokeIcon::fadeOut();
    return StrokeIcon::dip();
}
} // namespace kit
