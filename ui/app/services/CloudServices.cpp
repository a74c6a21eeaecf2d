#include "ui/app/services/CloudServices.h"

#include <QFile>
#include <QJsonDocument>

#include <optional>
#include <stdexcept>

namespace app
{
namespace
{
    std::optional<DeploymentSettings::Cloud>& defaultApp()
    {
        static std::optional<DeploymentSettings::Cloud> app;
        return app;
    }
} // namespace

DocumentStore::DocumentStore (std::filesystem::path root) : folder (std::move (root)) {}

QJsonObject DocumentStore::read (const QString& collection, const QString& document) const
{
    if (folder.empty())
        throw std::runtime_error ("the cloud is unavailable (no cloud root)");
    const auto path = folder / collection.toStdString() / (document.toStdString() + ".json");
    QFile file (QString::fromStdString (path.string()));
    if (! file.open (QIODevice::ReadOnly))
        throw std::runtime_error ("no document " + collection.toStdString() + "/" + document.toStdString());
    QJsonParseError error {};
    const auto json = QJsonDocument::fromJson (file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || ! json.isObject())
        throw std::runtime_error ("the document " + collection.toStdString() + "/" + document.toStdString() + " is not an object");
    return json.object();
}

void CloudServices::initialiseDefaultApp (const DeploymentSettings::Cloud& options)
{
    auto& app = defaultApp();
    if (app.has_value())
    {
        if (app->apiKey != options.apiKey || app->storageBucket != options.storageBucket)
            throw std::runtime_error ("the default app exists with another API key or storage bucket");
        return;
    }
    app = options;
}

bool CloudServices::defaultAppExists()
{
    return defaultApp().has_value();
}

DocumentStore CloudServices::documents()
{
    const auto& app = defaultApp();
    return DocumentStore (app.has_value() ? std::filesystem::path (app->root.toStdString()) : std::filesystem::path());
}

void CloudServices::forgetForTesting()
{
    defaultApp().reset();
}
} // namespace app
