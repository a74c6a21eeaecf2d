#pragma once

#include "toolkit/PluginRegistry.h"

#include <QStringList>

namespace mixwell::host
{
/** The registration names of the native plug-ins, in the order they are registered. */
QStringList generatedPluginNames();

/** Registers every native plug-in with the registry, the engine plug-in among them. Main thread. */
void RegisterGeneratedPlugins (toolkit::PluginRegistry& registry);
} // namespace mixwell::host
