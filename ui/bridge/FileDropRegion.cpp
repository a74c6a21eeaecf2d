/*
 * Watches a view's drag events through an event filter, so the view needs no handlers of its own.
 * Drags with files are accepted and consumed; others return false and go on to the view.
 */
#include "ui/bridge/FileDropRegion.h"

#include "ui/bridge/AudioImportService.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace bridge
{
namespace
{
    bool carriesFiles (const QMimeData* data)
    {
        return data != nullptr && data->hasFormat (QStringLiteral ("text/uri-list"));
    }
} // namespace

FileDropRegion::FileDropRegion (QWidget& view, std::function<void (const QStringList& paths)> onDrop)
    : QObject (&view), dropped (std::move (onDrop))
{
    // Qt sends drag events only to widgets that accept drops.
    view.setAcceptDrops (true);
    view.installEventFilter (this);
}

bool FileDropRegion::eventFilter (QObject* watched, QEvent* event)
{
    switch (event->type())
    {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*> (event);
            if (! carriesFiles (drag->mimeData()))
                return false;
            drag->setDropAction (Qt::CopyAction);
            drag->accept();
            hovering.set (true);
            return true;
        }
        case QEvent::DragLeave:
            hovering.set (false);
            return false;
        case QEvent::Drop:
        {
            auto* drop = static_cast<QDropEvent*> (event);
            if (! carriesFiles (drop->mimeData()))
                return false;
            // Qt sends no DragLeave after a drop, so the hover state is cleared here too.
            hovering.set (false);
            // Reporting a copy tells a source that proposed a move to keep its files.
            drop->setDropAction (Qt::CopyAction);
            drop->accept();
            if (dropped)
                dropped (AudioImportService::pathsOfDroppedUrls (drop->mimeData()->urls()));
            return true;
        }
        default:
            return QObject::eventFilter (watched, event);
    }
}
} // namespace bridge
