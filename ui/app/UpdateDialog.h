#pragma once

#include "ui/app/services/CloudServices.h"

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace kit
{
class AppButton;
class DialogFrame;
class DialogHost;
}

namespace app
{
/** Where a download of the update dialog stands; a new dialog starts in `notStarted`. */
enum class DownloadStatus
{
    notStarted,
    downloading,
    completed,
    error
};

/** The folder that installers are downloaded into: "<dataRoot>/updates", made owner-only
    (0700) when missing. Refused (none) when it is a link, not a folder, or not ours; a folder of
    ours that others may enter is closed to them first. Nobody else can then leave a file or a
    link in it. */
std::optional<std::filesystem::path> installerDownloadFolder (const std::filesystem::path& dataRoot);

/** Whether `file` is a regular file of ours, not a link, that only we can write: the only kind
    of earlier download that is reused. */
bool isOwnRegularFile (const std::filesystem::path& file);

/** The update offer and its download: the title, text and buttons follow the download status
    (rebuilt at every change). "Download" copies the installer into the download folder (an
    installer of ours already there is taken as it is); "Cancel" stops the copy; "Restart &
    Install" opens the installer and closes the app's window. GUI thread. */
class UpdateDialog : public QWidget
{
public:
    static constexpr const char* downloadCanceled = "Download canceled";
    static constexpr const char* downloadFailed = "Download failed. Please try again.";
    static constexpr const char* noTemporaryDirectory = "Unable to get temporary directory";
    static constexpr const char* installerFolder = "latest_binaries/";

    /** Fixed while the dialog is open. */
    struct Configuration
    {
        QString version;            // empty in wrong-processor mode
        bool wrongProcessor = false;
        QString processorName;      // the processor kind offered in wrong-processor mode
        QString installerName;      // "mixwellInstaller-intel.dmg" or "mixwellInstaller.dmg"
    };

    /** What the dialog reaches outside itself. */
    struct Services
    {
        std::function<std::unique_ptr<DownloadTask> (const QString& object, const std::filesystem::path& destination,
                                                      std::function<void (const DownloadEvent&)> onEvent)>
            download;
        /** The download folder; none when it can't be had. */
        std::function<std::optional<std::filesystem::path>()> downloadFolder;
        std::function<void()> closeWindow;
    };

    UpdateDialog (Configuration configuration, Services services, std::function<void()> close, QWidget* parent = nullptr);
    ~UpdateDialog() override;

    /** The title for the current status. */
    QString title() const;
    DownloadStatus status() const noexcept { return current; }
    const std::optional<QString>& errorMessage() const noexcept { return message; }
    const std::optional<std::filesystem::path>& downloadedFile() const noexcept { return downloaded; }
    double progress() const noexcept { return fraction; }

    /** The buttons, as a click on them. */
    void download();
    void cancel();
    void install();

    /** Told with the new title after every change of state (the frame shows it). */
    std::function<void (const QString&)> titleChanged;

    /** The button labelled `label` now shown, or null. */
    kit::AppButton* button (const QString& label) const;
    QLabel& bodyLabel() const noexcept { return *body; }
    QLabel& percentageLabel() const noexcept { return *percentage; }
    QWidget& progressBar() const noexcept { return *bar; }

private:
    void handle (const DownloadEvent& event);
    void complete (std::filesystem::path file);
    void fail (std::optional<QString> reason = std::nullopt);
    void rebuild();

    Configuration config;
    Services services;
    std::function<void()> closeDialog;

    DownloadStatus current = DownloadStatus::notStarted;
    std::optional<QString> message;
    std::optional<std::filesystem::path> downloaded;
    double fraction = 0.0;
    std::unique_ptr<DownloadTask> task;
    std::filesystem::path finalFile;
    std::filesystem::path partFile;
    bool listening = false;

    QLabel* body = nullptr;
    QWidget* progressRow = nullptr;
    QLabel* percentage = nullptr;
    QWidget* bar = nullptr;
    QWidget* buttons = nullptr;
};

/** Opens the dialog on `host` as a task (a click outside does not close it); returns its frame. */
kit::DialogFrame* openUpdateDialog (kit::DialogHost& host, UpdateDialog::Configuration configuration,
                                    UpdateDialog::Services services);
} // namespace app
