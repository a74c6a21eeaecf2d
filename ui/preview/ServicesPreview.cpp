// The "update-dialog" scene: the update offer of version 1.1.0 with its download at 37 %, the
// copy held there (the storage is a scripted one that reports a single chunk).
// The "about" scene: the About dialog, scrolled to its top.

#include "ui/app/AboutDialog.h"
#include "ui/app/UpdateDialog.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/preview/PreviewScenes.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

namespace preview
{
namespace
{
    /** A download that reports 37 % and then waits for ever (until cancelled). */
    struct HeldDownload final : app::DownloadTask
    {
        void cancel() override {}
    };
} // namespace

bool buildUpdateDialogScene (SceneContext& context)
{
    auto* window = sceneWidget (context.host, "ui_preview update-dialog");
    window->resize (1280, 800);
    static auto* host = new kit::DialogHost (*window);
    app::UpdateDialog::Services services;
    services.download = [] (const QString&, const std::filesystem::path&, std::function<void (const app::DownloadEvent&)> onEvent) {
        QTimer::singleShot (0, [onEvent] { onEvent ({ app::DownloadEvent::Kind::running, 37, 100, {} }); });
        return std::make_unique<HeldDownload>();
    };
    services.downloadFolder = [] { return std::filesystem::path (QDir::tempPath().toStdString()) / "mixwell-preview-updates"; };
    auto* frame = app::openUpdateDialog (*host, { QStringLiteral ("1.1.0"), false, {}, QStringLiteral ("mixwellInstaller-intel.dmg") },
                                         std::move (services));
    QPointer<app::UpdateDialog> dialog (dynamic_cast<app::UpdateDialog*> (frame->content()));
    dialog->download();
    context.ready ([dialog] { return dialog != nullptr && dialog->status() == app::DownloadStatus::downloading; });
    return true;
}

bool buildAboutScene (SceneContext& context)
{
    auto* window = sceneWidget (context.host, "ui_preview about");
    // The host fits a dialog into what it covers: give the scene its size before it opens.
    window->resize (1280, 800);
    static auto* host = new kit::DialogHost (*window);
    QPointer<kit::DialogFrame> frame (app::openAboutDialog (*host));
    context.ready ([frame] { return frame != nullptr && frame->openingProgress() >= 1.0; });
    return true;
}
} // namespace preview
