#pragma once

#include <QString>

namespace app
{
class UrlLauncher;

// The product's help pages, opened in the browser from the web site's base address. A launcher
// that cannot open the page writes the page's failure line to stderr ("Mixwell: Could not docs
// launch url"); nothing is thrown and the app goes on. Each returns whether the page opened.
// GUI thread.

/** base + "/docs". */
bool openDocsLink (UrlLauncher& launcher, const QString& webBase);
/** base + "/docs?src=app": the settings menu's "Help page". */
bool openHelpPage (UrlLauncher& launcher, const QString& webBase);
/** base + "/learn/music-download-sources". */
bool openDownloadSourcesLink (UrlLauncher& launcher, const QString& webBase);
} // namespace app
