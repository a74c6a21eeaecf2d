#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace toolkit
{
class PreferenceStore;
}

namespace app
{
/** The one-shot pending preference store that the root view waits on: made before the root is
    mounted, completed once with the opened store at the end of the start. Those waiting are
    told in order when it completes (at once when it already has). GUI thread. */
class PreferenceStoreCompletion
{
public:
    using Waiter = std::function<void (std::shared_ptr<toolkit::PreferenceStore>)>;

    void whenCompleted (Waiter waiter);
    /** A second completion is ignored. */
    void complete (std::shared_ptr<toolkit::PreferenceStore> store);
    bool isCompleted() const noexcept { return completed != nullptr; }

private:
    std::shared_ptr<toolkit::PreferenceStore> completed;
    std::vector<Waiter> waiting;
};
} // namespace app
