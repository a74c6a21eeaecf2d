#pragma once

#include "ui/app/services/DeploymentSettings.h"

#include <QJsonObject>
#include <QString>

#include <filesystem>

namespace app
{
/** The cloud's document database as a local folder: document <document> of collection
    <collection> is the JSON object in "<root>/<collection>/<document>.json". Every read fails
    (throws std::runtime_error) without a root, for a missing document, or for one that is not
    a JSON object. Nothing here reaches the network. Any thread. */
class DocumentStore
{
public:
    explicit DocumentStore (std::filesystem::path root = {});

    /** The document's fields. */
    QJsonObject read (const QString& collection, const QString& document) const;

    const std::filesystem::path& root() const noexcept { return folder; }

private:
    std::filesystem::path folder;
};

/** The cloud services client: the default app "[DEFAULT]", made once per process with the
    deployment's options, and the document store it opens. GUI thread. */
class CloudServices
{
public:
    static constexpr const char* defaultAppName = "[DEFAULT]";

    /** Makes the default app with `options`. When it exists already (a second start in one
        process) it is kept if its API key and storage bucket equal these, else this throws
        std::runtime_error. */
    static void initialiseDefaultApp (const DeploymentSettings::Cloud& options);
    static bool defaultAppExists();

    /** The default app's document store (one that fails every read when no app exists or
        its options name no root). */
    static DocumentStore documents();

    /** Tests: forgets the default app. */
    static void forgetForTesting();
};
} // namespace app
