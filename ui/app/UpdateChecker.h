#pragma once

#include "ui/app/UpdateDialog.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace kit
{
class DialogFrame;
class DialogHost;
}

namespace app
{
/** What an update check reaches: the version document, the running version, the machine's
    processor, the dialogs' host and the download's services. */
struct UpdateContext
{
    kit::DialogHost* dialogs = nullptr;
    /** Reads the version document ("settings"/"versions") afresh; throws when it can't. */
    std::function<QJsonObject()> readVersions;
    QString runningVersion;
    /** The processor as `QSysInfo::currentCpuArchitecture` names it ("x86_64", "arm64"). */
    QString architecture;
    UpdateDialog::Services downloads;
    /** Where the check's lines go (stderr when not given). */
    std::function<void (const QString&)> log;
};

/** The context of the running app: the cloud's document store and file storage, the package's
    version, this machine's processor, downloads under the user data root. GUI thread. */
UpdateContext shippedUpdateContext (kit::DialogHost& dialogs, std::function<void()> closeWindow);

/** Learns from the version document whether a newer release exists and offers it. A build for
    another processor offers the right one instead and reads nothing. Equal or later releases
    show "You are up-to-date" only when `showUpToDate` (the menu's check); a release without a
    date writes one line and shows nothing. A check that fails writes its line and, from the
    menu, says "Could not check for updates."; the automatic check stays silent. GUI thread. */
class UpdateChecker
{
public:
    static constexpr const char* collection = "settings";
    static constexpr const char* document = "versions";
    static constexpr const char* newestVersionField = "currentVersion";
    static constexpr const char* upToDateTitle = "You are up-to-date";
    static constexpr const char* failedTitle = "Could not check for updates.";

    explicit UpdateChecker (UpdateContext context);

    void run (bool showUpToDate);

    /** The newest release's version string; none when the document names none. */
    std::optional<QString> newestVersion() const;
    /** A release's date (a timestamp field: "seconds" and "nanoseconds"), in local time with
        millisecond precision; none for a missing field. */
    std::optional<QDateTime> releaseDate (const QString& version) const;

    /** The installer for a processor: "mixwellInstaller.dmg" for "arm64", else
        "mixwellInstaller-intel.dmg". */
    static QString installerName (const QString& architecture);

private:
    void write (const QString& line) const;

    UpdateContext context;
};

/** Runs one check over `context`; the settings menu's "Check for updates..." passes true. */
void checkForUpdates (const UpdateContext& context, bool showUpToDate = false);
/** Runs one check of the running app (`shippedUpdateContext`), its dialogs on `dialogs`. */
void checkForUpdates (kit::DialogHost& dialogs, std::function<void()> closeWindow, bool showUpToDate = false);

/** A notice with a title, a text and "OK" (a click outside closes it too). */
kit::DialogFrame* openUpdateNotice (kit::DialogHost& host, const QString& title, const QString& text);
} // namespace app
