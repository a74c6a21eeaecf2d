/*
 * Loads the UI library and calls its entry point from a zero timer, with the controller as its
 * host. The window is hidden again on each keepHiddenAtLaunch call until the UI calls showWindow.
 */
#include "toolkit/ViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <dlfcn.h>

namespace toolkit
{
bool loadUiLibrary (AppHost& host)
{
    auto path = qEnvironmentVariable ("MIXWELL_APP_LIBRARY");
    if (path.isEmpty())
        path = QDir (QCoreApplication::applicationDirPath()).filePath ("libApp.so");

    void* library = dlopen (path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf (stderr, "Mixwell: cannot load the UI library %s: %s\n", path.toUtf8().constData(), dlerror());
        return false;
    }

    auto entry = reinterpret_cast<AppEntryPoint> (dlsym (library, appEntryPointName));
    if (entry == nullptr)
    {
        std::fprintf (stderr, "Mixwell: the UI library %s has no entry point %s\n", path.toUtf8().constData(), appEntryPointName);
        return false;
    }
    // The library stays loaded for the life of the process.
    return entry (&host) == 0;
}

ViewController::ViewController (AppLoader loader, QWidget* parent) : QWidget (parent)
{
    // QCoreApplication::exit has no effect before the event loop runs, so the load waits for the
    // loop; with this as context, the timer is dropped if the controller is destroyed first.
    QTimer::singleShot (0, this, [this, loader = std::move (loader)] {
        if (! loader || ! loader (*this))
            QCoreApplication::exit (1);
    });
}

ViewController::~ViewController() = default;

QWidget& ViewController::window()
{
    // Qualified, because the plain name would call this override again without end.
    return *QWidget::window();
}

void ViewController::showWindow()
{
    // Set before show, so that a keepHiddenAtLaunch call made during it leaves the window visible.
    showRequested = true;
    QWidget::window()->show();
}

void keepHiddenAtLaunch (QWidget& window, const ViewController* content)
{
    if (window.isVisible() && (content == nullptr || ! content->uiShowedWindow()))
        window.hide();
}
} // namespace toolkit
