#include "ui/app/services/CloudServices.h"

#include "toolkit/Worker.h"

#include <QFile>
#include <QJsonDocument>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app
{
namespace
{
    std::optional<DeploymentSettings::Cloud>& defaultApp()
    {
        static std::optional<DeploymentSettings::Cloud> app;
        return app;
    }

    struct CopyRequest
    {
        static constexpr std::string_view typeName = "CopyRequest";
        std::filesystem::path source;
        std::filesystem::path destination;
    };

    class FileDescriptor
    {
    public:
        explicit FileDescriptor (int descriptor) : fd (descriptor) {}
        ~FileDescriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }
        FileDescriptor (const FileDescriptor&) = delete;
        FileDescriptor& operator= (const FileDescriptor&) = delete;
        int get() const noexcept { return fd; }
        /** Closes now; false when the close reports a lost write. */
        bool close()
        {
            const int closing = std::exchange (fd, -1);
            return closing < 0 || ::close (closing) == 0;
        }

    private:
        int fd;
    };

    QString systemError (const char* what)
    {
        return QString::fromUtf8 (what) + QStringLiteral (": ") + QString::fromLocal8Bit (std::strerror (errno));
    }

    bool writeAll (int fd, const char* data, std::size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= static_cast<std::size_t> (written);
        }
        return true;
    }

    using CopyWorker = toolkit::Worker<CopyRequest, DownloadEvent>;

    class LocalCopyTask final : public DownloadTask
    {
    public:
        LocalCopyTask (std::chrono::milliseconds pauseBetweenChunks, std::function<void (const DownloadEvent&)> onEvent)
            : pause (pauseBetweenChunks),
              worker ("cloud-download",
                      CopyWorker::Handlers { {},
                                             [this] (const CopyRequest& request, CopyWorker::Outbox& outbox) {
                                                 copy (request, outbox);
                                                 return true;
                                             },
                                             [handler = std::move (onEvent)] (const DownloadEvent& event) {
                                                 if (handler)
                                                     handler (event);
                                                 return true;
                                             } })
        {
        }

        ~LocalCopyTask() override
        {
            cancelled.store (true);
            worker.stop();
        }

        void start (CopyRequest request) { worker.send (std::move (request)); }
        void cancel() override { cancelled.store (true); }

    private:
        // Worker thread.
        void copy (const CopyRequest& request, const CopyWorker::Outbox& outbox)
        {
            const auto fail = [&] (QString reason) {
                ::unlink (request.destination.c_str());
                outbox.send (DownloadEvent { DownloadEvent::Kind::failed, 0, 0, std::move (reason) });
            };
            FileDescriptor source (::open (request.source.c_str(), O_RDONLY | O_CLOEXEC));
            struct stat sourceStatus {};
            if (source.get() < 0 || ::fstat (source.get(), &sourceStatus) != 0 || ! S_ISREG (sourceStatus.st_mode))
            {
                outbox.send (DownloadEvent { DownloadEvent::Kind::failed, 0, 0, QStringLiteral ("no such object") });
                return;
            }
            // A file already at the destination (an unfinished earlier copy, or anything left
            // there) is never reused or written through: unlinking removes a link itself, and
            // O_EXCL | O_NOFOLLOW refuses whatever appears at the path in between.
            if (::unlink (request.destination.c_str()) != 0 && errno != ENOENT)
            {
                outbox.send (DownloadEvent { DownloadEvent::Kind::failed, 0, 0, systemError ("cannot replace the destination") });
                return;
            }
            FileDescriptor target (::open (request.destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (target.get() < 0)
            {
                outbox.send (DownloadEvent { DownloadEvent::Kind::failed, 0, 0, systemError ("cannot create the destination") });
                return;
            }

            const std::int64_t total = sourceStatus.st_size;
            std::int64_t transferred = 0;
            std::vector<char> chunk (CloudFileStorage::chunkBytes);
            for (;;)
            {
                if (cancelled.load() || outbox.stopping())
                {
                    target.close();
                    ::unlink (request.destination.c_str());
                    outbox.send (DownloadEvent { DownloadEvent::Kind::cancelled, transferred, total, {} });
                    return;
                }
                const auto got = ::read (source.get(), chunk.data(), chunk.size());
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return fail (systemError ("cannot read the object"));
                if (got == 0)
                    break;
                if (! writeAll (target.get(), chunk.data(), static_cast<std::size_t> (got)))
                    return fail (systemError ("cannot write the destination"));
                transferred += got;
                outbox.send (DownloadEvent { DownloadEvent::Kind::running, transferred, total, {} });
                if (pause.count() > 0)
                    std::this_thread::sleep_for (pause);
            }
            if (::fsync (target.get()) != 0 || ! target.close())
                return fail (systemError ("cannot write the destination"));
            outbox.send (DownloadEvent { DownloadEvent::Kind::succeeded, transferred, total, {} });
        }

        std::chrono::milliseconds pause;
        std::atomic<bool> cancelled { false };
        CopyWorker worker;
    };

    /** Whether `object` names a file inside the root: relative, without "..". */
    bool staysInside (const std::filesystem::path& object)
    {
        if (object.empty() || object.is_absolute())
            return false;
        for (const auto& part : object)
            if (part == "..")
                return false;
        return true;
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

CloudFileStorage::CloudFileStorage (std::filesystem::path root, std::chrono::milliseconds pauseBetweenChunks)
    : folder (std::move (root)), pause (pauseBetweenChunks)
{
}

std::unique_ptr<DownloadTask> CloudFileStorage::download (const QString& object, const std::filesystem::path& destination,
                                                          std::function<void (const DownloadEvent&)> onEvent) const
{
    auto task = std::make_unique<LocalCopyTask> (pause, std::move (onEvent));
    const std::filesystem::path name (object.toStdString());
    // Without a root or for a name outside it, the worker fails on a path that cannot exist.
    const bool reachable = ! folder.empty() && staysInside (name);
    task->start (CopyRequest { reachable ? folder / name : std::filesystem::path(), destination });
    return task;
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

CloudFileStorage CloudServices::storage()
{
    const auto& app = defaultApp();
    return CloudFileStorage (app.has_value() ? std::filesystem::path (app->root.toStdString()) : std::filesystem::path());
}

void CloudServices::forgetForTesting()
{
    defaultApp().reset();
}
} // namespace app
