/*
 * Keeps one registrar per plug-in name and lets each registrar hold its plug-ins and channels. The
 * registrars share the registry's messenger, which is declared before them and so is destroyed
 * after them.
 */
#include "toolkit/PluginRegistry.h"

namespace toolkit
{
PluginRegistrar::PluginRegistrar (QString n, BinaryMessenger& m) : name (std::move (n)), channelMessenger (m)
{
}

void PluginRegistrar::addMethodCallDelegate (std::shared_ptr<Plugin> plugin, std::unique_ptr<MethodChannel> channel,
                                             MethodCallHandler handler)
{
    // Must come before the moves below, which leave the pointer null; the channel must not be
    // null.
    channel->setMethodCallHandler (std::move (handler));
    keptPlugins.push_back (std::move (plugin));
    channels.push_back (std::move (channel));
}

void PluginRegistrar::keep (std::shared_ptr<Plugin> plugin)
{
    keptPlugins.push_back (std::move (plugin));
}

PluginRegistry::PluginRegistry() = default;
PluginRegistry::~PluginRegistry() = default;

PluginRegistrar& PluginRegistry::registrarForPlugin (const QString& name)
{
    for (auto& registrar : registrars)
        if (registrar->pluginName() == name)
            return *registrar;
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    registrars.push_back (std::make_unique<PluginRegistrar> (name, channelMessenger));
    return *registrars.back();
}

QStringList PluginRegistry::registeredPluginNames() const
{
    QStringList names;
    for (auto& registrar : registrars)
        names << registrar->pluginName();
    return names;
}
} // namespace toolkit
