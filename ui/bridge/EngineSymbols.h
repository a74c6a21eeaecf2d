#pragma once

#include <functional>
#include <string>

namespace bridge
{
/** Finds a function of the engine's C interface: its address, or nullptr when the name is absent. */
using SymbolResolver = std::function<void* (const char* name)>;

/** The running program's own symbol table, where the engine exports its C interface by name.

    The table is opened once (`dlopen (nullptr)`), on the first lookup, and stays open for the
    life of the process. Every binding of the UI looks its names up here, so tests can put a
    resolver in front of it to count lookups, hide names or supply stand-ins.

    GUI thread: lookups and resolver changes. A background worker opens the table on its own
    (`openOwnTable`) and shares nothing with the GUI thread's bindings. */
class EngineSymbols
{
public:
    /** The table the GUI thread's bindings share. */
    static EngineSymbols& shared();

    /** The function's address, or nullptr when the program does not export the name. */
    void* find (const char* name) const;

    /** Replaces how names are found; an empty resolver restores the program's table. Tests only:
        bindings already made keep the address they found. */
    void setResolver (SymbolResolver resolver);

    /** What the program itself exports (the resolver that tests wrap). */
    static void* findInProgram (const char* name);

private:
    EngineSymbols() = default;
    SymbolResolver resolver;
};

/** A name that a binding object needs is missing: the object is not made. */
struct EngineSymbolMissing
{
    std::string name;
    /** "Mixwell: engine function not found: <name>" */
    std::string message() const;
};
} // namespace bridge
