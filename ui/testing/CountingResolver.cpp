/*
 * Answers engine symbol lookups through a closure that holds this object, so the destructor takes
 * it out of the shared resolver before the members it reads are gone.
 */
#include "ui/testing/CountingResolver.h"

#include <algorithm>

namespace uitest
{
CountingResolver::CountingResolver()
{
    bridge::EngineSymbols::shared().setResolver ([this] (const char* name) -> void* {
        looked.emplace_back (name);
        if (onLookup)
            onLookup (name);
        if (hidden.contains (name))
            return nullptr;
        if (auto it = standIns.find (name); it != standIns.end())
            return it->second;
        return bridge::EngineSymbols::findInProgram (name);
    });
}

CountingResolver::~CountingResolver()
{
    bridge::EngineSymbols::shared().setResolver ({});
}

int CountingResolver::lookupsOf (const std::string& name) const
{
    return static_cast<int> (std::count (looked.begin(), looked.end(), name));
}
} // namespace uitest
