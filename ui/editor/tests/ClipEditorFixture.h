/*
 * Drives a clip editor widget against a scripted engine in which one mix, clip, audio clip and
 * song are plain numbers cast to handles, so nothing may dereference them. SetUp fills the fake
 * engine, open() builds the editor on it, click() feeds a widget mouse events and callsOf() reads
 * back what the engine was asked to do. The engine and change-closure fakes are singletons shared
 * between tests, so SetUp resets both before it scripts anything. Tests also call SetUp again
 * halfway through to continue with an empty log.
 */
#pragma once

#include "ui/editing/MixEditorState.h"
#include "ui/editor/ClipEditor.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/FakePointerService.h"
#include "ui/testing/ManualFrameClock.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cliptest
{
// One clip of a fake mix, its local grid at the clip's own address (as the fake hands it out).
constexpr std::uintptr_t editorMix = 0x7000;
constexpr std::uintptr_t editorClip = 0x7200;
constexpr std::uintptr_t editorAudioClip = 0x7300;
constexpr std::uintptr_t editorSong = 0x7400;

/** A left click at `at` (the widget's centre when none), pressed and released there. */
inline void click (QWidget& widget, std::optional<QPointF> at = {})
{
    const QPointF point = at.value_or (QPointF (widget.width() / 2.0, widget.height() / 2.0));
    QMouseEvent press (QEvent::MouseButtonPress, point, widget.mapToGlobal (point), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers straight to this widget without hit-testing, so a child lying under the
    // point does not get the click; pass the child itself to reach it.
    QApplication::sendEvent (&widget, &press);
    QMouseEvent release (QEvent::MouseButtonRelease, point, widget.mapToGlobal (point), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent (&widget, &release);
}

/** The calls among `names`, in order, as the fake logged them. */
inline std::vector<std::string> callsOf (std::initializer_list<std::string_view> names)
{
    std::vector<std::string> out;
    // Each name is compared together with its opening bracket from the start of the log entry, so
    // a function whose name merely begins with it is not taken.
    for (const auto& call : uitest::FakeEngine::instance().calls())
        if (std::any_of (names.begin(), names.end(), [&] (std::string_view n) { return call.rfind (std::string (n) + "(", 0) == 0; }))
            out.push_back (call);
    return out;
}

class ClipEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = uitest::FakeEngine::instance();
        fake.reset();
        uitest::FakeChangeClosures::instance().reset();
        fake.setPointer ("mixClip_audioClip", reinterpret_cast<void*> (editorAudioClip));
        fake.setIntFor ("mixClip_uniqueId", editorClip, 42);
        fake.setRealFor ("beatMap_bpm", editorClip, 128.0);
        fake.setIntFor ("mixClip_masterTempoEnabled", editorClip, 1);
        fake.setPointerFor ("mixClip_parentMix", editorClip, reinterpret_cast<void*> (editorMix));
        fake.setIntFor ("beatMap_nrOfBeats", editorClip, 400);
        SongInfo info {};
        info.song = reinterpret_cast<SongHandle> (editorSong);
        info.durationSecs = 200.0;
        fake.setRecord ("mixClip_sourceSongInfo", info);
        // Both ranges span 32 beats but start apart, at 16 and at 64, so an expected call shows
        // which of the two the editor read.
        fake.setRecord ("mixClip_boundsInBeats", TimeRange { 16.0, 48.0 });
        fake.setRecord ("mixClip_rangeOnMixInBeats", TimeRange { 64.0, 96.0 });
    }
    void TearDown() override
    {
        // The editor holds pointers to the fixture's services and state, so it is destroyed while
        // they still exist, and before the closures are reset.
        editorView.reset();
        uitest::FakeChangeClosures::instance().reset();
    }

    editor::ClipEditor& open (std::function<void()> savedToMusic = {})
    {
        // On a second call the new editor is built before the old one is destroyed; a reference
        // from the earlier call dangles afterwards.
        editorView = std::make_unique<editor::ClipEditor> (mix(), clip(), editorState, std::move (savedToMusic),
                                                           editor::ClipEditor::Services { &menus, &pointer, &clock.clock() });
        return *editorView;
    }

    static bridge::Handle<MixHandle> mix() { return bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (editorMix)); }
    static bridge::Handle<MixClipHandle> clip() { return bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (editorClip)); }

    uitest::ManualFrameClock clock;
    uitest::FakeMenuHost menus;
    uitest::FakePointerService pointer;
    editing::MixEditorState editorState { mix() };
    std::unique_ptr<editor::ClipEditor> editorView;
};
} // namespace cliptest
