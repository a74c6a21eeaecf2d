/*
 * Passes the disabled state on to the wrapped child, while the wrapper itself stays enabled.
 */
#include "ui/kit/DisabledWrapper.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace kit
{
DisabledWrapper::DisabledWrapper (QWidget* child, bool disabled, QWidget* parent) : QWidget (parent), content (child)
{
    auto* layout = new QVBoxLayout (this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->addWidget (content);
    // Start from the opposite state, or the early return in setDisabled() would skip the first
    // application.
    off = ! disabled;
    setDisabled (disabled);
}

void DisabledWrapper::setDisabled (bool disabled)
{
    if (disabled == off)
        return;
    off = disabled;
    content->setEnabled (! disabled);
    content->setAttribute (Qt::WA_TransparentForMouseEvents, disabled);
    if (disabled)
    {
        auto* effect = new QGraphicsOpacityEffect (content);
        effect->setOpacity (disabledOpacity);
        // The child owns the effect; setting another one or nullptr deletes it.
        content->setGraphicsEffect (effect);
    }
    else
        content->setGraphicsEffect (nullptr);
}
} // namespace kit
