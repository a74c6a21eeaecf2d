#include "engine/capi/DesktopServices.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_system_services.h"

#include "engine/audio/FormatManager.h"
#include "engine/audio/detail/SupportedAudioFileExtensions.h"

extern "C"
{
#include <libavutil/hmac.h>
}

#include <array>
#include <string_view>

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

    /** The machine id as systemd and D-Bus keep it (32 hexadecimal digits); empty when
        neither file holds one. */
    juce::String machineId()
    {
        for (const auto* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" })
            if (const auto id = juce::File (path).loadFileAsString().trim(); id.isNotEmpty())
                return id;
        return {};
    }

    /** HMAC-SHA-256 of the machine id under a key of this program, as machine-id(5) asks of
        identifiers derived from it: the id cannot be read back, and it is not the identifier
        that another program derives from the same id. */
    juce::String deviceIdentifier()
    {
        const auto id = machineId();
        if (id.isEmpty())
            return {};

        static constexpr std::string_view key = "Mixwell device identifier";
        std::array<uint8_t, 32> digest {};
        auto* hmac = av_hmac_alloc (AV_HMAC_SHA256);
        if (hmac == nullptr)
            return {};
        const auto written = av_hmac_calc (hmac, reinterpret_cast<const uint8_t*> (id.toRawUTF8()),
                                           static_cast<unsigned> (id.getNumBytesAsUTF8()),
                                           reinterpret_cast<const uint8_t*> (key.data()), static_cast<unsigned> (key.size()),
                                           digest.data(), static_cast<unsigned> (digest.size()));
        av_hmac_free (hmac);
        if (written != static_cast<int> (digest.size()))
            return {};
        return juce::String::toHexString (digest.data(), static_cast<int> (digest.size()), 0);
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

const char* uniqueDeviceId()
{
    // The machine id does not change while the program runs.
    static const juce::String identifier = kelvo::capi::deviceIdentifier();
    return kelvo::capi::ownedTextCopy (identifier);
}
