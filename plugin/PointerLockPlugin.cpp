/*
 * Turns two channel methods into the engine's cursor calls and keeps no count of its own: that
 * lives in the desktop services behind them.
 */
#include "plugin/PointerLockPlugin.h"

#include "engine/capi/kelvo_system_services.h"

void PointerLockPlugin::registerWithRegistrar (toolkit::PluginRegistrar& registrar)
{
    auto channel = std::make_unique<toolkit::MethodChannel> (channelName, registrar.messenger());
    auto plugin = std::make_shared<PointerLockPlugin>();
    // Read before the move empties the owning pointer; the lambda relies on the registrar's side
    // to keep the plug-in alive.
    auto* instance = plugin.get();
    registrar.addMethodCallDelegate (std::move (plugin), std::move (channel),
                                     [instance] (const toolkit::MethodCall& call, toolkit::MethodResult& result) {
                                         instance->handle (call, result);
                                     });
}

void PointerLockPlugin::handle (const toolkit::MethodCall& call, toolkit::MethodResult& result)
{
    if (call.method == QLatin1String ("hidePointer"))
    {
        hideCursor();
        result.success();
    }
    else if (call.method == QLatin1String ("showPointer"))
    {
        unhideCursor();
        result.success();
    }
    else
        result.notImplemented();
}
