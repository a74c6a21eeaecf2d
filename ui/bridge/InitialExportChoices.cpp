/*
 * Fills the export dialog's starting choices from the preference store, checking each stored value
 * against what can be offered now and falling back to a default. The format is settled first,
 * because bit depth and quality are then looked up in its description.
 */
#include "ui/bridge/InitialExportChoices.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/PreferenceKeys.h"

#include <QDir>

#include <algorithm>

namespace bridge
{
ExportSettings initialExportChoices (const toolkit::PreferenceStore& store)
{
    namespace keys = preferenceKeys;
    ExportSettings choices;

    const auto storedFormat = store.getString (keys::exportFormat);
    const auto* options = exportFormatOptions (QString::fromStdString (storedFormat.value_or ("wav")).toLower());
    if (options == nullptr)
        options = exportFormatOptions ("wav");
    choices.format = options->format;

    // A depth stored for another format may be absent from this one's list. The fallback is the
    // list's first entry, so the list must not be empty.
    const auto depth = store.getInt (keys::exportBitDepth);
    const bool depthOffered = depth.has_value() && std::ranges::find (options->bitDepths, *depth) != options->bitDepths.end();
    choices.bitDepth = depthOffered ? static_cast<int> (*depth) : options->bitDepths.front();

    const auto quality = store.getString (keys::exportQuality);
    if (quality.has_value() && options->qualities.contains (QString::fromStdString (*quality)))
        choices.quality = QString::fromStdString (*quality);
    else
        choices.quality = options->defaultQuality();

    // The folder is looked up on disk at each call, as a stored one may be gone by now.
    const auto folder = store.getString (keys::exportPath);
    if (folder.has_value() && ! folder->empty() && QDir (QString::fromStdString (*folder)).exists())
        choices.folder = QString::fromStdString (*folder);
    else
        choices.folder = EngineText (MIXWELL_ENGINE (userExportedMixesPath)()).text();
    return choices;
}
} // namespace bridge
