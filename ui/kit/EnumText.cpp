/*
 * Builds fixed log texts for numbers and small records, keeping no state between calls. Record
 * builders pass their reals through realText and their flags through flagText, while fields that
 * arrive as text go in verbatim, without quoting or escaping. That lets one record's text nest
 * inside another's.
 */
#include "ui/kit/EnumText.h"

#include <charconv>
#include <cmath>

namespace kit
{
QString realText (double value)
{
    // Non-finite values must leave before the suffix step below, which would turn to_chars's "inf"
    // into "inf.0".
    if (std::isnan (value))
        return QStringLiteral ("NaN");
    if (std::isinf (value))
        return value > 0 ? QStringLiteral ("Infinity") : QStringLiteral ("-Infinity");

    // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308,
    // so the conversion fits. to_chars writes no terminator, hence the explicit length.
    char buffer[32];
    const auto written = std::to_chars (buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1 (buffer, static_cast<qsizetype> (written.ptr - buffer));
    if (! text.contains (QLatin1Char ('.')) && ! text.contains (QLatin1Char ('e')))
        text += QStringLiteral (".0");
    return text;
}

QString snapPositionText (double position, const QString& typeText)
{
    return QStringLiteral ("SnapPosition{position: ") + realText (position) + QStringLiteral (", type: ") + typeText + QLatin1Char ('}');
}

QString snapResultText (double delta, const QString& snapPosition)
{
    return QStringLiteral ("SnapResult{delta: ") + realText (delta) + QStringLiteral (", snapPosition: ") + snapPosition + QLatin1Char ('}');
}

QString selectionRangeBoundaryText (const QString& range, bool clips, bool effectBlocks, bool intervals, bool tempoTargets)
{
    return QStringLiteral ("SelectionRangeBoundary(beatRange: ") + range + QStringLiteral (", includeClipsInLane: ") + flagText (clips)
         + QStringLiteral (", includeEffectBlocksInLane: ") + flagText (effectBlocks) + QStringLiteral (", includeIntervals: ")
         + flagText (intervals) + QStringLiteral (", includeTempoTargets: ") + flagText (tempoTargets) + QLatin1Char (')');
}

QString mixClipGroupText (const QString& song)
{
    return QStringLiteral ("MixClipGroup {song: ") + song + QStringLiteral ("}\n");
}

QString preferenceText (const QString& key, const QString& value)
{
    return key + QLatin1Char ('(') + value + QLatin1Char (')');
}
} // namespace kit
