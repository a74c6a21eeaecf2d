#include "ui/editing/TransactionScope.h"

#include "ui/bridge/Bound.h"

namespace editing
{
void beginEditTransaction (bridge::Handle<MixHandle> mix, const QString& name)
{
    // The binding encodes the name into a buffer of its own, freed as soon as the call returns;
    // the engine copies it.
    MIXWELL_ENGINE (mix_beginNewTransaction) (mix, name);
}

void startNotificationBatch (bridge::Handle<MixHandle> mix)
{
    MIXWELL_ENGINE (mix_startNotificationIgnoreState) (mix);
}

void endNotificationBatch (bridge::Handle<MixHandle> mix)
{
    MIXWELL_ENGINE (mix_endNotificationIgnoreState) (mix);
}

NotificationBatch::NotificationBatch (bridge::Handle<MixHandle> mix) : mix (mix)
{
    startNotificationBatch (mix);
}

NotificationBatch::~NotificationBatch()
{
    endNotificationBatch (mix);
}

TransactionScope::TransactionScope (bridge::Handle<MixHandle> mix, const QString& name, bool nested)
    : editedMix (mix), nested (nested)
{
    if (nested)
        return;
    beginEditTransaction (mix, name);
    startNotificationBatch (mix);
}

TransactionScope::~TransactionScope()
{
    if (! nested)
        endNotificationBatch (editedMix);
}
} // namespace editing
