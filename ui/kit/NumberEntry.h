#pragma once

#include <QString>

#include <optional>

namespace kit
{
/** A number typed into a numeric field (a tempo, a gain): the text, spaces around it ignored,
    read whole as a decimal real. A text that is not one number ("12a", "", "1.2.3") gives none,
    and so does one that reads as no finite number ("nan", "inf", "1e999"), which no field can
    use. Never throws. Any thread. */
std::optional<double> parseNumberEntry (const QString& text);
} // namespace kit
