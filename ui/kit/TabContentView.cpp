/*
 * Owns one child widget at a time, replaces it when the index reports a change and keeps it
 * filling the view.
 */
#include "ui/kit/TabContentView.h"

namespace kit
{
TabContentView::TabContentView (Value<int>& selectedIndex, Builder contentBuilder, QWidget* parent)
    : QWidget (parent), selected (selectedIndex), builder (std::move (contentBuilder))
{
    rebuildOnChange = selected.listen ([this] { rebuild(); });
    rebuild();
}

void TabContentView::resizeEvent (QResizeEvent*)
{
    if (built != nullptr)
        built->setGeometry (rect());
}

void TabContentView::rebuild()
{
    delete built.data();
    built = builder ? builder (this, selected.get()) : nullptr;
    if (built == nullptr)
        return;
    built->setGeometry (rect());
    // A child created after its parent became visible stays hidden until shown.
    built->show();
}
} // namespace kit
