#pragma once

#include "ui/kit/EdgeAutoScroller.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractScrollArea;

namespace kit
{
/** The scrolling lists that auto-scroll under a drag, by key ("library", "decks", ...), and the
    drag's 100 ms timer that feeds the `EdgeAutoScroller` of the list under the pointer.

    Each entry knows the view that registered it: a view removes only its own entry, and an entry
    whose view or list has been destroyed counts for nothing. When a view registers a key that
    another live view holds, its entry waits behind that one and takes over when the holder goes,
    so a list that replaces a live one under the same key auto-scrolls whichever order the old
    view's teardown and the new view's start-up run in.

    A scroller is made when the pointer first reaches a list during a drag, and is stopped and
    dropped when the pointer leaves it, when the drag ends, or when its entry goes. GUI thread. */
class DragAutoScrollRegistry
{
public:
    static constexpr int tickMs = 100;

    DragAutoScrollRegistry();
    ~DragAutoScrollRegistry();

    DragAutoScrollRegistry (const DragAutoScrollRegistry&) = delete;
    DragAutoScrollRegistry& operator= (const DragAutoScrollRegistry&) = delete;

    /** Registers `list` under `key` for `owner`; the same owner replaces its own entry. Whether
        the list holds the key now (false: it waits behind another live owner's list). */
    bool registerArea (const QString& key, const QObject& owner, QAbstractScrollArea& list,
                       EdgeAutoScroller::Direction direction, std::function<void()> onScrolled = {});
    /** Removes the entry under `key` when `owner` made it; another owner's entry stays. */
    void unregisterArea (const QString& key, const QObject& owner);

    /** The list that holds `key`: the earliest live entry, or nullptr when the key is free. */
    QAbstractScrollArea* areaFor (const QString& key) const;

    /** A drag move: the pointer and the dragged rectangle, both in global coordinates. Feeds the
        list under the pointer at once; the timer, started at the first move of a drag, feeds it
        again while the pointer rests. */
    void dragMoved (QPoint pointerGlobal, const QRectF& draggedRectGlobal);
    /** The drag ended (dropped or cancelled): every scroller stops and the timer ends. */
    void dragEnded();

    bool isTicking() const noexcept { return timer.isActive(); }
    /** The scroller of the list under the pointer, while a drag is over one. */
    const EdgeAutoScroller* activeScroller() const noexcept { return scroller.get(); }

private:
    struct Entry
    {
        QPointer<const QObject> owner;
        QPointer<QAbstractScrollArea> list;
        EdgeAutoScroller::Direction direction;
        std::function<void()> onScrolled;

        bool isLive() const { return owner != nullptr && list != nullptr; }
    };

    void tick();
    void dropScroller();

    const Entry* holderOf (const QString& key) const;

    std::map<QString, std::vector<Entry>> entries;
    QTimer timer;
    QPoint pointer;
    QRectF draggedRect;
    QPointer<QAbstractScrollArea> scrolledList;
    std::unique_ptr<EdgeAutoScroller> scroller;
};
} // namespace kit
