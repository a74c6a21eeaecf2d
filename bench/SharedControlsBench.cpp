// The shared controls at the sizes the screens give them: 2000 key badges painted (a library
// page of songs, each row's badge), and the presets panel over a library of 500 presets read
// again and painted (the five shipped ones and 495 of the user's, in a data folder of its own).
// Run by hand; nothing here asserts a time.
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/mix/ClipTransitionPresetLibrary.h"
#include "ui/bridge/KeyBadge.h"
#include "ui/kit/MenuHost.h"
#include "ui/transitions/TransitionPresetsPanel.h"
#include "QtBenchmarkMain.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr int badgeCount = 2000;
constexpr int presetCount = 500;

void BM_PaintKeyBadges (benchmark::State& state)
{
    std::vector<bridge::KeyBadge::Content> contents;
    for (int i = 0; i < badgeCount; ++i)
    {
        const QString key = QString::number (i % 12 + 1) + (i % 24 < 12 ? "A" : "B");
        contents.push_back ({ key, i % 3 == 0 ? std::optional<int> (i % 5 - 2) : std::nullopt });
    }
    QImage image (40 * 76, 50 * 24, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        image.fill (Qt::black);
        QPainter painter (&image);
        for (int i = 0; i < badgeCount; ++i)
            bridge::KeyBadge::paint (painter, QPointF ((i % 40) * 76, (i / 40) * 24), contents[static_cast<std::size_t> (i)]);
        painter.end();
        benchmark::DoNotOptimize (image.constBits());
    }
    state.counters["badges"] = badgeCount;
}
BENCHMARK (BM_PaintKeyBadges)->Unit (benchmark::kMillisecond);

class NoMenus : public kit::MenuHost
{
public:
    int open (kit::MenuModel, QPoint) override { return 0; }
    void close (int) override {}
    bool isOpen (int) const override { return false; }
};

// The engine's library of presets, filled from the assets and a user folder of 495 more.
struct PresetLibrary
{
    PresetLibrary()
    {
        ::setenv ("MIXWELL_DATA_DIR", folder.path().toUtf8().constData(), 1);
        juce::MessageManager::getInstance();
        library.fill();
        for (int i = static_cast<int> (library.size()); i < presetCount; ++i)
            library.createPreset ("Preset " + juce::String (i), false, {}, {}, 16.0);
    }

    bridge::Handle<ClipTransitionPresetLibraryHandle> handle()
    {
        return bridge::Handle<ClipTransitionPresetLibraryHandle> (reinterpret_cast<ClipTransitionPresetLibraryHandle> (&library));
    }

    QTemporaryDir folder;
    kelvo::mix::ClipTransitionPresetLibrary library;
};

void BM_PresetsPanelRefresh (benchmark::State& state)
{
    static PresetLibrary presets;
    NoMenus menus;
    transitions::TransitionPresetsPanel::Config config;
    config.library = presets.handle();
    config.currentPresetId = "Preset 250.mtp";
    config.initialTab = transitions::TransitionPresetsPanel::Tab::custom;
    transitions::TransitionPresetsPanel panel (menus, config);
    panel.resize (280, 600);
    QImage image (panel.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        panel.refresh();
        panel.render (&image);
        benchmark::DoNotOptimize (image.constBits());
    }
    state.counters["common"] = static_cast<double> (panel.rowsOf (transitions::TransitionPresetsPanel::Tab::common).size());
    state.counters["custom"] = static_cast<double> (panel.rowsOf (transitions::TransitionPresetsPanel::Tab::custom).size());
}
BENCHMARK (BM_PresetsPanelRefresh)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runWidgetBenchmarks (argc, argv);
}
