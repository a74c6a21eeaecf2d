#include "ui/bridge/EngineSymbols.h"

#include <dlfcn.h>

namespace bridge
{
EngineSymbols& EngineSymbols::shared()
{
    static EngineSymbols symbols;
    return symbols;
}

void* EngineSymbols::findInProgram (const char* name)
{
    // The program and what it has loaded; opened once and never closed, since the program
    // outlives every binding.
    static void* const program = dlopen (nullptr, RTLD_NOW);
    return program != nullptr ? dlsym (program, name) : nullptr;
}

void* EngineSymbols::find (const char* name) const
{
    return resolver ? resolver (name) : findInProgram (name);
}

void EngineSymbols::setResolver (SymbolResolver newResolver)
{
    resolver = std::move (newResolver);
}

std::string EngineSymbolMissing::message() const
{
    return "Mixwell: engine function not found: " + name;
}
} // namespace bridge
