/*
 * Joins the export dialog, the export controller and the tabs: a confirmed request loads the mix,
 * begins its run and then opens the project's tab.
 */
#include "ui/app/RequestExport.h"

#include "ui/bridge/MixExportController.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/library/MixTabs.h"

namespace app
{
kit::DialogFrame* requestExport (kit::DialogHost& host, ExportDialog::Services services, bridge::MixExportController& exports,
                                 library::MixTabs& tabs, bridge::Handle<ProjectHandle> project)
{
    return openExportDialog (host, services, project, [&exports, &tabs, project] (const ExportDialog::Request& request) {
        const auto mix = bridge::MixProjectFunctions::shared().loadMix (project);
        // The mix is loaded when the request arrives, not when the dialog opens; a null one ends
        // here with neither a run nor a tab.
        if (mix.isNull())
            return;
        exports.begin (mix, request.name, request.folder, request.format, request.bitDepth, request.quality);
        tabs.openProject (project);
    });
}

void keepExportedMixLoaded (library::MixTabs& tabs, const bridge::MixExportController& exports)
{
    // Replaces any test set before; the lambda holds `exports` by reference, so `exports` must
    // live as long as the tabs may ask.
    tabs.isBusy = [&exports] (bridge::Handle<ProjectHandle> project) {
        return exports.isExporting (bridge::MixProjectFunctions::shared().loadedMix (project));
    };
}
} // namespace app
