#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <type_traits>

namespace kit
{
/** The names an enumeration prints with: specialise beside the enumeration, giving the type's
    name and its members in declaration order (values 0, 1, 2, …):

        template <> struct EnumNames<StemKind>
        {
            static constexpr const char* type = "StemType";
            static constexpr std::array members { "bass", "drums", "vocals", "other" };
        };
*/
template <typename E>
struct EnumNames;

/** An enumeration's text for logs: its type name, ".", the member's name ("StemType.bass"). A
    value outside the members prints its number ("StemType.7"). Any thread. */
template <typename E>
    requires std::is_enum_v<E>
QString enumText (E value)
{
    using Names = EnumNames<E>;
    const auto index = static_cast<std::size_t> (static_cast<std::underlying_type_t<E>> (value));
    const QString member = index < Names::members.size() ? QString::fromLatin1 (Names::members[index])
                                                         : QString::number (static_cast<long long> (index));
    return QString::fromLatin1 (Names::type) + QLatin1Char ('.') + member;
}

/** A real as the logs print it: the shortest text that reads back as the same number, with
    ".0" on whole numbers ("1.5", "2.0", "-0.25", "1e+21"); "NaN", "Infinity", "-Infinity". */
QString realText (double value);

/** "true" or "false". */
inline QString flagText (bool value)
{
    return value ? QStringLiteral ("true") : QStringLiteral ("false");
}

// The fixed text forms of the UI's small records, used in log output; each record's type
// builds its text through these from its fields' texts.

/** "SnapPosition{position: 1.5, type: SnapTargetType.grid}". */
QString snapPositionText (double position, const QString& typeText);
/** "SnapResult{delta: 0.5, snapPosition: <the snap position's text>}". */
QString snapResultText (double delta, const QString& snapPosition);
/** "SelectionRangeBoundary(beatRange: <range>, includeClipsInLane: true, …)". */
QString selectionRangeBoundaryText (const QString& range, bool includeClipsInLane, bool includeEffectBlocksInLane,
                                    bool includeIntervals, bool includeTempoTargets);
/** "MixClipGroup {song: <song>}\n". */
QString mixClipGroupText (const QString& song);
/** A typed preference: its key, then its current value in parentheses ("showAudioCPUMeter(true)"). */
QString preferenceText (const QString& key, const QString& value);
} // namespace kit
