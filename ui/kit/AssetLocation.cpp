/*
 * Looks up the asset folder afresh on each call, so a changed environment variable takes effect at
 * once.
 */
#include "ui/kit/AssetLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kit
{
QString AssetLocation::root()
{
    const auto overridden = qEnvironmentVariable ("MIXWELL_ASSETS_DIR");
    if (! overridden.isEmpty())
        return QFileInfo (overridden).absoluteFilePath();

    if (QCoreApplication::instance() != nullptr)
    {
        const QDir installed (QCoreApplication::applicationDirPath() + "/../share/mixwell/assets");
        if (installed.exists())
            return installed.absolutePath();
    }

    // A build tree: the source tree's own assets.
    return QStringLiteral (MIXWELL_SOURCE_DIR "/assets");
}

QString AssetLocation::file (const QString& assetPath)
{
    // root() already names the asset folder, so the prefix's seven characters are dropped to keep
    // it from appearing twice. The resulting file is not checked to exist.
    auto relative = assetPath;
    if (relative.startsWith ("assets/"))
        relative.remove (0, 7);
    return QDir::cleanPath (root() + "/" + relative);
}
} // namespace kit
