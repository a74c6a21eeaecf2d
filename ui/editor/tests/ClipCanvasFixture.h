#pragma once

// The live canvas over a scripted mix that the tests of the canvas's clips share: the real
// `MixEditorCanvas` with the editor's layers, 800 × 600 at 10 px a beat, four lanes, driven by
// mouse events sent to its surface and frames run one at a time.

#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/ClipLayer.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cliptest
{
using uitest::FakeClipMix;
using uitest::FakeEngine;

inline constexpr std::uintptr_t mixAddress = 0x700;

class ClipCanvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fakeMix.emplace (mixAddress, 4);
        fake.setInt ("mix_intervalsEnabled", 0);
        fake.setInt ("mix_deckPairEnabled", 0);
        arrange();
        editorState = std::make_unique<editing::MixEditorState> (mix());
        songList = std::make_unique<editing::SongListModel> (mix());
        viewport = std::make_unique<editing::TimelineViewport> (800.0, initialZoom());
        viewport->setContentLength (256);
        view = std::make_unique<editor::MixEditorCanvas> (*editorState, *viewport, *songList, layers(), clock.clock());
        view->resize (800, 600);
        view->show();
        clock.frame();
    }

    void TearDown() override
    {
        view.reset();
        viewport.reset();
        songList.reset();
        editorState.reset();
        FakeEngine::instance().reset();
    }

    /** Scripts the mix before the views are made. */
    virtual void arrange() {}
    virtual double initialZoom() const { return 10.0; }
    /** The canvas's layers: the editor's own unless a test adds others. */
    virtual editor::CanvasLayerSlots layers() const { return editor::mixEditorCanvasLayers(); }

    bridge::Handle<MixHandle> mix() const { return fakeMix->mix(); }
    editor::CanvasState& canvas() { return view->state(); }
    kit::LayerCanvas& surface() { return view->layerCanvas(); }
    const editor::CanvasFrame& frame() const { return view->lastFrame(); }
    const editor::CanvasRect& laneRow (std::int64_t lane) const { return frame().layout.laneRows.at (static_cast<std::size_t> (lane)); }

    /** The mix changed: the songs and the list follow, and the canvas builds again. */
    void rebuild()
    {
        songList->refresh();
        editorState->refreshSongs();
        view->requestRebuild();
        clock.frame();
    }

    const kit::CanvasElement* element (const std::string& key) { return surface().elementFor (key); }

    /** Content coordinates equal the surface's own while the scroll is 0. */
    QPointF toSurface (QPointF content) const { return content - QPointF (viewport->scrollPosition(), 0.0); }

    void mouse (QEvent::Type type, QPointF content, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {})
    {
        const QPointF at = toSurface (content);
        QMouseEvent event (type, at, surface().mapToGlobal (at), button, held, modifiers);
        QCoreApplication::sendEvent (&surface(), &event);
        clock.frame();
    }
    void hover (QPointF at) { mouse (QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void press (QPointF at, Qt::KeyboardModifiers modifiers = {}) { mouse (QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers); }
    void drag (QPointF at, Qt::KeyboardModifiers modifiers = {}) { mouse (QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers); }
    void release (QPointF at, Qt::KeyboardModifiers modifiers = {})
    {
        mouse (QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void click (QPointF at, Qt::KeyboardModifiers modifiers = {})
    {
        press (at, modifiers);
        release (at, modifiers);
    }
    void rightClick (QPointF at, Qt::KeyboardModifiers modifiers = {})
    {
        mouse (QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, modifiers);
        mouse (QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, modifiers);
    }

    /** A point on the clip's header (its handle), `x` beats into it. */
    QPointF onHeader (const FakeClipMix::Clip& clip, double beatsIn) const
    {
        return { (clip.start + beatsIn) * viewport->zoom(), laneRow (clip.lane).top + 15.0 };
    }
    /** A point on the clip's content below the header. */
    QPointF onContent (const FakeClipMix::Clip& clip, double beatsIn) const
    {
        return { (clip.start + beatsIn) * viewport->zoom(), laneRow (clip.lane).top + 45.0 };
    }

    std::optional<FakeClipMix> fakeMix;
    uitest::ManualFrameClock clock;
    std::unique_ptr<editing::TimelineViewport> viewport;
    std::unique_ptr<editing::MixEditorState> editorState;
    std::unique_ptr<editing::SongListModel> songList;
    std::unique_ptr<editor::MixEditorCanvas> view;
};

/** Paints an element and its children, as the canvas does, into `painter`. */
inline void paintTree (QPainter& painter, const kit::CanvasElement& element)
{
    if (element.paint)
    {
        painter.save();
        if (element.clip)
            painter.setClipRect (element.rect, Qt::IntersectClip);
        element.paint (painter, element);
        painter.restore();
    }
    painter.save();
    if (element.clip)
        painter.setClipRect (element.rect, Qt::IntersectClip);
    for (const auto& child : element.children)
        paintTree (painter, child);
    painter.restore();
}

/** The element and its children painted on a transparent image of `size` (content coordinates). */
inline QImage paintedAlone (const kit::CanvasElement& element, QSize size)
{
    QImage image (size, QImage::Format_ARGB32);
    image.fill (Qt::transparent);
    QPainter painter (&image);
    paintTree (painter, element);
    painter.end();
    return image;
}

/** The first element, depth first, with this key. */
inline const kit::CanvasElement* findIn (const std::vector<kit::CanvasElement>& elements, const std::string& key)
{
    for (const auto& element : elements)
    {
        if (element.key == key)
            return &element;
        if (const auto* inner = findIn (element.children, key))
            return inner;
    }
    return nullptr;
}
} // namespace cliptest
