/*
 * Parses the engine's extension list and tests file paths against it.
 */
#include "ui/bridge/SupportedAudioFiles.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"

namespace bridge
{
SupportedAudioFiles::SupportedAudioFiles (const QString& separatedExtensions)
{
    for (const auto& extension : separatedExtensions.split (QLatin1Char (';'), Qt::SkipEmptyParts))
    {
        // "mp3; WAV;" gives the list "mp3", "WAV" and the set ".mp3", ".wav": the list keeps its
        // case, the set is lower-cased to match `dottedExtensionOf`.
        const auto trimmed = extension.trimmed();
        if (trimmed.isEmpty())
            continue;
        list.push_back (trimmed);
        dotted.insert (QLatin1Char ('.') + trimmed.toLower());
    }
}

SupportedAudioFiles SupportedAudioFiles::fromEngine()
{
    const EngineText joined (MIXWELL_ENGINE (kelvo_supportedAudioFileExtensions)());
    return SupportedAudioFiles (joined.text());
}

QString SupportedAudioFiles::dottedExtensionOf (const QString& path)
{
    const auto slash = path.lastIndexOf (QLatin1Char ('/'));
    // Cutting the folders off first keeps a dot in a folder name from counting, as in
    // "/mix.v2/song". Without a slash the index is -1, and the whole path is the name.
    const auto name = path.mid (slash + 1);
    const auto dot = name.lastIndexOf (QLatin1Char ('.'));
    return dot > 0 ? name.mid (dot).toLower() : QString();
}

bool SupportedAudioFiles::isSupportedAudioFile (const QString& path) const
{
    const auto extension = dottedExtensionOf (path);
    return ! extension.isEmpty() && dotted.contains (extension);
}
} // namespace bridge
