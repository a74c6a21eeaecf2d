#pragma once

#include "ui/testing/FakeEngine.h"

#include <cstdint>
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

/** The key a handle's scripted results are stored under: its address. */
inline std::uint64_t keyOf (const void* handle)
{
    return static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (handle));
}

/** A handle's scripted flag: set when its scripted integer result is not 0. */
inline bool flagFor (const char* name, const void* handle)
{
    return fake().intResultFor (name, keyOf (handle)) != 0;
}

/** A handle or pointer argument, logged as its address. */
inline const void* address (const void* pointer)
{
    return pointer;
}
} // namespace uitest::fakecalls
