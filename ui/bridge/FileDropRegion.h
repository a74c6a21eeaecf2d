#pragma once

#include "ui/kit/Value.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

namespace bridge
{
/** Makes a view take files dragged in from the desktop: only the file-URL type (text/uri-list),
    offered as a copy. While a drag is over the view `hovering` is true (the view draws its drop
    state from it); leaving or dropping clears it. A drop hands the local paths of the dropped
    items, in order, to `onDrop` (the import service); items that name no local file are left
    out. GUI thread; the view owns the region. */
class FileDropRegion : public QObject
{
public:
    FileDropRegion (QWidget& view, std::function<void (const QStringList& paths)> onDrop);

    kit::Value<bool> hovering { false };

protected:
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    std::function<void (const QStringList&)> dropped;
};
} // namespace bridge
