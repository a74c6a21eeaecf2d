#pragma once

#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/HoverWidget.h"
#include "ui/kit/MenuButton.h"

#include <functional>
#include <memory>

namespace editor
{
/** What the stems menu and badge offer, handed in by the stems bar. */
struct StemActionHandlers
{
    std::function<void()> splitStems;
    std::function<void()> abortSplitting;
    std::function<void()> disableStemPlayback;
    std::function<void()> reanalyseStems;
    std::function<void()> deleteStemFiles;
    std::function<void()> relocateStemsFolder;
    std::function<void()> toggleStemMode;
    std::function<void (int stemIndex)> copyStem;
};

/** The state the menu's entries follow; missing wins over available, available over splitting. */
struct StemsMenuState
{
    bool available = false;
    bool missing = false;
    bool splitting = false;
};

/** "Stem files missing" or "Stem actions". */
QString stemsMenuTitle (const StemsMenuState& state);
/** The menu's rows, its title first. */
std::vector<kit::MenuEntry> stemsMenuEntries (const StemsMenuState& state, const StemActionHandlers& actions);
/** The three recovery entries of missing stems (also the badge's menu). */
std::vector<kit::MenuEntry> missingStemsEntries (const StemActionHandlers& actions);

/** The stems menu's 24 × 24 button: its icon light while hovered, pale yellow while stems are
    missing, grey otherwise; a press opens the menu of the state. GUI thread. */
class StemsMenuButton : public kit::HoverWidget
{
public:
    StemsMenuButton (StemsMenuState state, StemActionHandlers actions, kit::MenuHost& menus, QWidget* parent = nullptr);

    QColor iconColour() const;
    const StemsMenuState& state() const noexcept { return shown; }

protected:
    void paintEvent (QPaintEvent* event) override;

private:
    StemsMenuState shown;
    StemActionHandlers actions;
    std::shared_ptr<int> owner = std::make_shared<int> (0);
    kit::MenuButton menu;
};

/** The stems menu for a state, with the bar's actions. */
StemsMenuButton* stemsMenu (StemsMenuState state, StemActionHandlers actions, kit::MenuHost& menus, QWidget* parent = nullptr);
} // namespace editor
