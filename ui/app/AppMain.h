#pragma once

#include "ui/app/EngineDataLoadGate.h"

namespace toolkit
{
class AppHost;
}

namespace app
{
/** The UI's start in the given host: fonts and locale, the preference store opened on its
    worker, the engine bridge's accessor (on failure its line is written and 1 returned, with
    nothing shown), then the application root, and the window shown. `painted` is told each
    screen's first paint (previews watch it). GUI thread, once per process. */
int startApplication (toolkit::AppHost& host, EngineDataLoadGate::PaintObserver painted = {});
} // namespace app

/** The entry point the toolkit calls once the main window exists; 0 on success. */
extern "C" __attribute__ ((visibility ("default"))) int mixwell_app_main (toolkit::AppHost* host);
