#pragma once

#include <cstdint>
#include <vector>

/** Key material made to sound more like recordings than the music generator's songs:
    instruments with their own overtone series (struck and plucked strings whose partials
    are stretched by stiffness and die away faster the higher they lie, bowed and blown tones
    with a body's resonances, an electric piano's bell), a sung line with vowels, vibrato and
    glides, drums and a noise floor over the harmony, a tilt of the spectrum and mastering-like
    compression and limiting. Every register is drawn independently of the key, so that no
    key's material is brighter or darker than another's.

    Pure functions; any thread. The same arguments give the same samples on every run. */
namespace kelvo::tools::analysis_data
{
/** `seconds` of mono audio at 44 100 Hz in the key with tonic `tonicPitchClass` (0 = C),
    peaking below 1. */
std::vector<float> recordingLikeMaterial (int tonicPitchClass, bool minor, uint64_t seed, double seconds);
} // namespace kelvo::tools::analysis_data
