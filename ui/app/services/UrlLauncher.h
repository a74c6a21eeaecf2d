#pragma once

#include <QUrl>

namespace app
{
/** Opens a web address in the user's browser. GUI thread. */
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;
    /** Whether the address could be handed to a browser. */
    virtual bool launch (const QUrl& url) = 0;

    /** The desktop's launcher (QDesktopServices: never through a shell). */
    static UrlLauncher& system();
};
} // namespace app
