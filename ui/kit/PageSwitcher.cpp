/*
 * Keeps one child page in step with an index: construction builds the first page and each change
 * notification replaces it.
 */
#include "ui/kit/PageSwitcher.h"

#include <QVBoxLayout>

namespace kit
{
PageSwitcher::PageSwitcher (PageBuilder pageBuilder, Value<int>& pageIndex, QWidget* parent)
    : QWidget (parent), builder (std::move (pageBuilder)), navigation (pageIndex)
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    listening = navigation.listen ([this] { rebuild(); });
    rebuild();
}

PageSwitcher::~PageSwitcher()
{
    listening.reset();
}

void PageSwitcher::rebuild()
{
    // The QPointer is null once the page has been deleted elsewhere, and deleting null does
    // nothing.
    delete current.data();
    current = builder ? builder (navigation.get(), this) : nullptr;
    if (current != nullptr)
        layout()->addWidget (current);
}
} // namespace kit
