#pragma once

#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"

#include <QString>

namespace uitest
{
/** The open dialog of `host` with the title, the newest of them; null when none is open. */
inline kit::DialogFrame* dialogTitled (const kit::DialogHost& host, const QString& title)
{
    kit::DialogFrame* found = nullptr;
    for (auto* frame : host.openDialogs())
        if (frame->options().title == title)
            found = frame;
    return found;
}
} // namespace uitest
