#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/HiddenPointerDragArea.h"
#include "ui/kit/Notifier.h"

namespace editing
{
class TimelineViewport;
}

namespace editor
{
/** The clip's whole song as a small waveform in the clip editor's top bar, the song outside
    the editor's visible window shaded. A drag (pointer hidden) jumps the window to where it
    began, then scrolls it sideways and zooms it vertically; a double click fits the whole song;
    after a drag the pointer returns where the grabbed place of the window now lies. Nothing is
    drawn until the editor's viewport is laid out. GUI thread; the clip, the viewport and the
    pointer outlive it. */
class SongMiniature : public kit::HiddenPointerDragArea
{
public:
    SongMiniature (bridge::Handle<MixClipHandle> clip, editing::TimelineViewport& viewport, kit::PointerService& pointer,
                   QWidget* parent = nullptr);

    /** The song's length in beats (its local grid's beats). */
    double totalBeats() const;
    /** Where the pointer returns after a drag, in local x. */
    double returnX() const;
    double grabPosition() const noexcept { return grab; }

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseDoubleClickEvent (QMouseEvent* event) override;

private:
    void started (QPointF localStart);
    void updated (const Update& update);

    bridge::Handle<MixClipHandle> clip;
    editing::TimelineViewport& viewport;
    kit::Listening viewportListening;
    double grab = 0.0;
};
} // namespace editor
