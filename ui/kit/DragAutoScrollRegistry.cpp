/*
 * Picks the list that scrolls during a drag and keeps at most one scroller, for that list. Each
 * key maps to its candidates in registration order, and the first live one holds the key.
 * dragMoved() stores the pointer and rectangle and runs tick(), which the timer then repeats with
 * the stored values until dragEnded().
 */
#include "ui/kit/DragAutoScrollRegistry.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace kit
{
DragAutoScrollRegistry::DragAutoScrollRegistry()
{
    timer.setInterval (tickMs);
    QObject::connect (&timer, &QTimer::timeout, [this] { tick(); });
}

DragAutoScrollRegistry::~DragAutoScrollRegistry() { dropScroller(); }

bool DragAutoScrollRegistry::registerArea (const QString& key, const QObject& owner, QAbstractScrollArea& list,
                                           EdgeAutoScroller::Direction direction, std::function<void()> onScrolled)
{
    auto& candidates = entries[key];
    std::erase_if (candidates, [] (const Entry& entry) { return ! entry.isLive(); });
    Entry entry { &owner, &list, direction, std::move (onScrolled) };
    const auto own = std::find_if (candidates.begin(), candidates.end(), [&] (const Entry& e) { return e.owner == &owner; });
    if (own == candidates.end())
    {
        candidates.push_back (std::move (entry));
    }
    else
    {
        // The running scroller was built with the old list, direction and callback; the next tick
        // makes a new one from the replaced entry.
        if (own->list == scrolledList)
            dropScroller();
        *own = std::move (entry);
    }
    // A holder exists here, as the entry just stored is live; an earlier live one may still come
    // before it.
    return holderOf (key)->list == &list;
}

void DragAutoScrollRegistry::unregisterArea (const QString& key, const QObject& owner)
{
    const auto found = entries.find (key);
    if (found == entries.end())
        return;
    auto& candidates = found->second;
    for (auto it = candidates.begin(); it != candidates.end();)
    {
        if (it->owner != &owner)
        {
            ++it;
            continue;
        }
        if (it->list == scrolledList)
            dropScroller();
        it = candidates.erase (it);
    }
    if (candidates.empty())
        entries.erase (found);
}

const DragAutoScrollRegistry::Entry* DragAutoScrollRegistry::holderOf (const QString& key) const
{
    const auto found = entries.find (key);
    if (found == entries.end())
        return nullptr;
    for (const auto& entry : found->second)
        if (entry.isLive())
            return &entry;
    return nullptr;
}

QAbstractScrollArea* DragAutoScrollRegistry::areaFor (const QString& key) const
{
    const auto* holder = holderOf (key);
    return holder != nullptr ? holder->list.data() : nullptr;
}

void DragAutoScrollRegistry::dragMoved (QPoint pointerGlobal, const QRectF& draggedRectGlobal)
{
    pointer = pointerGlobal;
    draggedRect = draggedRectGlobal;
    if (! timer.isActive())
        timer.start();
    // Act now instead of waiting up to 100 ms for the first timeout.
    tick();
}

void DragAutoScrollRegistry::dragEnded()
{
    timer.stop();
    dropScroller();
}

void DragAutoScrollRegistry::dropScroller()
{
    if (scroller != nullptr)
        scroller->stop();
    scroller.reset();
    scrolledList = nullptr;
}

void DragAutoScrollRegistry::tick()
{
    const Entry* under = nullptr;
    // Only the holder of each key is considered, not those waiting behind it. Where lists overlap,
    // the first in key order wins.
    for (const auto& [key, candidates] : entries)
    {
        const auto* holder = holderOf (key);
        if (holder == nullptr || ! holder->list->isVisible())
            continue;
        const QRect shown (holder->list->mapToGlobal (QPoint (0, 0)), holder->list->size());
        if (shown.contains (pointer))
        {
            under = holder;
            break;
        }
    }
    // scrolledList turns null when its list is destroyed, so a scroller left from a dead list is
    // dropped here too.
    if (under == nullptr || under->list != scrolledList || scroller == nullptr)
        dropScroller();
    if (under == nullptr)
        return;
    if (scroller == nullptr)
    {
        scrolledList = under->list;
        scroller = std::make_unique<EdgeAutoScroller> (*under->list, under->direction, under->onScrolled);
    }
    // Repeated on each tick, even with an unchanged rectangle, because start() measures it against
    // the list's current scroll position.
    scroller->start (draggedRect);
}
} // namespace kit
