/*
 * Compares two release dates from a settings document and opens either an update offer or a small
 * notice. The free functions build a context and run a short-lived checker over it. The checker
 * reads the document through `readVersions`, so its lookups throw whatever that function throws,
 * and `run` turns this into a notice or silence. The download services in the context are not used
 * here: they are handed on to the update dialog, which does the downloading.
 */
#include "ui/app/UpdateChecker.h"

#include "toolkit/PreferenceStore.h"
#include "ui/app/services/CloudServices.h"
#include "ui/app/services/PackageInfo.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/Fonts.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPointer>
#include <QSysInfo>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

namespace app
{
namespace
{
    QString shownDate (const std::optional<QDateTime>& date)
    {
        return date.has_value() ? date->toString (Qt::ISODateWithMs) : QStringLiteral ("null");
    }
} // namespace

// Fills the context with functions that reach the cloud services only when called, so building it
// reads and downloads nothing. It keeps a bare pointer to `dialogs`, which must therefore outlive
// the context. `log` stays empty, which sends the check's lines to stderr.
UpdateContext shippedUpdateContext (kit::DialogHost& dialogs, std::function<void()> closeWindow)
{
    UpdateContext context;
    context.dialogs = &dialogs;
    context.readVersions = [] {
        return CloudServices::documents().read (QString::fromLatin1 (UpdateChecker::collection),
                                                QString::fromLatin1 (UpdateChecker::document));
    };
    context.runningVersion = PackageInfo::version();
    context.architecture = QSysInfo::currentCpuArchitecture();
    context.downloads.download = [] (const QString& object, const std::filesystem::path& destination,
                                     std::function<void (const DownloadEvent&)> onEvent) {
        return CloudServices::storage().download (object, destination, std::move (onEvent));
    };
    context.downloads.downloadFolder = [] {
        // The data root is the folder that holds the default preference file, so installers land
        // in "updates" beside the preferences.
        return installerDownloadFolder (toolkit::PreferenceStore::defaultFile().parent_path());
    };
    context.downloads.closeWindow = std::move (closeWindow);
    return context;
}

UpdateChecker::UpdateChecker (UpdateContext contextToUse) : context (std::move (contextToUse)) {}

// The match is exact: any string other than "arm64", an empty one included, gets the Intel
// installer.
QString UpdateChecker::installerName (const QString& architecture)
{
    return architecture == QLatin1String ("arm64") ? QStringLiteral ("mixwellInstaller.dmg")
                                                   : QStringLiteral ("mixwellInstaller-intel.dmg");
}

// Calls `readVersions` without testing it, so it must be set; `run` makes sure of that first. A
// missing field and one that isn't a string both give none.
std::optional<QString> UpdateChecker::newestVersion() const
{
    const auto newest = context.readVersions().value (QLatin1String (newestVersionField));
    if (! newest.isString())
        return std::nullopt;
    return newest.toString();
}

// The version string itself is the key of a top-level field in the document, whose value must be
// an object with a numeric "seconds". Like `newestVersion`, it needs `readVersions` to be set.
std::optional<QDateTime> UpdateChecker::releaseDate (const QString& version) const
{
    const auto field = context.readVersions().value (version);
    if (! field.isObject())
        return std::nullopt;
    const auto stamp = field.toObject();
    if (! stamp.value (QLatin1String ("seconds")).isDouble())
        return std::nullopt;
    const auto seconds = static_cast<qint64> (stamp.value (QLatin1String ("seconds")).toDouble());
    // A missing "nanoseconds" counts as 0, so only "seconds" is required.
    const auto nanoseconds = static_cast<qint64> (stamp.value (QLatin1String ("nanoseconds")).toDouble (0.0));
    // Whole division drops what is below a millisecond: 1000 seconds and 2500000 nanoseconds give
    // 1000000 + 2 = 1000002 ms.
    return QDateTime::fromMSecsSinceEpoch (seconds * 1000 + nanoseconds / 1000000);
}

void UpdateChecker::write (const QString& line) const
{
    if (context.log)
        context.log (line);
    else
        std::fprintf (stderr, "%s\n", line.toUtf8().constData());
}

// Settles the cases from cheapest to dearest: no dialog host, then the wrong processor, then the
// document. Releases are ordered by date and never by comparing version strings, so "1.10" against
// "1.9" needs no parsing.
void UpdateChecker::run (bool showUpToDate)
{
    if (context.dialogs == nullptr)
        return;
    const auto installer = installerName (context.architecture);
    // This is an Intel build: on an arm64 machine it offers the arm64 installer, reading nothing.
    if (context.architecture == QLatin1String ("arm64"))
    {
        // The version stays empty here because no document was read; the dialog words its texts by
        // processor name instead.
        openUpdateDialog (*context.dialogs, { {}, true, context.architecture, installer }, context.downloads);
        return;
    }

    try
    {
        // Thrown inside the try so that a context without a reader ends in the same handler as a
        // failed read.
        if (! context.readVersions)
            throw std::runtime_error ("no version document");
        const auto runningDate = releaseDate (context.runningVersion);
        const auto newest = newestVersion();
        // Without a newest version there is no key to look up, so its date is none as well and the
        // check stops below.
        const auto newestDate = newest.has_value() ? releaseDate (*newest) : std::nullopt;
        // Both dates are needed: with either one missing, neither "newer" nor "up-to-date" can be
        // claimed.
        if (! runningDate.has_value() || ! newestDate.has_value())
        {
            // The values go in through one `arg` call, which replaces all the markers at once, so
            // a percent sign inside a version string is not taken for another marker. A missing
            // value shows as "null".
            write (QStringLiteral ("Version timestamp not found: %1 : %2, %3 : %4")
                       .arg (context.runningVersion, shownDate (runningDate), newest.value_or (QStringLiteral ("null")),
                             shownDate (newestDate)));
            return;
        }
        // Strictly earlier: when the running version is itself the newest, both lookups give the
        // same date and no update is offered.
        if (*runningDate < *newestDate)
            openUpdateDialog (*context.dialogs, { *newest, false, {}, installer }, context.downloads);
        else if (showUpToDate)
            openUpdateNotice (*context.dialogs, QString::fromLatin1 (upToDateTitle),
                              QStringLiteral ("You are running the latest version of Mixwell (%1).").arg (context.runningVersion));
    }
    catch (const std::exception& failure)
    {
        // Asked for from the menu, silence would look like nothing happened at all.
        if (showUpToDate)
        {
            write (QStringLiteral ("Could not check for updates: %1").arg (QString::fromUtf8 (failure.what())));
            // The empty text makes the notice show its title and button alone.
            openUpdateNotice (*context.dialogs, QString::fromLatin1 (failedTitle), {});
        }
    }
}

void checkForUpdates (const UpdateContext& context, bool showUpToDate)
{
    // The checker lives only for this call. An opened dialog has its own copy of the download
    // services, so it can go on after the checker is gone.
    UpdateChecker (context).run (showUpToDate);
}

void checkForUpdates (kit::DialogHost& dialogs, std::function<void()> closeWindow, bool showUpToDate)
{
    checkForUpdates (shippedUpdateContext (dialogs, std::move (closeWindow)), showUpToDate);
}

// Builds the body, wraps it in a frame and then adds the "OK" row, because the button's click
// needs the frame to exist first.
kit::DialogFrame* openUpdateNotice (kit::DialogHost& host, const QString& title, const QString& text)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout (body);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (24);
    if (! text.isEmpty())
    {
        auto* label = new QLabel (text);
        label->setWordWrap (true);
        label->setAlignment (Qt::AlignHCenter);
        label->setFont (kit::Fonts::roboto (13));
        label->setStyleSheet (QStringLiteral ("color: %1;").arg (kit::controlColours::lightGrey.name()));
        label->setMinimumWidth (360);
        label->setObjectName (QStringLiteral ("text"));
        column->addWidget (label);
    }

    kit::DialogFrame::Options options;
    options.title = title;
    options.minimumSize = QSize (400, 0);
    auto* frame = new kit::DialogFrame (body, std::move (options));

    auto* row = new QHBoxLayout;
    row->addStretch();
    kit::AppButton::Options ok;
    ok.label = QStringLiteral ("OK");
    ok.size = QSize (96, 32);
    // The click holds a guarded pointer, which turns null if the frame is deleted, so a late click
    // does nothing.
    QPointer<kit::DialogFrame> closing (frame);
    ok.onClick = [closing] (QPoint) {
        if (closing != nullptr)
            closing->close();
    };
    auto* button = new kit::AppButton (std::move (ok));
    button->setObjectName (QStringLiteral ("OK"));
    row->addWidget (button);
    row->addStretch();
    column->addLayout (row);
    // Sized only now, since the button row joined the layout after the frame was made.
    frame->resize (frame->sizeHint());
    return host.open (frame, kit::DialogHost::Kind::notice);
}
} // namespace app
