#pragma once

#include <algorithm>
#include <vector>

namespace bridge
{
/** The services of one kind that are alive, the newest last, for the engine's callbacks to reach
    the newest. The program makes one of each; tests make several, and one ending must not cut
    off the others. The list is never destroyed: the bridge keeps its services past the end of
    static storage. GUI thread. */
template <typename Service>
class LiveServices
{
public:
    static void add (Service* service) { list().push_back (service); }
    static void remove (Service* service) { std::erase (list(), service); }
    /** The newest service alive, or nullptr. */
    static Service* newest() { return list().empty() ? nullptr : list().back(); }

private:
    static std::vector<Service*>& list()
    {
        static auto* services = new std::vector<Service*>();
        return *services;
    }
};
} // namespace bridge
