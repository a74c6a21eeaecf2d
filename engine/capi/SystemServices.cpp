#include "engine/capi/DesktopServices.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_system_services.h"

#include "engine/audio/FormatManager.h"
#include "engine/audio/detail/SupportedAudioFileExtensions.h"

namespace kelvo::capi
{
namespace
{
    std::unique_ptr<DesktopServices>& installed()
    {
        static std::unique_ptr<DesktopServices> services = std::make_unique<DesktopServices>();
        return services;
    }

    // The formats' extensions do not depend on an engine: a manager is built once for the text.
    const juce::String& supportedExtensionsText()
    {
        static const juce::String text = [] {
            audio::FormatManager manager;
            return audio::detail::supportedAudioFileExtensionsAsString (manager);
        }();
        return text;
    }
} // namespace

DesktopServices& desktopServices()
{
    return *installed();
}

void installDesktopServices (std::unique_ptr<DesktopServices> services)
{
    installed() = services != nullptr ? std::move (services) : std::make_unique<DesktopServices>();
}

const char* supportedAudioFileExtensions()
{
    return ownedTextCopy (supportedExtensionsText());
}
} // namespace kelvo::capi

using kelvo::capi::desktopServices;

const char* kelvo_supportedAudioFileExtensions()
{
    return kelvo::capi::supportedAudioFileExtensions();
}

void kelvo_launchFileInDefaultApplication (const char* absolutePath)
{
    const auto file = kelvo::capi::fileFromAbsolutePath (absolutePath);
    if (file != juce::File() && file.exists())
        desktopServices().openWithDefaultApplication (file);
}

void kelvo_revealFileToUser (const char* absolutePath)
{
    const auto file = kelvo::capi::fileFromAbsolutePath (absolutePath);
    if (file == juce::File())
        return;
    if (file.exists())
        desktopServices().reveal (file);
    else if (file.getParentDirectory().isDirectory())
        desktopServices().reveal (file.getParentDirectory());
}

void hideCursor()
{
    desktopServices().hidePointer();
}

void unhideCursor()
{
    desktopServices().showPointer();
}

MousePosition getMousePosition()
{
    return desktopServices().pointerPosition();
}

void setMousePosition (float x, float y)
{
    desktopServices().movePointer ({ x, y });
}

const char* userExportedMixesPath()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                            .getChildFile ("Mixwell")
                            .getChildFile ("exported_mixes");
    if (! folder.exists())
        folder.createDirectory();   // a failure leaves the path as the default all the same
    return kelvo::capi::ownedTextCopy (folder.getFullPathName());
}
