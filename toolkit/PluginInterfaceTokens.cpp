#include "toolkit/PluginInterfaceTokens.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace toolkit
{
namespace
{
    struct Entry
    {
        std::weak_ptr<UiObject> object;
        const UiObject* address;
        const void* token;
    };

    std::mutex tableMutex;
    std::vector<Entry> table;
} // namespace

void PluginInterfaceTokens::enter (const std::shared_ptr<UiObject>& object, const void* token)
{
    if (object == nullptr)
        return;
    std::scoped_lock lock (tableMutex);
    // Entries of ended objects go when the table is next written, so it stays as small as the
    // set of live interface objects.
    std::erase_if (table, [&] (const Entry& entry) { return entry.object.expired() || entry.address == object.get(); });
    table.push_back ({ object, object.get(), token });
}

bool PluginInterfaceTokens::verify (const UiObject& object, const void* token)
{
    std::scoped_lock lock (tableMutex);
    return std::any_of (table.begin(), table.end(), [&] (const Entry& entry) {
        return entry.address == &object && ! entry.object.expired() && entry.token == token;
    });
}
} // namespace toolkit
