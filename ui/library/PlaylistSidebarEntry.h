#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/HoverWidget.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <QColor>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

namespace bridge
{
class PlaylistLibraryService;
}

namespace kit
{
class AppButton;
class InlineEditableLabel;
class MenuHost;
} // namespace kit

namespace library
{
/** A playlist's entry in the library sidebar, 32 high: the playlist icon (tinted as the text),
    12 px, the name, and the options button ("Show playlist options") while the entry is hovered
    or its menu is open. The entry is dark when its playlist is selected, the same at 66 % while
    hovered, else clear; the name light when selected, grey otherwise.

    A click selects the playlist; a secondary click, or the options button, opens the menu at
    the pointer: "Rename..." turns the name into a field (Return renames the playlist), a divider,
    and "Delete" in red, the sidebar's delete action. The menu's closing runs `rebuild`.
    GUI thread; what it is given outlives it, and its menu's actions run only while it lives. */
class PlaylistSidebarEntry : public kit::HoverWidget
{
public:
    static constexpr int entryHeight = 32;
    static constexpr int iconSize = 20;
    static constexpr int iconGap = 12;
    static constexpr int paddingX = 12;
    static constexpr int optionsSize = 24;
    static constexpr const char* icon = "assets/icons/playlist.png";
    static constexpr const char* renameIcon = "assets/icons/edit.png";
    static constexpr const char* deleteIcon = "assets/icons/bin.png";
    static inline const QColor selectedFill { 0x2B, 0x32, 0x36 };
    static inline const QColor selectedText { 0xF4, 0xF7, 0xF7 };
    static inline const QColor plainText { 0xAF, 0xB9, 0xBD };
    static inline const QColor deleteColour { 0xE7, 0x35, 0x50 };

    struct Config
    {
        bridge::PlaylistLibraryService& playlists;
        kit::MenuHost& menus;
        bridge::Handle<PlaylistHandle> playlist;
        bool selected = false;
        /** The sidebar's select and delete actions for this playlist. */
        std::function<void()> select;
        std::function<void()> remove;
        /** Run when the options menu has closed (the sidebar reads its entries again). */
        std::function<void()> rebuild = {};
    };

    explicit PlaylistSidebarEntry (Config config, QWidget* parent = nullptr);
    ~PlaylistSidebarEntry() override;

    /** Opens the options menu at `globalPosition`; returns its token. */
    int openMenu (QPoint globalPosition);
    bool menuOpen() const noexcept { return openMenuToken.has_value(); }
    kit::AppButton& optionsButton() const noexcept { return *options; }
    kit::InlineEditableLabel& nameField() const noexcept { return *name; }
    /** The fill behind the entry now (clear when neither selected nor hovered). */
    QColor background() const;
    QColor textColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void resizeEvent (QResizeEvent*) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void hoverChanged() override;

private:
    void startRenaming();
    void rename (const QString& text);
    void showOptions();

    Config settings;
    kit::InlineEditableLabel* name = nullptr;
    kit::AppButton* options = nullptr;
    std::shared_ptr<kit::Value<bool>> editing = std::make_shared<kit::Value<bool>> (false);
    kit::Listening editingChanged;
    std::optional<int> openMenuToken;
    std::shared_ptr<const int> alive = std::make_shared<const int> (0);
};
} // namespace library
