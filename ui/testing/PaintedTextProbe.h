#pragma once

#include "ui/kit/TextPainter.h"

#include <QWidget>

#include <algorithm>

namespace uitest
{
/** Whether a painted text below `root` shows `text`. Painted texts have no meta-object of their
    own, so Qt's casts take any widget for one: each child is asked as C++ knows it. */
inline bool hasPaintedText (const QWidget& root, const QString& text)
{
    const auto children = root.findChildren<QWidget*>();
    return std::any_of (children.begin(), children.end(), [&text] (QWidget* child) {
        const auto* painted = dynamic_cast<kit::PaintedText*> (child);
        return painted != nullptr && painted->text() == text;
    });
}
} // namespace uitest
