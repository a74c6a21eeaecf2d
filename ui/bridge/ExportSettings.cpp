/*
 * Turns stored preferences into export settings that fit a fixed table of formats, and writes the
 * dialog's result back. Loading finds the table row of the stored format first, because the depth
 * and the quality are then checked against that row. Saving checks nothing; values that do not fit
 * are replaced at the next load.
 */
#include "ui/bridge/ExportSettings.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/PreferenceKeys.h"

#include <algorithm>

namespace bridge
{
namespace keys = preferenceKeys;

const ExportFormatOptions* exportFormatOptions (const QString& format)
{
    // Built on the first call and kept until the process ends, so the row pointers handed out stay
    // valid.
    static const std::vector<ExportFormatOptions> formats = [] {
        QStringList mp3;
        mp3 << "VBR quality 0 (best)";
        for (int q = 1; q <= 3; ++q)
            mp3 << QString ("VBR quality %1").arg (q);
        mp3 << "VBR quality 4 (normal)";
        for (int q = 5; q <= 8; ++q)
            mp3 << QString ("VBR quality %1").arg (q);
        mp3 << "VBR quality 9 (smallest)";
        for (int rate : { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 })
            mp3 << QString ("%1 Kb/s").arg (rate);

        // The quality names are also the stored values: renaming one makes an earlier choice fall
        // back to the default. Each row needs at least one bit depth, as loading takes the front
        // one.
        return std::vector<ExportFormatOptions> {
            { "wav", { 16, 24, 32 }, {}, {} },
            { "mp3", { 16 }, mp3, { "320 Kb/s", "256 Kb/s", "128 Kb/s" } },
            { "flac", { 16, 24 }, { "Fastest", "1", "2", "3", "4", "Default", "6", "7", "Highest quality" },
              { "Default", "Fastest", "Highest quality" } },
            { "aiff", { 16, 24 }, {}, {} },
        };
    }();
    const auto found = std::ranges::find (formats, format, &ExportFormatOptions::format);
    return found != formats.end() ? &*found : nullptr;
}

ExportSettings loadExportSettings (const toolkit::PreferenceStore& store)
{
    ExportSettings settings;
    settings.format = QString::fromStdString (store.getString (keys::exportFormat).value_or ("wav"));
    const auto* options = exportFormatOptions (settings.format);
    if (options == nullptr)
        options = exportFormatOptions ("wav");

    // A depth of 32 stored with "flac" is not among 16 and 24, so 16 is used.
    const auto depth = store.getInt (keys::exportBitDepth);
    const bool depthOffered = depth && std::ranges::find (options->bitDepths, *depth) != options->bitDepths.end();
    settings.bitDepth = depthOffered ? static_cast<int> (*depth) : options->bitDepths.front();

    const auto quality = store.getString (keys::exportQuality);
    if (quality && options->qualities.contains (QString::fromStdString (*quality)))
        settings.quality = QString::fromStdString (*quality);
    else
        settings.quality = options->defaultQuality();

    if (const auto folder = store.getString (keys::exportPath))
        settings.folder = QString::fromStdString (*folder);
    else
        settings.folder = EngineText (engineFunction<decltype (&::userExportedMixesPath), "userExportedMixesPath">()).text();
    return settings;
}

void saveExportSettings (toolkit::PreferenceStore& store, const ExportSettings& settings)
{
    store.setInt (keys::exportBitDepth, settings.bitDepth);
    store.setString (keys::exportPath, settings.folder.toStdString());
    store.setString (keys::exportFormat, settings.format.toStdString());
    // Without the removal, "320 Kb/s" from an earlier mp3 export would stay stored after a wav
    // export.
    if (settings.quality)
        store.setString (keys::exportQuality, settings.quality->toStdString());
    else
        store.remove (keys::exportQuality);
}
} // namespace bridge
