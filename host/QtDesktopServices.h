#pragma once

#include "engine/capi/DesktopServices.h"

namespace mixwell::host
{
/** The desktop as Qt reaches it: files open through the desktop's URL handling (never a
    shell, never run as programs), reveal asks the file manager over D-Bus and falls back to
    opening the folder, and the pointer is Qt's cursor. Main thread. */
class QtDesktopServices : public kelvo::capi::DesktopServices
{
public:
    void openWithDefaultApplication (const juce::File& file) override;
    void reveal (const juce::File& file) override;
    void hidePointer() override;
    void showPointer() override;
    MousePosition pointerPosition() override;
    void movePointer (MousePosition position) override;

private:
    int hiddenCount = 0;
};
} // namespace mixwell::host
