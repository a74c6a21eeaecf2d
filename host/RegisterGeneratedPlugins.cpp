/*
 * Keeps one table of plug-in names and registration functions, from which both the name list and
 * the registration loop are built, so the two agree in content and order. Registration asks the
 * registry for a registrar under each name and hands it to that row's function. Two rows register
 * a real plug-in; the rest call a function that does nothing.
 */
#include "host/RegisterGeneratedPlugins.h"

#include "plugin/KelvoAudioEnginePlugin.h"
#include "plugin/PointerLockPlugin.h"

#include <array>

namespace mixwell::host
{
namespace
{
    using Registration = void (*) (toolkit::PluginRegistrar&);

    // The services that have no native content yet get a registrar and nothing else.
    void registerNothing (toolkit::PluginRegistrar&) {}

    struct Entry
    {
        const char* name;
        Registration registration;
    };

    // The size is part of the type: a 24th row without raising it does not compile, while a
    // removed row would leave a null name and a null function for the loops to use. The
    // application test also expects KelvoAudioEnginePlugin at index 8.
    constexpr std::array<Entry, 23> plugins { {
        { "CloudDocumentDatabasePlugin", registerNothing },
        { "NetworkConnectivityPlugin", registerNothing },
        { "MouseCursorPlugin", registerNothing },
        { "DeviceInfoPlugin", registerNothing },
        { "FileSelectorPlugin", registerNothing },
        { "CloudAuthenticationPlugin", registerNothing },
        { "CloudServicesCorePlugin", registerNothing },
        { "CloudFileStoragePlugin", registerNothing },
        { "KelvoAudioEnginePlugin", KelvoAudioEnginePlugin::registerWithRegistrar },
        { "InAppReviewPlugin", registerNothing },
        { "NativeContextPlugin", registerNothing },
        { "MediaPlayerLibrariesPlugin", registerNothing },
        { "MediaPlayerVideoOutputPlugin", registerNothing },
        { "PackageInfoPlugin", registerNothing },
        { "PointerLockPlugin", PointerLockPlugin::registerWithRegistrar },
        { "ScreenInfoPlugin", registerNothing },
        { "CrashReportingPlugin", registerNothing },
        { "PreferenceStorePlugin", registerNothing },
        { "DragAndDropPlugin", registerNothing },
        { "UrlLauncherPlugin", registerNothing },
        { "VideoPlayerPlugin", registerNothing },
        { "WakelockPlugin", registerNothing },
        { "WindowManagerPlugin", registerNothing },
    } };
} // namespace

QStringList generatedPluginNames()
{
    QStringList names;
    for (const auto& entry : plugins)
        names << entry.name;
    return names;
}

void RegisterGeneratedPlugins (toolkit::PluginRegistry& registry)
{
    // The registrar is requested for the empty registrations too, so their names also appear in
    // the registry.
    for (const auto& entry : plugins)
        entry.registration (registry.registrarForPlugin (entry.name));
}
} // namespace mixwell::host
