/*
 * Reads the deployment's settings in three stages, each usable alone: shipped() finds the asset,
 * fromFile() reads its bytes and fromJson() picks out the values.
 */
#include "ui/app/services/DeploymentSettings.h"

#include "ui/kit/AssetLocation.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace app
{
DeploymentSettings DeploymentSettings::shipped()
{
    return fromFile (kit::AssetLocation::file (fileName));
}

DeploymentSettings DeploymentSettings::fromFile (const QString& path)
{
    QFile file (path);
    if (! file.open (QIODevice::ReadOnly))
        return {};
    return fromJson (file.readAll());
}

DeploymentSettings DeploymentSettings::fromJson (const QByteArray& json)
{
    const auto document = QJsonDocument::fromJson (json);
    if (! document.isObject())
        return {};
    const auto root = document.object();
    // A missing key or a value that is not a string gives an empty QString, not an error.
    const auto text = [] (const QJsonObject& object, const char* key) { return object.value (QLatin1String (key)).toString(); };

    DeploymentSettings settings;
    settings.crashReportDsn = text (root.value ("crashReports").toObject(), "dsn");
    const auto cloud = root.value ("cloud").toObject();
    // Filled by position, so the order must follow Cloud's fields; all are QString, and a swap
    // would still compile.
    settings.cloud = { text (cloud, "apiKey"),        text (cloud, "appId"),    text (cloud, "messagingSenderId"), text (cloud, "projectId"),
                       text (cloud, "storageBucket"), text (cloud, "bundleId"), text (cloud, "root") };
    settings.webBase = text (root, "webBase");
    // Paths such as "/docs" are appended to this base, so every trailing slash goes.
    while (settings.webBase.endsWith (QLatin1Char ('/')))
        settings.webBase.chop (1);
    return settings;
}
} // namespace app
