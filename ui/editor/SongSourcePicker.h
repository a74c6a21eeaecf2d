#pragma once

#include "ui/kit/HoverWidget.h"
#include "ui/kit/MenuEntry.h"
#include "ui/kit/Notifier.h"

#include <QString>

#include <memory>
#include <vector>

namespace bridge
{
class PlaylistLibraryService;
class SongSourceSelection;
} // namespace bridge

namespace kit
{
class MenuButton;
class MenuHost;
} // namespace kit

namespace editor
{
/** The menu button that sets what the library view's song list lists: a box 32 px high (171A1C,
    85949C at 17/255 while hovered) with the source's icon, its label ("Music" or the chosen
    playlist's name) and a drop arrow. Its menu, "Select song library", offers "Music Library",
    "New Playlist" (which makes a playlist and chooses it) and every playlist in library order,
    the chosen source checked.

    Follows the selection and the playlist library's changes. GUI thread; the selection, the
    playlist service and the menu host outlive the picker. */
class SongSourcePicker : public kit::HoverWidget
{
public:
    static constexpr int boxHeight = 32;
    static constexpr const char* menuTitle = "Select song library";

    SongSourcePicker (bridge::SongSourceSelection& selection, bridge::PlaylistLibraryService& playlists, kit::MenuHost& menus,
                      QWidget* parent = nullptr);
    ~SongSourcePicker() override;

    /** "Music" or the chosen playlist's name. */
    const QString& label() const noexcept { return shownLabel; }
    const QString& icon() const noexcept { return shownIcon; }
    /** The menu's entries as they would open now (without its title row). */
    std::vector<kit::MenuEntry> menuEntries() const;
    kit::MenuButton& menuButton() const noexcept { return *button; }

    /** Reads the selection and the names again. */
    void refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;

private:
    bridge::SongSourceSelection& selection;
    bridge::PlaylistLibraryService& playlists;
    std::unique_ptr<kit::MenuButton> button;
    QString shownLabel;
    QString shownIcon;
    std::shared_ptr<const int> alive = std::make_shared<const int> (0);
    kit::Listening selectionChanged;
    kit::Listening playlistsChanged;
};
} // namespace editor
