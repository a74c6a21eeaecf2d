/*
 * Builds Key objects from number texts such as 8A and note names such as C#m, then checks the
 * parsed fields and the number form written back. Texts outside both notations must give a Key
 * equal to a default one.
 */
#include "engine/library/Key.h"

#include <gtest/gtest.h>

namespace kelvo::musical
{
namespace
{
    struct KeyCase
    {
        const char* text;
        bool valid;
        // Pitch class of the letter before the accidental is added, with C as 0. C#m has 0 and 1,
        // Dbm has 2 and -1; both make 1, so both are written 12A.
        int letter;
        int accidental;
        bool minor;
        const char* written;
    };

    TEST (Key, ParsesAndWritesBothNotations)
    {
        // Cb and B# cross the octave: 0 - 1 wraps to 11 and gives 1B, 11 + 1 wraps to 0 and gives
        // 8B.
        const KeyCase cases[] = {
            { "8A", true, 9, 0, true, "8A" },
            { "1A", true, 9, -1, true, "1A" },
            { "12A", true, 2, -1, true, "12A" },
            { "10B", true, 2, 0, false, "10B" },
            { "C#m", true, 0, 1, true, "12A" },
            { "Dbm", true, 2, -1, true, "12A" },
            { "F#", true, 5, 1, false, "2B" },
            { "Gb", true, 7, -1, false, "2B" },
            { "Am", true, 9, 0, true, "8A" },
            { " A m ", true, 9, 0, true, "8A" },
            { "E#", true, 4, 1, false, "7B" },
            { "Cb", true, 0, -1, false, "1B" },
            { "Fb", true, 5, -1, false, "12B" },
            { "B#", true, 11, 1, false, "8B" },
        };

        for (const auto& c : cases)
        {
            const Key key (c.text);
            EXPECT_EQ (key.isValid, c.valid) << c.text;
            EXPECT_EQ (key.letter, c.letter) << c.text;
            EXPECT_EQ (key.accidental, c.accidental) << c.text;
            EXPECT_EQ (key.isMinor, c.minor) << c.text;
            EXPECT_EQ (key.toAlphaNumericFormatString(), c.written) << c.text;
            EXPECT_EQ (Key (key.toAlphaNumericFormatString()).toAlphaNumericFormatString(), c.written) << c.text;
        }
    }

    TEST (Key, RefusesEverythingElse)
    {
        // Case matters in both notations, numbers end at 12, and the minor sign has to come last.
        for (const char* text : { "", "13A", "20A", "0A", "8C", "8", "123A", "am", "8a", "Cmaj", "SILENCE", "H", "C#b", "Cm#" })
        {
            const Key key (text);
            EXPECT_FALSE (key.isValid) << text;
            EXPECT_EQ (key.toAlphaNumericFormatString(), "") << text;
            EXPECT_EQ (key, Key()) << text;
        }
    }
} // namespace
} // namespace kelvo::musical
