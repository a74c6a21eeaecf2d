/*
 * Shows the library's mix projects as a column of cards and carries out what the user does with
 * them. refresh() takes the project list, filters it by the search text and either updates the
 * cards in place or rebuilds them all. Tile clicks, the options menu and the delete dialog come
 * back through callbacks to the panel's methods, which call the engine's shared functions and the
 * tabs. The selection holds project handles, not card positions, so it does not depend on the
 * order of the cards.
 */
#include "ui/library/MixesPanel.h"

#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/bridge/MixProjectLibraryBindings.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/MenuHost.h"
#include "ui/kit/MenuModel.h"
#include "ui/library/MixTabs.h"
#include "ui/library/MixTile.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace library
{
namespace
{
    constexpr const char* moreIcon = "assets/icons/more.svg";
    const QColor deleteColour (0xE7, 0x35, 0x50);
    const QColor selectedColour (0x2F, 0x4A, 0x55);

    kit::MenuEntry entry (const QString& label, const QString& icon, std::function<void()> action)
    {
        kit::MenuEntry made;
        made.label = label;
        made.leadingIcon = icon;
        made.action = std::move (action);
        return made;
    }
} // namespace

MixesPanel::MixesPanel (Services given, QWidget* parent) : QWidget (parent), services (given)
{
    column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (8);
    column->addStretch (1);
    refresh();
}

MixesPanel::~MixesPanel() = default;

void MixesPanel::refresh()
{
    const auto playing = bridge::MixPlayerFunctions::shared().loadedProject();
    auto projects = bridge::MixProjectLibraryBindings::shared().userProjects();
    // Matches any part of the name without regard to case: "SUM" keeps "Summer Set".
    if (! search.isEmpty())
    {
        const QString wanted = search.toLower();
        std::erase_if (projects, [&wanted] (bridge::Handle<ProjectHandle> project) {
            return ! bridge::projectName (project).toLower().contains (wanted);
        });
    }
    // The same projects in the same order: each card reads its project again in place.
    if (! projects.empty() && projects.size() == shown.size()
        && std::equal (projects.begin(), projects.end(), shown.begin(),
                       [] (bridge::Handle<ProjectHandle> project, const Card& card) { return card.tile->project() == project; }))
    {
        for (auto& card : shown)
        {
            card.tile->setPlaying (card.tile->project() == playing);
            card.tile->refresh();
        }
        return;
    }

    // Deleting the frame deletes its tile and options button with it, at once. A caller still
    // running inside one of them must therefore queue its refresh.
    for (auto& card : shown)
        delete card.frame;
    shown.clear();
    // A callback may run after the panel is gone, so those that use the panel go through this
    // guarded pointer, which turns null when the panel is destroyed.
    QPointer<MixesPanel> self (this);
    for (std::size_t i = 0; i < projects.size(); ++i)
    {
        const auto project = projects[i];
        Card card;
        card.frame = new QWidget (this);
        card.frame->setAttribute (Qt::WA_Hover);
        card.frame->installEventFilter (this);
        auto* row = new QHBoxLayout (card.frame);
        row->setContentsMargins (0, 0, 0, 0);
        row->setSpacing (0);

        MixTile::Actions actions;
        actions.edit = [self, project] {
            if (self != nullptr)
                self->openProject (project);
        };
        // Stops only if this very project is loaded and running; otherwise, even while another
        // project plays, it loads this one and then starts it.
        actions.play = [project] {
            auto& player = bridge::MixPlayerFunctions::shared();
            if (player.loadedProject() == project && player.isPlaying())
                player.stop();
            else
            {
                player.loadProject (project);
                player.play();
            }
        };
        // Captures the position, which stays right because a change in the list makes new cards.
        // The tile's callback carries no modifiers, so they come from clickModifiers;
        // eventFilter() has just stored them, as a filter sees the release before the tile does.
        actions.clicked = [self, i] {
            if (self != nullptr)
                self->cardClicked (i, self->clickModifiers);
        };
        card.tile = new MixTile (project, project == playing, std::move (actions), services.artwork, card.frame);
        card.tile->installEventFilter (this);
        row->addWidget (card.tile, 1);

        kit::AppButton::Options more;
        more.icon = moreIcon;
        more.style = kit::AppButton::Style::flat;
        more.size = QSize (24, 24);
        more.onClick = [self, i] (QPoint at) {
            if (self != nullptr)
                self->openOptions (i, at);
        };
        card.options = new kit::AppButton (std::move (more), card.tile);
        card.options->setToolTip (QString::fromLatin1 (optionsToolTip));
        // The tile has no final width yet, so the hinted 320 serves: 320 - 36 = 284, which with 24
        // pixels of button leaves 12 at the right. updateOptions() places it again from the real
        // width.
        card.options->move (card.tile->sizeHint().width() - 36, 8);
        card.options->hide();

        // Goes in just before the stretch, which keeps the cards at the top: with only the stretch
        // present count() is 1, so the first card gets place 0 and the next place 1.
        column->insertWidget (column->count() - 1, card.frame);
        shown.push_back (card);
    }
    showSelection();
}

void MixesPanel::setSearchText (const QString& text)
{
    if (text == search)
        return;
    search = text;
    refresh();
}

bool MixesPanel::isSelected (std::size_t index) const
{
    return index < shown.size() && std::find (selected.begin(), selected.end(), shown[index].tile->project()) != selected.end();
}

void MixesPanel::showSelection()
{
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        auto* frame = shown[i].frame;
        frame->setAutoFillBackground (isSelected (i));
        QPalette palette = frame->palette();
        palette.setColor (QPalette::Window, selectedColour);
        frame->setPalette (palette);
    }
}

