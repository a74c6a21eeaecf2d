#pragma once

#include "ui/app/services/DeploymentSettings.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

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

/** What a running download reports, on the GUI thread: `running` after each chunk (`total` is
    the object's size, 0 when unknown), then exactly one of `succeeded` (the destination holds
    the whole object), `failed` (with a reason) or `cancelled`; after a failure or a cancel the
    destination is gone. */
struct DownloadEvent
{
    static constexpr std::string_view typeName = "DownloadEvent";

    enum class Kind
    {
        running,
        succeeded,
        failed,
        cancelled
    };

    Kind kind = Kind::running;
    std::int64_t transferred = 0;
    std::int64_t total = 0;
    QString reason;
};

/** A download in flight. `cancel` ends it at the next chunk (it then reports `cancelled`);
    destroying the task cancels it and waits for its thread, and no event arrives after that.
    GUI thread; destroy it outside its own event handler. */
class DownloadTask
{
public:
    virtual ~DownloadTask() = default;
    virtual void cancel() = 0;
};

/** The cloud's file storage as a local folder: object <name> of the default bucket is the file
    "<root>/<name>". A download copies it in chunks of 64 KiB on a worker thread. The
    destination is always created anew: an older file of that name is removed first, and the
    new one is made exclusively, owner-only, and never through a symbolic link, so a file or
    link that someone else left at the path is never written through. Nothing here reaches the
    network. GUI thread. */
class CloudFileStorage
{
public:
    static constexpr std::size_t chunkBytes = 64 * 1024;

    /** `pauseBetweenChunks` slows the copy down (tests that cancel a running copy). */
    explicit CloudFileStorage (std::filesystem::path root = {}, std::chrono::milliseconds pauseBetweenChunks = {});

    /** Starts copying `object` to `destination`; `onEvent` hears of it on the GUI thread. Without
        a root, or for a name that leaves the root, the task fails at once. */
    std::unique_ptr<DownloadTask> download (const QString& object, const std::filesystem::path& destination,
                                            std::function<void (const DownloadEvent&)> onEvent) const;

    const std::filesystem::path& root() const noexcept { return folder; }

private:
    std::filesystem::path folder;
    std::chrono::milliseconds pause;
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
    /** The default app's file storage (one whose downloads fail when no app exists or its
        options name no root). */
    static CloudFileStorage storage();

    /** Tests: forgets the default app. */
    static void forgetForTesting();
};
} // namespace app
