// A UI library for the program test: looks up a C function of the running program by name,
// prints what it found, shows the window and closes it again, which ends the program.

#include "toolkit/ViewController.h"

#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

extern "C" __attribute__ ((visibility ("default"))) int mixwell_app_main (toolkit::AppHost* host)
{
    auto version = reinterpret_cast<int32_t (*)()> (dlsym (RTLD_DEFAULT, "kelvo_audioEngineAPIVersion"));
    std::printf ("probe: kelvo_audioEngineAPIVersion=%d\n", version != nullptr ? version() : -1);
    std::fflush (stdout);

    host->window().setWindowTitle ("Mixwell");
    host->showWindow();
    std::printf ("probe: window visible=%d title=%s\n", host->window().isVisible() ? 1 : 0,
                 host->window().windowTitle().toUtf8().constData());
    std::fflush (stdout);

    QTimer::singleShot (50, &host->window(), [host] { host->window().close(); });
    return 0;
}
