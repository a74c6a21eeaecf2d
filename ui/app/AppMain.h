#pragma once

#include "ui/app/EngineDataLoadGate.h"

namespace toolkit
{
class AppHost;
}

namespace app
{
/** The UI's start in the given host: fonts and locale, then the app start (AppStart) with the
    program's own services, kept as a child of the host's content area. Returns 0 once the start
    runs; a start that fails later (the engine bridge) ends the event loop with status 1.
    `painted` is told each screen's first paint (previews watch it). GUI thread, once per
    process. */
int startApplication (toolkit::AppHost& host, EngineDataLoadGate::PaintObserver painted = {});
} // namespace app

/** The entry point the toolkit calls once the main window exists; 0 on success. */
extern "C" __attribute__ ((visibility ("default"))) int mixwell_app_main (toolkit::AppHost* host);
