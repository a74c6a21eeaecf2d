// The UI library's entry point, called by the toolkit once the main window exists.

#include "ui/app/AppMain.h"

#include "ui/app/AppStart.h"
#include "ui/kit/Fonts.h"

#include <QLocale>

namespace app
{
int startApplication (toolkit::AppHost& host, EngineDataLoadGate::PaintObserver painted)
{
    QLocale::setDefault (QLocale (QLocale::English, QLocale::UnitedStates));
    kit::Fonts::registerAll();
    auto* start = new AppStart (host, AppStart::standardServices (host, std::move (painted)));
    start->runMain();
    return 0;
}
} // namespace app

extern "C" __attribute__ ((visibility ("default"))) int mixwell_app_main (toolkit::AppHost* host)
{
    return host != nullptr ? app::startApplication (*host) : 1;
}
