/*
 * Registers a plug-in that answers a version query on its method channel and turns down every
 * other call.
 */
#include "plugin/KelvoAudioEnginePlugin.h"

#include <QSysInfo>

extern "C"
{
    const double kelvo_audio_engine_pluginVersionNumber = 1.0;
    const unsigned char kelvo_audio_engine_pluginVersionString[] = "kelvo_audio_engine_plugin 1.0";
}

void KelvoAudioEnginePlugin::registerWithRegistrar (toolkit::PluginRegistrar& registrar)
{
    auto channel = std::make_unique<toolkit::MethodChannel> (channelName, registrar.messenger());
    auto plugin = std::make_shared<KelvoAudioEnginePlugin>();
    // Taken before the move below empties the shared pointer. The lambda does not own the plug-in,
    // so it may be called only while the registrar's side keeps it alive.
    auto* instance = plugin.get();
    registrar.addMethodCallDelegate (std::move (plugin), std::move (channel),
                                     [instance] (const toolkit::MethodCall& call, toolkit::MethodResult& result) {
                                         instance->handle (call, result);
                                     });
}

void KelvoAudioEnginePlugin::handle (const toolkit::MethodCall& call, toolkit::MethodResult& result)
{
    if (call.method == QLatin1String ("getPlatformVersion"))
        result.success ("Linux " + QSysInfo::prettyProductName());
    else
        result.notImplemented();
}
