#pragma once

#include <QString>

#include <filesystem>

namespace app
{
/** What a deployment of the app configures, read from the shipped "deployment.json": the
    crash reports' service address (a "file:" folder: reports stay on this machine), the cloud
    services' options (the API key is a secret of the deployment and ships empty; `root` is a
    local folder that stands for the cloud, empty for none), and the product's web site.
    A missing or unreadable file gives empty settings (no reports, no cloud). Any thread. */
struct DeploymentSettings
{
    struct Cloud
    {
        QString apiKey;
        QString appId;
        QString messagingSenderId;
        QString projectId;
        QString storageBucket;
        QString bundleId;
        QString root;
    };

    QString crashReportDsn;
    Cloud cloud;
    QString webBase;

    static constexpr const char* fileName = "deployment.json";

    /** The shipped settings (the assets' "deployment.json"). */
    static DeploymentSettings shipped();
    /** The settings of a file; empty ones for a file that is missing or not such an object. */
    static DeploymentSettings fromFile (const QString& path);
    static DeploymentSettings fromJson (const QByteArray& json);
};
} // namespace app
