#pragma once

#include "toolkit/PluginRegistry.h"

/** The engine's place in the toolkit's plug-in registry. It answers one method on its channel;
    the UI reaches the engine itself through the C interface. Main thread. */
class KelvoAudioEnginePlugin : public toolkit::Plugin
{
public:
    static constexpr const char* channelName = "kelvo_audio_engine_plugin";

    /** Makes the channel on the registrar's messenger and one plug-in as its handler. */
    static void registerWithRegistrar (toolkit::PluginRegistrar& registrar);

    /** "getPlatformVersion" answers "Linux " and the OS version; anything else is not implemented. */
    void handle (const toolkit::MethodCall& call, toolkit::MethodResult& result);
};

extern "C"
{
    __attribute__ ((visibility ("default"))) extern const double kelvo_audio_engine_pluginVersionNumber;
    __attribute__ ((visibility ("default"))) extern const unsigned char kelvo_audio_engine_pluginVersionString[];
}
