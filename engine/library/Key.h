#pragma once

#include <cstdint>
#include <string>

namespace kelvo::musical
{
/** A musical key: a note letter with an accidental and a mode.

    Read from letter names ("Am", "F#", "Bbm") or from the twelve-position alphanumeric wheel
    ("8A", "12B"), written in the wheel form, which is also the form songs store. A key made
    from text it cannot read is not valid and writes the empty text. A plain value; any thread. */
struct Key
{
    Key() = default;

    /** Parses a key text; spaces are ignored and parsing is case-sensitive. */
    explicit Key (const std::string& text);

    /** The wheel form: the number 1 to 12, then "A" for minor or "B" for major; empty when the
        key is not valid. */
    std::string toAlphaNumericFormatString() const;

    bool operator== (const Key&) const = default;

    /** The key wheel's order: keys that are not valid first, then by wheel number, a minor key
        before the major key of the same number. */
    bool operator< (const Key& other) const;

    int8_t letter = 0;     ///< pitch class of the natural note letter: C 0, D 2, E 4, F 5, G 7, A 9, B 11
    int8_t accidental = 0; ///< -1 flat, 0 natural, +1 sharp
    bool isMinor = false;
    bool isValid = false;
};
} // namespace kelvo::musical
