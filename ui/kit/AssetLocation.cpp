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

    // This file lies in ui/kit of the source tree.
    return QFileInfo (QStringLiteral (__FILE__)).absoluteDir().absoluteFilePath ("../../assets");
}

QString AssetLocation::file (const QString& assetPath)
{
    auto relative = assetPath;
    if (relative.startsWith ("assets/"))
        relative.remove (0, 7);
    return QDir::cleanPath (root() + "/" + relative);
}
} // namespace kit
