/*
 * Keeps callbacks until a store arrives, then runs them once in the order they were added.
 */
#include "ui/app/PreferenceStoreCompletion.h"

#include "toolkit/PreferenceStore.h"

namespace app
{
void PreferenceStoreCompletion::whenCompleted (Waiter waiter)
{
    if (completed != nullptr)
        waiter (completed);
    else
        waiting.push_back (std::move (waiter));
}

void PreferenceStoreCompletion::complete (std::shared_ptr<toolkit::PreferenceStore> store)
{
    if (completed != nullptr || store == nullptr)
        return;
    completed = std::move (store);
    // The list is emptied first and `completed` is already set, so a waiter that registers another
    // gets it called at once and the vector being walked does not grow.
    for (auto& waiter : std::exchange (waiting, {}))
        waiter (completed);
}
} // namespace app
