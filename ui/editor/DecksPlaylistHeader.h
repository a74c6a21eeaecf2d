#pragma once

#include "ui/bridge/Handle.h"

#include <QWidget>

#include <functional>

namespace bridge
{
class UiPreferences;
}
namespace kit
{
class MenuHost;
}

namespace editor
{
class DefaultTransitionSelector;

/** The header of the expanded decks playlist panel, 48 px high: the title "Decks Playlist",
    the mix's default transition selector, and the button that collapses the panel (it sets the
    `decksPlaylistCollapsed` preference; the screen shows the collapsed form). Every change
    runs the screen's refresh. GUI thread; the preferences and the menu host outlive it. */
class DecksPlaylistHeader : public QWidget
{
public:
    static constexpr int height = 48;
    static constexpr int collapseBoxWidth = 48;
    static constexpr const char* collapseIcon = "assets/icons/decks_playlist.svg";

    DecksPlaylistHeader (bridge::Handle<MixHandle> mix, bridge::Handle<ClipTransitionPresetLibraryHandle> library,
                         bridge::UiPreferences& preferences, kit::MenuHost& menus, std::function<void()> refresh,
                         QWidget* parent = nullptr);

    DefaultTransitionSelector& selector() const noexcept { return *defaultTransition; }
    QWidget& collapseButton() const noexcept { return *collapse; }

    QSize sizeHint() const override { return { 520, height }; }

private:
    DefaultTransitionSelector* defaultTransition;
    QWidget* collapse;
};
} // namespace editor
