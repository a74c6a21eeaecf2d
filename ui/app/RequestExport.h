#pragma once

#include "ui/app/ExportDialog.h"
#include "ui/bridge/Handle.h"

namespace bridge
{
class MixExportController;
}

namespace kit
{
class DialogFrame;
class DialogHost;
}

namespace library
{
class MixTabs;
}

namespace app
{
/** "Export..." of a mix project, from the mixes panel or the editor: the export dialog (nothing
    while an export runs or when the project's mix does not load); its "Export" begins the run
    on `exports` and shows the project's tab (its own, made current and editing, or a new one), so
    the progress is on screen. The returned frame is the dialog's, null when none opened. GUI
    thread; `exports` and `tabs` outlive the dialog. */
kit::DialogFrame* requestExport (kit::DialogHost& host, ExportDialog::Services services, bridge::MixExportController& exports,
                                 library::MixTabs& tabs, bridge::Handle<ProjectHandle> project);

/** Keeps the mix `exports` works on loaded whatever the tabs do, until its run is back to idle
    (the unloader would otherwise free it while it is polled). */
void keepExportedMixLoaded (library::MixTabs& tabs, const bridge::MixExportController& exports);
} // namespace app
