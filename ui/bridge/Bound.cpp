#include "ui/bridge/Bound.h"

#include <cstdio>
#include <cstdlib>

namespace bridge::detail
{
void missingLazyFunction (const char* name)
{
    // A lazily bound function is needed by the operation that calls it, which cannot go on
    // without it; the program ends with the name rather than calling through a null address.
    std::fprintf (stderr, "%s\n", EngineSymbolMissing { name }.message().c_str());
    std::fflush (stderr);
    std::abort();
}

void reportNarrowing (const char* function, long long value, int bits)
{
    std::fprintf (stderr, "Mixwell: %s: argument %lld does not fit %d bits\n", function, value, bits);
}

void reportNarrowing (const char* function, unsigned long long value, int bits)
{
    std::fprintf (stderr, "Mixwell: %s: argument %llu does not fit %d bits\n", function, value, bits);
}
} // namespace bridge::detail
