#pragma once

#include "ui/editor/StemsMenu.h"
#include "toolkit/FrameClock.h"

#include <QWidget>

#include <array>
#include <memory>

namespace editor
{
/** The 1 px divider (#282D30) between the stems row's parts and between the badge's cells. */
QWidget* stemsDivider (QWidget* parent);

/** The stem selector of the stems bar, 115 px wide; the first state that holds decides it:
    stems missing (a "STEMS MISSING" menu of the recovery actions), stems available (a copy
    button per present stem, a marked, unclickable cell per absent one), splitting ("SPLITTING"
    and the progress, a highlight sweeping over it every 2 s), else a "SPLIT STEMS" button.
    GUI thread. */
class StemsBadge : public QWidget
{
public:
    enum class Shows
    {
        missing,
        available,
        splitting,
        split
    };

    struct State
    {
        bool available = false;
        bool missing = false;
        bool splitting = false;
        float progress = 0.0f;
        std::array<bool, 4> present {};
    };

    static constexpr int badgeWidth = 115;
    static constexpr double sweepSeconds = 2.0;

    /** "SPLITTING", the progress in whole percent padded to three places, and "%". */
    static QString splittingText (float progress);
    static Shows showsFor (const State& state);

    StemsBadge (State state, StemActionHandlers actions, kit::MenuHost& menus, QWidget* parent = nullptr,
                toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~StemsBadge() override;

    Shows shows() const noexcept { return kind; }
    /** The anchor of "STEMS MISSING", the "SPLIT STEMS" button or the progress text. */
    QWidget* face() const noexcept { return faceWidget; }
    /** The cell of a stem while stems are available. */
    QWidget* cell (int stemIndex) const { return cells[static_cast<std::size_t> (stemIndex)]; }
    const kit::MenuButton* missingMenu() const noexcept { return menu.get(); }
    /** The face's text and its colour now (empty while stems are available). */
    QString faceText() const;
    QColor faceColour() const;

private:
    Shows kind;
    std::shared_ptr<int> owner = std::make_shared<int> (0);
    std::unique_ptr<kit::MenuButton> menu;
    QWidget* faceWidget = nullptr;
    std::array<QWidget*, 4> cells {};
    std::unique_ptr<toolkit::FrameTicker> sweep;
};
} // namespace editor
