#pragma once

#include "ui/testing/FakeEngine.h"

#include <sstream>
#include <string>

/** What the fake engine's C function definitions share: the fake itself and the text of a
    call's arguments as the log shows them ("a, b, c"). */
namespace uitest::fakecalls
{
inline FakeEngine& fake()
{
    return FakeEngine::instance();
}

template <typename... Args>
std::string joined (const Args&... args)
{
    std::ostringstream out;
    bool first = true;
    ((out << (first ? "" : ", ") << args, first = false), ...);
    return out.str();
}

/** A handle or pointer argument, logged as its address. */
inline const void* address (const void* pointer)
{
    return pointer;
}
} // namespace uitest::fakecalls
