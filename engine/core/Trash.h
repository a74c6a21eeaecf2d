#pragma once

#include <juce_core/juce_core.h>

namespace kelvo
{
/** The user's trash of the freedesktop.org trash convention: $XDG_DATA_HOME/Trash (when that
    variable holds an absolute path), else ~/.local/share/Trash. Not created. Any thread. */
juce::File userTrashDirectory();

/** Moves a file or folder into the user's trash ("files") and records where it came from and
    when in a ".trashinfo" file ("info"), so that the desktop lists it and can restore it. A
    name the trash holds already is made unique with a number. Returns false, leaving the item
    where it was, when it does not exist or cannot be moved. Any thread. */
bool moveToTrash (const juce::File& item);
} // namespace kelvo
