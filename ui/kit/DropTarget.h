#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <Qt>

#include <any>
#include <functional>

namespace kit
{
/** What a drag carries. `kind` names the payload ("songs", "items", "rows", "files"); an in-app
    drag holds its payload in `value` (source and targets agree on its type: the kit knows no
    engine types), a drop from the desktop's file manager holds its files in `urls`. */
struct DragData
{
    QString kind;
    std::any value;
    QList<QUrl> urls;

    static inline const QString files = QStringLiteral ("files");
};

/** One step of a drag as a target receives it. The position is in the target's own
    coordinates (a canvas element's: the canvas's content coordinates). */
struct DragEvent
{
    QPointF position;
    QPointF globalPosition;
    Qt::KeyboardModifiers modifiers;
    const DragData* data = nullptr;
};

/** One place a drag can land: a widget's or a canvas element's. Targets are asked topmost
    first; the first that accepts the drag receives its moves and its drop, and the ones it
    covers see nothing. When the pointer moves off an accepting target, or the drag ends without
    dropping there, it is told `onLeave` once. Every handler may be empty; no `accepts` refuses.
    GUI thread. */
struct DropTarget
{
    std::function<bool (const DragData&)> accepts;
    std::function<void (const DragEvent&)> onMove;
    std::function<void()> onLeave;
    std::function<void (const DragEvent&)> onDrop;
};
} // namespace kit
