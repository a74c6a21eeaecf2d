/*
 * Opens the product's web pages through a UrlLauncher. The three public functions differ only in
 * the path and the failure text they pass to open(), which does the launch and turns a refusal
 * into a stderr line and false.
 */
#include "ui/app/services/HelpLinks.h"

#include "ui/app/services/UrlLauncher.h"

#include <QUrl>

#include <cstdio>

namespace app
{
namespace
{
    bool open (UrlLauncher& launcher, const QString& address, const char* failure)
    {
        if (launcher.launch (QUrl (address)))
            return true;
        std::fprintf (stderr, "Mixwell: %s\n", failure);
        return false;
    }
} // namespace

// The path brings its own slash, so `webBase` must come without one, as DeploymentSettings leaves
// it.
bool openDocsLink (UrlLauncher& launcher, const QString& webBase)
{
    return open (launcher, webBase + QStringLiteral ("/docs"), "Could not docs launch url");
}

bool openHelpPage (UrlLauncher& launcher, const QString& webBase)
{
    return open (launcher, webBase + QStringLiteral ("/docs?src=app"), "Could not docs launch url");
}

bool openDownloadSourcesLink (UrlLauncher& launcher, const QString& webBase)
{
    return open (launcher, webBase + QStringLiteral ("/learn/music-download-sources"), "Could not launch url");
}
} // namespace app
