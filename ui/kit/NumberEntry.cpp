/*
 * Parses typed text as a finite number, giving nothing unless the whole trimmed text is one.
 */
#include "ui/kit/NumberEntry.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kit
{
std::optional<double> parseNumberEntry (const QString& text)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    if (bytes.isEmpty())
        return std::nullopt;
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // from_chars takes no leading '+'; a typed one is a plain sign.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    double value = 0.0;
    const auto [stop, error] = std::from_chars (begin, end, value, std::chars_format::general);
    // "12px" stops at the "p" and is refused; "inf" parses but is not finite. "+-5" keeps its plus
    // above and fails here.
    if (error != std::errc() || stop != end || ! std::isfinite (value))
        return std::nullopt;
    return value;
}
} // namespace kit
