#pragma once

#include "ui/bridge/ExportSettings.h"

namespace toolkit
{
class PreferenceStore;
}

namespace bridge
{
/** The choices the export dialog starts from: those stored in the preferences, with defaults.

    - Folder: the stored path when that folder exists, else the engine's folder of exported mixes
      (`userExportedMixesPath`, asked only then).
    - Format: the description found by the lower-cased stored id among "wav", "mp3", "flac" and
      "aiff", "wav" when none is stored or the id is unknown; the format is that description's
      own id, so the export never receives an id ("WAV", "ogg") its writer would not know and
      finish without a file.
    - Bit depth and quality: the stored ones when the format offers them, else the format's
      first bit depth and its first preferred quality (none for "wav" and "aiff").

    GUI thread. */
ExportSettings initialExportChoices (const toolkit::PreferenceStore& store);
} // namespace bridge
