#pragma once

#include "ui/bridge/Handle.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace uitest
{
/** A handle at a made-up address, for the fake engine: it never reads through a handle, it
    only keys its scripted results and its log by the address. */
template <typename Tag>
bridge::Handle<Tag> handleAt (std::uintptr_t address)
{
    return bridge::Handle<Tag> (reinterpret_cast<Tag> (address));
}

/** An address as the fake engine's log writes it ("0x1000"). */
inline std::string hex (std::uintptr_t address)
{
    std::ostringstream out;
    out << reinterpret_cast<const void*> (address);
    return out.str();
}
} // namespace uitest
