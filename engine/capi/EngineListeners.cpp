#include "engine/capi/EngineListeners.h"

#include "engine/capi/UiCallbackBridge.h"
#include "engine/core/Log.h"

namespace kelvo::capi
{
DeviceManagerListener::DeviceManagerListener (juce::ChangeBroadcaster& source, UiUpdateCallback updateCallback)
    : broadcaster (source), callback (updateCallback)
{
    broadcaster.addChangeListener (this);
}

DeviceManagerListener::~DeviceManagerListener()
{
    broadcaster.removeChangeListener (this);
}

void DeviceManagerListener::changeListenerCallback (juce::ChangeBroadcaster*)
{
    postUiCallback (callback);
}

void postUiCallback (UiUpdateCallback callback)
{
    if (callback != nullptr)
        kelvo_dispatchExecutionToUi ([callback] { callback(); });
}

void callUiCallbackDirect (UiUpdateCallback callback)
{
    if (callback == nullptr)
        return;

    if (isOnRegisteredUiThread())
        callback();
    else
        postUiCallback (callback);
}

ListenerSlots& listenerSlots() noexcept
{
    static ListenerSlots slots;
    return slots;
}

namespace
{
    template <typename Listener>
    void emptySlot (std::unique_ptr<Listener>& slot, const char* name)
    {
        if (slot == nullptr)
            return;

        auto listener = std::move (slot);   // the slot is clear before the listener goes
        core::trace (juce::String (":: deleting ") + name);
        listener.reset();
    }
} // namespace

void emptyListenerSlots()
{
    auto& slots = listenerSlots();
    emptySlot (slots.mixPlayerListener, "mixPlayerListener");
    emptySlot (slots.songPlayerListener, "songPlayerListener");
    emptySlot (slots.deviceManagerListener, "deviceManagerListener");
    emptySlot (slots.musicLibraryListener, "musicLibraryListener");
    emptySlot (slots.playlistLibraryListener, "playlistLibraryListener");
    emptySlot (slots.playlistListener, "playlistListener");
}

void emptyPlaylistListenerSlotFor (const mix::Playlist& playlist)
{
    auto& slot = listenerSlots().playlistListener;
    if (slot != nullptr && &slot->getSubject() == &playlist)
    {
        auto listener = std::move (slot);
        listener.reset();
    }
}
} // namespace kelvo::capi
