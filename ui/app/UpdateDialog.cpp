/*
 * Offers an installer, downloads it into a private folder and opens it on request. A button calls
 * `download`, `cancel` or `install`; download events arrive in `handle`, which moves the status on
 * through `complete` or `fail`. Changes of status end in `rebuild`, which derives the visible
 * widgets and the title from the fields. The `listening` flag says whether events still count, so
 * nothing that arrives after a cancel or an end can alter the outcome. `openUpdateDialog` ties the
 * content to its frame in both directions.
 */
#include "ui/app/UpdateDialog.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/Utf8Arg.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/Fonts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace app
{
namespace
{
    const QColor errorRed (0xE7, 0x35, 0x50);
    constexpr int dialogWidth = 440;
    constexpr int barHeight = 8;

    /** The download's bar: the track, and the part done, never less than a sliver once shown. */
    class ProgressBar : public QWidget
    {
    public:
        // Keeps a reference to the caller's number rather than a copy, so a repaint is enough to
        // show a new value. That number must exist whenever the bar paints.
        explicit ProgressBar (const double& progress) : fraction (progress) { setFixedHeight (barHeight); }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setRenderHint (QPainter::Antialiasing);
            painter.setPen (Qt::NoPen);
            painter.setBrush (kit::controlColours::progressTrack);
            painter.drawRoundedRect (rect(), barHeight / 2.0, barHeight / 2.0);
            // Maps 0..1 onto 0.05..1: at 0 a twentieth of the track is filled, at 0.5 it is 0.525
            // (231 of 440 pixels), at 1 all of it. The percentage text uses the unscaled fraction.
            const double shown = fraction * 0.95 + 0.05;
            painter.setBrush (kit::controlColours::progressFill);
            painter.drawRoundedRect (QRectF (0, 0, width() * shown, height()), barHeight / 2.0, barHeight / 2.0);
        }

    private:
        const double& fraction;
    };

    QLabel* textLabel (QWidget* parent)
    {
        auto* label = new QLabel (parent);
        label->setFont (kit::Fonts::roboto (13));
        label->setWordWrap (true);
        label->setStyleSheet (QStringLiteral ("color: %1;").arg (kit::controlColours::lightGrey.name()));
        return label;
    }
} // namespace

