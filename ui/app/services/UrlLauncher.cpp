/*
 * Hands addresses to QDesktopServices through one launcher, built on the first system() call and
 * shared by later callers.
 */
#include "ui/app/services/UrlLauncher.h"

#include <QDesktopServices>

namespace app
{
namespace
{
    class DesktopLauncher : public UrlLauncher
    {
    public:
        bool launch (const QUrl& url) override { return QDesktopServices::openUrl (url); }
    };
} // namespace

UrlLauncher& UrlLauncher::system()
{
    static DesktopLauncher launcher;
    return launcher;
}
} // namespace app
