#pragma once

#include "toolkit/MethodChannel.h"
#include "toolkit/ToolkitExport.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace toolkit
{
/** A plug-in: a native object that the registry keeps alive for the life of the process. */
class TOOLKIT_API Plugin
{
public:
    virtual ~Plugin() = default;
};

/** What a plug-in registers itself with: the messenger to make channels on, and the place
    that keeps the plug-in and its channels alive. */
class TOOLKIT_API PluginRegistrar
{
public:
    PluginRegistrar (QString name, BinaryMessenger& messenger);

    const QString& pluginName() const { return name; }
    BinaryMessenger& messenger() { return channelMessenger; }

    /** Makes the plug-in the handler of the channel; the registrar owns both from now on. */
    void addMethodCallDelegate (std::shared_ptr<Plugin> plugin, std::unique_ptr<MethodChannel> channel,
                                MethodCallHandler handler);

    /** Keeps a plug-in alive without a channel. */
    void keep (std::shared_ptr<Plugin> plugin);

    const std::vector<std::shared_ptr<Plugin>>& plugins() const { return keptPlugins; }

private:
    QString name;
    BinaryMessenger& channelMessenger;
    std::vector<std::shared_ptr<Plugin>> keptPlugins;
    std::vector<std::unique_ptr<MethodChannel>> channels;
};

/** The plug-in registry: hands out one registrar per plug-in name. Main thread. */
class TOOLKIT_API PluginRegistry
{
public:
    PluginRegistry();
    ~PluginRegistry();

    /** The registrar for a plug-in, made on first request. */
    PluginRegistrar& registrarForPlugin (const QString& name);

    /** The names asked for, in the order of their first request. */
    QStringList registeredPluginNames() const;

    BinaryMessenger& messenger() { return channelMessenger; }

private:
    BinaryMessenger channelMessenger;
    std::vector<std::unique_ptr<PluginRegistrar>> registrars;
};
} // namespace toolkit
