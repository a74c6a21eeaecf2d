// The UI library's entry point, called by the toolkit once the main window exists.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/ViewController.h"

#include <cstdio>
#include <dlfcn.h>

namespace
{
using ApiVersionFunction = decltype (&kelvo_audioEngineAPIVersion);

// The engine's functions are found by name in the running program, never linked.
ApiVersionFunction bindApiVersion()
{
    return reinterpret_cast<ApiVersionFunction> (dlsym (RTLD_DEFAULT, "kelvo_audioEngineAPIVersion"));
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) int mixwell_app_main (toolkit::AppHost* host)
{
    if (host == nullptr)
        return 1;

    auto apiVersion = bindApiVersion();
    if (apiVersion == nullptr || apiVersion() != 1)
    {
        std::fprintf (stderr, "Mixwell: the engine's C interface was not found in the program\n");
        return 1;
    }

    host->window().setWindowTitle ("Mixwell");
    host->showWindow();
    return 0;
}
