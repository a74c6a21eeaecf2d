#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QMouseEvent;

namespace kit
{
/** A light gesture area: reports raw presses, moves and releases, tells a click from a drag,
    shows its cursor and rebuilds its content with an active flag (hovered, or a press that
    began here is held). A click is a release less than 2 px from its press and less than 500 ms
    after it, by the events' time stamps. The content is built transparent to the mouse so the
    area sees every event over it. GUI thread. */
class PointerDragRegion : public QWidget
{
public:
    struct Settings
    {
        /** Builds the content for the active state; the area owns what it returns. */
        std::function<QWidget* (QWidget* parent, bool active)> builder;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        std::function<void (QMouseEvent&)> onStart;
        std::function<void (QMouseEvent&)> onMove;
        std::function<void (QMouseEvent&)> onEnd;
        std::function<void (QMouseEvent&, bool isClick)> onRelease;
    };

    explicit PointerDragRegion (Settings settings, QWidget* parent = nullptr);

    bool isActive() const noexcept { return hovered || dragging; }
    bool isDragging() const noexcept { return dragging; }
    QWidget* content() const noexcept { return built.data(); }

    static bool isClick (QPointF press, quint64 pressTime, QPointF release, quint64 releaseTime);

protected:
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void enterEvent (QEnterEvent* event) override;
    void leaveEvent (QEvent* event) override;
    void resizeEvent (QResizeEvent* event) override;

private:
    struct Press
    {
        QPointF position;
        quint64 time = 0;
    };

    void rebuild();

    Settings settings;
    QPointer<QWidget> built;
    std::optional<Press> press;
    bool dragging = false;
    bool hovered = false;
    bool lastBuiltActive = false;
};
} // namespace kit
