#pragma once

#include "ui/bridge/EngineSymbols.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace uitest
{
/** A resolver in front of the program's symbol table for one test: it records every lookup in
    order, hides names and supplies stand-in functions. Installed for its lifetime on the GUI
    thread; the program's table is back when it ends. */
class CountingResolver
{
public:
    CountingResolver();
    ~CountingResolver();

    CountingResolver (const CountingResolver&) = delete;
    CountingResolver& operator= (const CountingResolver&) = delete;

    void hide (const std::string& name) { hidden.insert (name); }
    void standIn (const std::string& name, void* function) { standIns[name] = function; }

    /** Every name looked up, in order. */
    const std::vector<std::string>& lookups() const { return looked; }
    int lookupsOf (const std::string& name) const;

    /** Called with each name as it is looked up (to interleave lookups with other events). */
    std::function<void (const std::string&)> onLookup;

private:
    std::set<std::string> hidden;
    std::map<std::string, void*> standIns;
    std::vector<std::string> looked;
};
} // namespace uitest
