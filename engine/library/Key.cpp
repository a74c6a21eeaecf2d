/*
 * Turns key texts into a letter, an accidental and a mode, and writes such a key back in wheel
 * form. The constructor strips spaces and picks a parser by the first character: a digit from 1 to
 * 9 leads to the wheel tables, a letter from A to G to the spelling rules. Both directions use the
 * same two number-to-pitch-class maps, one per mode, so a text read from the wheel is written back
 * unchanged. Text that fits neither parser leaves an invalid key, which is written as empty text.
 */
#include "engine/library/Key.h"

#include "engine/library/KeyMaps.h"

#include <algorithm>
#include <optional>

namespace kelvo::musical
{
namespace
{
    std::optional<int8_t> naturalLetterPitchClass (char c)
    {
        switch (c)
        {
            case 'C': return 0;
            case 'D': return 2;
            case 'E': return 4;
            case 'F': return 5;
            case 'G': return 7;
            case 'A': return 9;
            case 'B': return 11;
            default: return std::nullopt;
        }
    }

    bool isBlackKey (int pitchClass)
    {
        return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
    }

    Key fromWheel (const std::string& text)
    {
        const auto mode = text.back();
        if (mode != 'A' && mode != 'B')
            return {};

        // The range is left to the lookup below: "21A" gives 21, which is not in the map, so the
        // key stays invalid.
        int number = 0;
        if (text.size() == 2)
            number = text[0] - '0';
        else if (text.size() == 3 && text[1] >= '0' && text[1] <= '2')
            number = (text[0] - '0') * 10 + (text[1] - '0');
        else
            return {};

        const auto& wheel = mode == 'A' ? alphaNumericToChromaticIndexMinorMap() : alphaNumericToChromaticIndexMajorMap();
        const auto found = wheel.find (static_cast<int8_t> (number));
        if (found == wheel.end())
            return {};

        // Black keys read from the wheel are always spelled as flats of the letter above.
        Key key;
        // Every black key has a natural letter one semitone above it: "3A" gives pitch class 10,
        // stored as letter 11 with accidental -1, B flat.
        const int pitchClass = found->second;
        key.letter = static_cast<int8_t> (isBlackKey (pitchClass) ? pitchClass + 1 : pitchClass);
        key.accidental = static_cast<int8_t> (isBlackKey (pitchClass) ? -1 : 0);
        key.isMinor = mode == 'A';
        key.isValid = true;
        return key;
    }

    Key fromLetters (const std::string& text)
    {
        Key key;
        // The constructor calls this only after the same lookup has succeeded for the first
        // character, so the optional holds a value.
        key.letter = *naturalLetterPitchClass (text[0]);

        const auto accidentalOf = [] (char c) -> std::optional<int8_t> {
            if (c == '#')
                return 1;
            if (c == 'b')
                return -1;
            return std::nullopt;
        };

        if (text.size() == 2)
        {
            if (text[1] == 'm')
                key.isMinor = true;
            else if (auto accidental = accidentalOf (text[1]))
                key.accidental = *accidental;
            else
                return {};
        }
        else if (text.size() == 3)
        {
            const auto accidental = accidentalOf (text[1]);
            if (! accidental || text[2] != 'm')
                return {};
            key.accidental = *accidental;
            key.isMinor = true;
        }
        else if (text.size() != 1)
        {
            return {};
        }

        key.isValid = true;
        return key;
    }
} // namespace

Key::Key (const std::string& text)
{
    std::string compact;
    std::copy_if (text.begin(), text.end(), std::back_inserter (compact), [] (char c) { return c != ' '; });

    if (compact.empty())
        return;

    if (compact[0] >= '1' && compact[0] <= '9')
        *this = fromWheel (compact);
    else if (naturalLetterPitchClass (compact[0]))
        *this = fromLetters (compact);
}

std::string Key::toAlphaNumericFormatString() const
{
    if (! isValid)
        return {};

    // The second modulo brings negative sums into 0 to 11: C flat is 0 - 1 = -1 and becomes 11,
    // while B sharp is 11 + 1 = 12 and becomes 0. "Am" gives 9, which the minor map holds at
    // number 8, so the text is "8A".
    const auto pitchClass = ((letter + accidental) % 12 + 12) % 12;
    const auto& wheel = isMinor ? alphaNumericToChromaticIndexMinorMap() : alphaNumericToChromaticIndexMajorMap();

    for (const auto& [number, wheelPitchClass] : wheel)
        if (wheelPitchClass == pitchClass)
            return std::to_string (number) + (isMinor ? "A" : "B");

    return {};
}
} // namespace kelvo::musical