// Makes the folder first and examines it afterwards, so a new folder and one that was already
// there pass the same tests.
std::optional<std::filesystem::path> installerDownloadFolder (const std::filesystem::path& dataRoot)
{
    // An empty root would make the path relative and put "updates" in the current directory.
    if (dataRoot.empty())
        return std::nullopt;
    std::error_code error;
    // The error is not looked at: if the root couldn't be made, the `mkdir` below fails and gives
    // none.
    std::filesystem::create_directories (dataRoot, error);
    const auto folder = dataRoot / "updates";
    // The mode is given at creation, so the folder is never open to others in between. An existing
    // entry is let through here and judged by the next step.
    if (::mkdir (folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat status {};
    // `lstat` describes a link itself rather than its target, so a link fails the directory test
    // even when it points to a folder.
    if (::lstat (folder.c_str(), &status) != 0 || ! S_ISDIR (status.st_mode) || status.st_uid != ::geteuid())
        return std::nullopt;
    // Any right for group or others counts: 0755 & 077 is 055, so the folder is set to 0700; 0700
    // & 077 is 0 and is left alone. A failed change gives none.
    if ((status.st_mode & 077) != 0 && ::chmod (folder.c_str(), 0700) != 0)
        return std::nullopt;
    return folder;
}

bool isOwnRegularFile (const std::filesystem::path& file)
{
    struct stat status {};
    // Only write rights of group and others matter: 0644 & 022 is 0 and passes, 0664 & 022 is 020
    // and fails. A missing file fails at `lstat`.
    return ::lstat (file.c_str(), &status) == 0 && S_ISREG (status.st_mode) && status.st_uid == ::geteuid()
           && (status.st_mode & 022) == 0;
}

// Builds all the widgets once, for every status, and leaves it to `rebuild` to show those that fit
// `notStarted`.
UpdateDialog::UpdateDialog (Configuration configuration, Services servicesToUse, std::function<void()> close, QWidget* parent)
    : QWidget (parent), config (std::move (configuration)), services (std::move (servicesToUse)), closeDialog (std::move (close))
{
    setFixedWidth (dialogWidth);
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (16);

    body = textLabel (this);
    body->setAlignment (Qt::AlignHCenter);
    column->addWidget (body);

    progressRow = new QWidget (this);
    auto* progressColumn = new QVBoxLayout (progressRow);
    progressColumn->setContentsMargins (0, 0, 0, 0);
    progressColumn->setSpacing (8);
    auto* texts = new QHBoxLayout;
    auto* inProgress = textLabel (progressRow);
    inProgress->setText (QStringLiteral ("Download in progress..."));
    percentage = textLabel (progressRow);
    percentage->setAlignment (Qt::AlignRight);
    texts->addWidget (inProgress);
    texts->addStretch();
    texts->addWidget (percentage);
    progressColumn->addLayout (texts);
    // The bar reads the dialog's `fraction` directly, so `handle` needs only to change that field
    // and have the bar repainted.
    bar = new ProgressBar (fraction);
    progressColumn->addWidget (bar);
    column->addWidget (progressRow);

    buttons = new QWidget (this);
    auto* row = new QHBoxLayout (buttons);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (12);
    row->addStretch();
    // Every button exists from the start and only its visibility follows the status: a click
    // changes the status, and the button clicked must outlive its own click.
    const auto add = [&] (const QString& label, kit::AppButton::Style style, std::function<void()> action) {
        kit::AppButton::Options options;
        options.label = label;
        options.style = style;
        // At least 96 wide, otherwise the text plus 32: a label of 50 pixels gives 96, one of 100
        // gives 132.
        options.size = QSize (std::max (96, QFontMetrics (kit::Fonts::roboto (12, 500)).horizontalAdvance (label) + 32), 32);
        options.onClick = [action = std::move (action)] (QPoint) { action(); };
        auto* button = new kit::AppButton (std::move (options), buttons);
        // The label doubles as the object name by which `button` and `rebuild` find the button, so
        // a changed label must be changed in `rebuild` too.
        button->setObjectName (label);
        row->addWidget (button);
    };
    const auto closeNow = [this] {
        if (closeDialog)
            closeDialog();
    };
    add (QStringLiteral ("Remind me later"), kit::AppButton::Style::bordered, closeNow);
    add (QStringLiteral ("Download"), kit::AppButton::Style::raised, [this] { download(); });
    add (QStringLiteral ("Cancel"), kit::AppButton::Style::bordered, [this] { cancel(); });
    add (QStringLiteral ("Restart & Install"), kit::AppButton::Style::raised, [this] { install(); });
    add (QStringLiteral ("Update later"), kit::AppButton::Style::bordered, closeNow);
    row->addStretch();
    column->addWidget (buttons);

    rebuild();
}

UpdateDialog::~UpdateDialog() = default;

QString UpdateDialog::title() const
{
    switch (current)
    {
        case DownloadStatus::notStarted:
            return config.wrongProcessor ? QStringLiteral ("Wrong version installed")
                                         : QStringLiteral ("New update available (v%1)").arg (config.version);
        case DownloadStatus::downloading:
            return config.wrongProcessor ? QStringLiteral ("Downloading %1 version").arg (config.processorName)
                                         : QStringLiteral ("New update available (v%1)").arg (config.version);
        case DownloadStatus::completed:
            return config.wrongProcessor ? QStringLiteral ("Ready to install")
                                         : QStringLiteral ("Ready to install (v%1)").arg (config.version);
        case DownloadStatus::error:
            break;
    }
    return QStringLiteral ("Download error");
}

// Tests `isHidden` rather than `isVisible`, so a button that is meant to be shown is found even
// before the dialog itself is on screen.
kit::AppButton* UpdateDialog::button (const QString& label) const
{
    auto* found = buttons->findChild<kit::AppButton*> (label, Qt::FindDirectChildrenOnly);
    return found != nullptr && ! found->isHidden() ? found : nullptr;
}

// Ends in one of three ways: completed at once with an earlier installer, failed before anything
// started, or a running task whose events go to `handle`.
void UpdateDialog::download()
{
    // The status stays `notStarted` until the first running event, so the task is tested as well;
    // otherwise a second click in that gap would start another download.
    if (current != DownloadStatus::notStarted || task != nullptr)
        return;
    const auto folder = services.downloadFolder ? services.downloadFolder() : std::nullopt;
    if (! folder.has_value())
        return fail (QString::fromLatin1 (noTemporaryDirectory));

    // The version is part of the name, so an installer of another release is not reused: "2.0"
    // gives "2.0-mixwellInstaller-intel.dmg". In wrong-processor mode the version is empty and the
    // name starts with the dash.
    const auto file = *folder / (config.version + QStringLiteral ("-") + config.installerName).toStdString();
    // Only an installer that we downloaded ourselves is taken as it is; anything else at that
    // name is removed (a link goes, never its target) and the installer downloaded afresh.
    if (isOwnRegularFile (file))
        return complete (file);
    std::error_code error;
    // `symlink_status` doesn't follow links, so a link whose target is gone still counts as
    // present and is removed.
    if (std::filesystem::symlink_status (file, error).type() != std::filesystem::file_type::not_found)
    {
        // This removes a single entry; a folder with content at that name can't be removed and
        // ends the download as failed.
        std::filesystem::remove (file, error);
        if (error)
            return fail();
    }

    if (! services.download)
        return fail();
    finalFile = file;
    // The download is written under a ".part" name in the same folder, so a broken-off copy never
    // bears the name that `isOwnRegularFile` is asked about.
    partFile = file;
    partFile += ".part";
    // Set before the download starts, so that an event sent during the call itself is not dropped.
    listening = true;
    // The callback may be called after the dialog has been deleted; the guarded pointer is null
    // then and the event is ignored.
    QPointer<UpdateDialog> guard (this);
    task = services.download (QString::fromLatin1 (installerFolder) + config.installerName, partFile,
                              [guard] (const DownloadEvent& event) {
                                  if (guard != nullptr)
                                      guard->handle (event);
                              });
}

void UpdateDialog::handle (const DownloadEvent& event)
{
    if (! listening)
        return;
    switch (event.kind)
    {
        case DownloadEvent::Kind::running:
            current = DownloadStatus::downloading;
            // With an unknown total the fraction keeps its last value, which also avoids dividing
            // by zero. For example, 50 of 200 gives 0.25.
            if (event.total != 0)
                fraction = static_cast<double> (event.transferred) / static_cast<double> (event.total);
            rebuild();
            return;
        case DownloadEvent::Kind::succeeded:
        {
            listening = false;
            std::error_code error;
            // Only a finished download gets the final name; if the rename fails, the dialog
            // reports a failed download.
            std::filesystem::rename (partFile, finalFile, error);
            if (error)
                return fail();
            return complete (finalFile);
        }
        // A failure is logged with its reason, but the user sees the general message. It then
        // shares the ending of a cancelled task.
        case DownloadEvent::Kind::failed:
            std::fprintf (stderr, "Mixwell: the update download failed: %s\n", event.reason.toUtf8().constData());
            [[fallthrough]];
        case DownloadEvent::Kind::cancelled:
            listening = false;
            return fail();
    }
}

// Also works between the start and the first running event, when the status is still `notStarted`
// but `listening` is set. After an end it does nothing.
void UpdateDialog::cancel()
{
    if (current != DownloadStatus::downloading && ! listening)
        return;
    // Cleared before the task is told to cancel, so that an event it sends in answer is ignored
    // and the message stays "Download canceled".
    listening = false;
    message = QString::fromLatin1 (downloadCanceled);
    current = DownloadStatus::error;
    if (task != nullptr)
        task->cancel();
    rebuild();
}

// Does nothing unless a completed file is there. The installer is launched before `closeWindow` is
// called, since that call may end the app's window and this dialog with it.
void UpdateDialog::install()
{
    if (current != DownloadStatus::completed || ! downloaded.has_value())
        return;
    MIXWELL_ENGINE (kelvo_launchFileInDefaultApplication) (bridge::Utf8Arg (QString::fromStdString (downloaded->string())));
    if (services.closeWindow)
        services.closeWindow();
}

// Reached from a finished download and from an installer found on disk, which never passes through
// `downloading`. Besides updating the dialog, it reveals the file to the user.
void UpdateDialog::complete (std::filesystem::path file)
{
    downloaded = std::move (file);
    current = DownloadStatus::completed;
    rebuild();
    MIXWELL_ENGINE (kelvo_revealFileToUser) (bridge::Utf8Arg (QString::fromStdString (downloaded->string())));
}

void UpdateDialog::fail (std::optional<QString> reason)
{
    // The first message stays: a later failure doesn't replace one already set. Without a reason
    // the general text is used.
    if (! message.has_value())
        message = reason.value_or (QString::fromLatin1 (downloadFailed));
    current = DownloadStatus::error;
    rebuild();
}

// Sets every status-dependent part from the fields alone, so it may be called repeatedly, as it is
// for each running event.
void UpdateDialog::rebuild()
{
    const auto show = [this] (const char* label, bool shown) {
        if (auto* found = buttons->findChild<kit::AppButton*> (QString::fromLatin1 (label), Qt::FindDirectChildrenOnly))
            found->setVisible (shown);
    };
    show ("Remind me later", current == DownloadStatus::notStarted);
    show ("Download", current == DownloadStatus::notStarted);
    show ("Cancel", current == DownloadStatus::downloading);
    show ("Restart & Install", current == DownloadStatus::completed);
    show ("Update later", current == DownloadStatus::error);

    progressRow->setVisible (current == DownloadStatus::downloading);
    body->setVisible (current != DownloadStatus::downloading);
    body->setStyleSheet (QStringLiteral ("color: %1;")
                             .arg ((current == DownloadStatus::error ? errorRed : kit::controlColours::lightGrey).name()));
    switch (current)
    {
        case DownloadStatus::notStarted:
            body->setText (config.wrongProcessor
                               ? QStringLiteral ("You have a version built for a different architecture.\nWe recommend "
                                                 "downloading the %1 version.")
                                     .arg (config.processorName)
                               : QStringLiteral ("A new version of Mixwell is available. Do\nyou want to download it now "
                                                 "(approximately 200MB)?"));
            break;
        case DownloadStatus::downloading:
            // Rounded to the nearest whole number: 0.126 shows as 13%.
            percentage->setText (QStringLiteral ("%1% ").arg (static_cast<int> (std::lround (fraction * 100.0))));
            bar->update();
            break;
        case DownloadStatus::completed:
            body->setText (QStringLiteral ("The new version was downloaded successfully."));
            break;
        case DownloadStatus::error:
            body->setText (message.value_or (QString::fromLatin1 (downloadFailed)));
            break;
    }
    // Comes last, because the listener resizes the frame and needs the new text and visibility to
    // be in place.
    if (titleChanged)
        titleChanged (title());
}

kit::DialogFrame* openUpdateDialog (kit::DialogHost& host, UpdateDialog::Configuration configuration,
                                    UpdateDialog::Services services)
{
    // The content's callbacks need the frame, but the frame is built around the content. Both
    // callbacks share this holder, which is filled once the frame exists and turns null when the
    // frame is deleted.
    auto frame = std::make_shared<QPointer<kit::DialogFrame>>();
    auto* content = new UpdateDialog (std::move (configuration), std::move (services), [frame] {
        if (*frame != nullptr)
            (*frame)->close();
    });
    kit::DialogFrame::Options options;
    // Read directly, because the constructor's `rebuild` ran before `titleChanged` was set and so
    // told no one.
    options.title = content->title();
    options.showClose = false;
    *frame = new kit::DialogFrame (content, std::move (options));
    // The body text and the progress row differ in height, so the frame is fitted again with each
    // title it is told.
    content->titleChanged = [frame] (const QString& title) {
        if (*frame != nullptr)
        {
            (*frame)->setTitle (title);
            (*frame)->resize ((*frame)->sizeHint());
        }
    };
    return host.open (*frame, kit::DialogHost::Kind::task);
}
} // namespace app