bool MixesPanel::showsOptions (std::size_t index) const
{
    return index < shown.size() && ! shown[index].options->isHidden();
}

// The button shows while the pointer is over the card or the card's menu is open, so it stays when
// the pointer moves into the menu. The index may come from a menu opened before a rebuild, hence
// the range check.
void MixesPanel::updateOptions (std::size_t index)
{
    if (index >= shown.size())
        return;
    auto& card = shown[index];
    const bool menuOpen = card.openMenu && services.menus.isOpen (*card.openMenu);
    const bool over = card.frame->underMouse() || card.tile->hovered();
    card.options->move (card.tile->width() - 36, 8);
    card.options->setVisible (over || menuOpen);
    card.options->raise();
}

// Watches the frame and tile of each card. Apart from the context menu, events are passed on, so
// the tile still handles its own release after the modifiers are noted.
bool MixesPanel::eventFilter (QObject* watched, QEvent* event)
{
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        if (watched != shown[i].frame && watched != shown[i].tile)
            continue;
        switch (event->type())
        {
            case QEvent::MouseButtonRelease:
                clickModifiers = static_cast<QMouseEvent*> (event)->modifiers();
                break;
            case QEvent::HoverEnter:
            case QEvent::HoverLeave:
            case QEvent::Enter:
            case QEvent::Leave:
            case QEvent::Resize:
                updateOptions (i);
                break;
            case QEvent::ContextMenu:
                openOptions (i, static_cast<QContextMenuEvent*> (event)->globalPos());
                // Consumed here: a context menu event the tile ignores would travel up to the
                // frame, which is watched too, and open a second menu.
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter (watched, event);
}

void MixesPanel::openOptions (std::size_t index, QPoint globalPosition)
{
    if (index >= shown.size())
        return;
    // The menu entries hold the project and a guarded tile, not the index, because the cards may
    // be rebuilt while the menu is open. Rename then does nothing if its tile is gone, and the
    // other entries still act on the right project.
    const auto project = shown[index].tile->project();
    QPointer<MixesPanel> self (this);
    QPointer<MixTile> tile (shown[index].tile);

    auto exportEntry = entry (QStringLiteral ("Export..."), QStringLiteral ("assets/icons/share.svg"), [self, project] {
        if (self != nullptr && self->services.exportProject)
            self->services.exportProject (project);
    });
    exportEntry.iconSize = QSize (20, 20);
    auto remove = entry (QStringLiteral ("Delete"), QStringLiteral ("assets/icons/bin.png"), [self, project] {
        if (self != nullptr)
            self->confirmDelete (project);
    });
    remove.textColour = deleteColour;

    kit::MenuModel menu ({ entry (QStringLiteral ("Rename..."), QStringLiteral ("assets/icons/edit.png"),
                                  [tile] {
                                      if (tile != nullptr)
                                          tile->startRename();
                                  }),
                           entry (QStringLiteral ("Duplicate"), QStringLiteral ("assets/icons/copy.png"),
                                  [self, project] {
                                      bridge::MixProjectLibraryBindings::shared().duplicateProject (project);
                                      // After the menu's own choice has returned: the cards go.
                                      if (self != nullptr)
                                          QMetaObject::invokeMethod (self.data(), [self] {
                                              if (self != nullptr)
                                                  self->refresh();
                                          }, Qt::QueuedConnection);
                                  }),
                           exportEntry, kit::MenuEntry::divider(), remove },
                         alive);
    // Once the menu closes the card shows its button only while the pointer is over it.
    menu.setClosedHandler ([self, index] {
        if (self != nullptr)
            self->updateOptions (index);
    });
    shown[index].openMenu = services.menus.open (std::move (menu), globalPosition);
    updateOptions (index);
}

// Ctrl toggles one card and leaves the others as they are; a plain click selects just this card.
// With A and B selected, Ctrl on B leaves A, and a plain click on C leaves only C.
void MixesPanel::cardClicked (std::size_t index, Qt::KeyboardModifiers modifiers)
{
    if (index >= shown.size())
        return;
    const auto project = shown[index].tile->project();
    if (modifiers.testFlag (Qt::ControlModifier))
    {
        // A toggle: a selected card leaves the selection (and stops being the anchor).
        const auto at = std::find (selected.begin(), selected.end(), project);
        if (at != selected.end())
        {
            selected.erase (at);
            anchor.reset();
        }
        else
        {
            selected.push_back (project);
            anchor = project;
        }
    }
    else
    {
        selected = { project };
        anchor = project;
    }
    showSelection();
    if (clicks.press ("MixTile_" + std::to_string (project.address())))
        openProject (project);
}

// Loads the mix first because the tabs open nothing for a project without a loaded one; if loading
// fails, no tab opens.
void MixesPanel::openProject (bridge::Handle<ProjectHandle> project)
{
    if (bridge::MixProjectFunctions::shared().loadMix (project).isNull())
        return;
    services.tabs.openProject (project);
}

// The name is read now, for the question. The answer may come later, so it goes through the
// guarded pointer, and anything but a confirmation leaves the project alone.
void MixesPanel::confirmDelete (bridge::Handle<ProjectHandle> project)
{
    QPointer<MixesPanel> self (this);
    kit::Confirmation question;
    question.title = QString::fromLatin1 (deleteTitle);
    question.text = QStringLiteral ("Are you sure you want to delete '") + bridge::projectName (project)
                    + QStringLiteral ("' from the library?\n\nThis action cannot be undone.");
    question.confirmLabel = QStringLiteral ("Delete");
    question.answer = [self, project] (bool confirmed) {
        if (confirmed && self != nullptr)
            self->deleteProject (project);
    };
    kit::showConfirmation (services.dialogs, std::move (question));
}

// findTab() gives -1 when no tab shows the project, and position 0 is the library page, so only a
// position above 0 is closed.
void MixesPanel::deleteProject (bridge::Handle<ProjectHandle> project)
{
    // Closed, let go of and unloaded now: once the library has deleted the project, the
    // unloader no longer finds it, and its mix would stay loaded with its save timer running.
    if (const int tab = services.tabs.findTab (project); tab > 0)
        services.tabs.closeTab (tab);
    // The player lets go before the mix is unloaded: it is stopped, then given a null project in
    // place of this one.
    auto& player = bridge::MixPlayerFunctions::shared();
    if (player.loadedProject() == project)
    {
        player.stop();
        player.loadProject (bridge::Handle<ProjectHandle>());
    }
    auto& projects = bridge::MixProjectFunctions::shared();
    if (! projects.loadedMix (project).isNull())
        projects.unloadMix (project, false);
    // The last of the engine calls, as the steps above still need the project; the refresh then
    // drops its card.
    bridge::MixProjectLibraryBindings::shared().deleteProject (project);
    refresh();
}
} // namespace library
