/*
 * Runs one callback on a notice from any of several models, keeping a listening for each one
 * added.
 */
#include "ui/kit/RebuildOn.h"

#include <utility>

namespace kit
{
RebuildOn::RebuildOn (std::initializer_list<Notifier*> models, std::function<void()> rebuildView) : rebuild (std::move (rebuildView))
{
    for (auto* model : models)
        add (*model);
}

void RebuildOn::add (Notifier& model)
{
    listenings.push_back (model.listen ([this] { rebuild(); }));
}
} // namespace kit
