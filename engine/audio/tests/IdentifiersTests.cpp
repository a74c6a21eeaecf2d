/*
 * Checks that the audio clip identifier's text is exactly "AudioClip".
 */
#include "engine/audio/Identifiers.h"

#include <gtest/gtest.h>

TEST (MusicalUnits, AudioClipTreeType)
{
    EXPECT_EQ (kelvo::core::ids::audioClip().toString(), "AudioClip");
}
