#pragma once

#include "toolkit/PreferenceStore.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bridge
{
/** What one export format offers: its bit depths (the first is the default) and its qualities
    by shown name, with those preferred as default, best first. */
struct ExportFormatOptions
{
    QString format;
    std::vector<int> bitDepths;
    QStringList qualities;
    QStringList preferredQualities;

    std::optional<QString> defaultQuality() const
    {
        return preferredQualities.isEmpty() ? std::nullopt : std::optional<QString> (preferredQualities.front());
    }
};

/** The options of "wav", "mp3", "flac" or "aiff"; nullptr for any other name. */
const ExportFormatOptions* exportFormatOptions (const QString& format);

/** The export dialog's settings as stored between runs. */
struct ExportSettings
{
    QString format;
    int bitDepth = 16;
    std::optional<QString> quality;
    QString folder;

    bool operator== (const ExportSettings&) const = default;
};

/** The settings to offer when the export dialog starts. An absent folder is the engine's folder
    of exported mixes (`userExportedMixesPath`, asked only then); an absent format is "wav". A
    bit depth or quality that the format does not offer (absent, or stored for another format)
    gives the format's default; a format none of the four keeps its text and is checked against
    "wav". GUI thread. */
ExportSettings loadExportSettings (const toolkit::PreferenceStore& store);

/** Stores the settings the dialog ended with: bit depth, folder, format, then the quality, whose
    key is removed when the settings hold none. GUI thread. */
void saveExportSettings (toolkit::PreferenceStore& store, const ExportSettings& settings);
} // namespace bridge
