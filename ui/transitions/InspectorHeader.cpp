/*
 * Builds a fixed-height row with a caller's title widget at the left and a remove button at the
 * right.
 */
#include "ui/transitions/InspectorHeader.h"

#include "ui/kit/SmallIconButton.h"

#include <QHBoxLayout>

namespace transitions
{
InspectorHeader::InspectorHeader (QWidget* title, const QString& removeToolTip, std::function<void()> onRemove, QWidget* parent)
    : QWidget (parent)
{
    setFixedHeight (height);
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (16, 8, 16, 8);
    // The title must not be null. From here the header is its parent and deletes it along with
    // itself.
    title->setParent (this);
    row->addWidget (title, 1, Qt::AlignVCenter | Qt::AlignLeft);
    row->addStretch (1);
    remove = new kit::SmallIconButton (QStringLiteral ("assets/icons/delete.svg"), removeToolTip, false, std::move (onRemove), this);
    row->addWidget (remove, 0, Qt::AlignVCenter);
}
} // namespace transitions
