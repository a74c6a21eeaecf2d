#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editor/DoublePressTimer.h"
#include "ui/kit/Notifier.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace bridge
{
class ArtworkLoader;
}

namespace kit
{
class AppButton;
class DialogHost;
class MenuHost;
}

namespace library
{
class MixTabs;
class MixTile;

/** The user's mix projects on the library page, one card each in the library's order: the
    project's tile and, while the card is hovered or its menu open, the options button ("Show
    mix options"). The options menu (that button, or a right click on the card) renames in
    place, duplicates, exports or deletes after a confirmation; a second click within 300 ms
    opens the project's mix in its tab. Deleting closes the project's tab, lets the player go of
    it and unloads its mix before the library deletes it. GUI thread; the services outlive the
    panel. */
class MixesPanel : public QWidget
{
public:
    static constexpr const char* optionsToolTip = "Show mix options";
    static constexpr const char* deleteTitle = "Delete mix from library";

    struct Services
    {
        MixTabs& tabs;
        kit::MenuHost& menus;
        kit::DialogHost& dialogs;
        bridge::ArtworkLoader& artwork;
        /** "Export..." for a project (the export's opener). */
        std::function<void (bridge::Handle<ProjectHandle>)> exportProject;
    };

    /** One project's card. */
    struct Card
    {
        QWidget* frame = nullptr;
        MixTile* tile = nullptr;
        kit::AppButton* options = nullptr;
        std::optional<int> openMenu;
    };

    explicit MixesPanel (Services services, QWidget* parent = nullptr);
    ~MixesPanel() override;

    /** Reads the project list again and rebuilds the cards. */
    void refresh();
    const std::vector<Card>& cards() const noexcept { return shown; }
    /** Whether card `index` shows its options button now. */
    bool showsOptions (std::size_t index) const;

    /** The options menu of card `index` at `globalPosition`, as the button or a right click. */
    void openOptions (std::size_t index, QPoint globalPosition);
    /** A click on card `index`: with Ctrl held it toggles the card in the selection (a selected
        card is deselected), without it the card alone is selected; the second click within
        300 ms opens its project. */
    void cardClicked (std::size_t index, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /** The selected projects, in the order they were chosen. */
    const std::vector<bridge::Handle<ProjectHandle>>& selection() const noexcept { return selected; }
    bool isSelected (std::size_t index) const;
    /** Keeps only the projects whose name, in lower case, contains `text` in lower case. */
    void setSearchText (const QString& text);
    /** Opens the project's mix in its tab (loading it first). */
    void openProject (bridge::Handle<ProjectHandle> project);

    editor::DoublePressTimer& doubleClicks() noexcept { return clicks; }

protected:
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    void confirmDelete (bridge::Handle<ProjectHandle> project);
    void deleteProject (bridge::Handle<ProjectHandle> project);
    void updateOptions (std::size_t index);
    void showSelection();

    Services services;
    QVBoxLayout* column = nullptr;
    std::vector<Card> shown;
    editor::DoublePressTimer clicks;
    std::vector<bridge::Handle<ProjectHandle>> selected;
    std::optional<bridge::Handle<ProjectHandle>> anchor;
    QString search;
    Qt::KeyboardModifiers clickModifiers;
    std::shared_ptr<int> alive = std::make_shared<int> (0);
};
} // namespace library
