#pragma once

#include "engine/capi/kelvo_value_records.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kelvo::capi
{
/** What the engine asks of the desktop: opening and revealing files, and the mouse pointer.
    The engine cannot reach the desktop itself; the host installs an implementation at start.
    Until one is installed every request does nothing and the pointer sits at (0, 0).
    All calls come from the thread that calls the C interface. */
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    /** Opens an existing file with its default application; never runs it through a shell. */
    virtual void openWithDefaultApplication (const juce::File&) {}
    /** Shows an existing file, or a folder, in the file manager. */
    virtual void reveal (const juce::File&) {}

    /** Hides or shows the pointer; hides are counted, so each hide needs one show. */
    virtual void hidePointer() {}
    virtual void showPointer() {}

    /** The pointer in global screen coordinates, origin top-left of the primary screen. */
    virtual MousePosition pointerPosition() { return { 0.0f, 0.0f }; }
    /** Moves the pointer without generating a mouse event. */
    virtual void movePointer (MousePosition) {}
};

/** The installed services (the do-nothing ones until the host installs its own). */
DesktopServices& desktopServices();

/** The importable extensions as an owned copy, the same with or without an engine. */
const char* supportedAudioFileExtensions();

/** Installs the host's services for the life of the process; nullptr restores the default. */
void installDesktopServices (std::unique_ptr<DesktopServices> services);
} // namespace kelvo::capi
