// The cost of calling the engine through the UI's bindings: a bound call against the direct
// call, one text argument, a fresh text decoded and freed, and a burst of preference writes.
// Run by hand; nothing here asserts a time.
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/EngineSymbols.h"
#include "ui/bridge/Utf8Arg.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The bindings find the functions this program links (it exports nothing by name).
void* linkedFunction (const char* name)
{
    if (std::strcmp (name, "kelvo_audioEngineAPIVersion") == 0)
        return reinterpret_cast<void*> (&kelvo_audioEngineAPIVersion);
    if (std::strcmp (name, "freeUtf8Pointer") == 0)
        return reinterpret_cast<void*> (&freeUtf8Pointer);
    return nullptr;
}

struct LinkedResolver
{
    LinkedResolver() { bridge::EngineSymbols::shared().setResolver (&linkedFunction); }
};
const LinkedResolver resolver;

void directCall (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (kelvo_audioEngineAPIVersion());
}
BENCHMARK (directCall);

void boundCall (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (MIXWELL_ENGINE (kelvo_audioEngineAPIVersion)());
}
BENCHMARK (boundCall);

void textArgument (benchmark::State& state)
{
    const QString text = QString::fromUtf8 ("Café ∆ — a project name");
    for (auto _ : state)
    {
        bridge::Utf8Arg argument (text);
        benchmark::DoNotOptimize (argument.get());
    }
}
BENCHMARK (textArgument);

void freshTextDecodedAndFreed (benchmark::State& state)
{
    const std::string text (200, 'x');
    for (auto _ : state)
    {
        auto* fresh = static_cast<char*> (std::malloc (text.size() + 1));
        std::memcpy (fresh, text.c_str(), text.size() + 1);
        const bridge::EngineText decoded (fresh);
        benchmark::DoNotOptimize (decoded.text().size());
    }
}
BENCHMARK (freshTextDecodedAndFreed);

void thousandPreferenceWrites (benchmark::State& state)
{
    QTemporaryDir folder;
    auto store = toolkit::PreferenceStore::load (folder.filePath ("ui_preferences.json").toStdString());
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
            store->setInt ("mixClipLaneMaxHeight", 100 + i);
    }
    store->flush();
}
BENCHMARK (thousandPreferenceWrites);
} // namespace

BENCHMARK_MAIN();
