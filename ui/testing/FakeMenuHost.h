#pragma once

#include "ui/kit/MenuHost.h"

#include <vector>

namespace uitest
{
/** A menu host that shows nothing and keeps every menu opened on it, so tests read the rows,
    their states and the position, and choose rows as a user would. GUI thread only. */
class FakeMenuHost : public kit::MenuHost
{
public:
    struct Shown
    {
        kit::MenuModel menu;
        QPoint position;
        bool open = true;
    };

    int open (kit::MenuModel menu, QPoint globalPosition) override;
    /** Closes menu `token` if open, telling its closed handler. */
    void close (int token) override;
    bool isOpen (int token) const override;

    const std::vector<Shown>& shown() const { return menus; }
    /** The menu opened last; the test fails on an empty host through the bounds check. */
    const Shown& last() const { return menus.at (menus.size() - 1); }
    int openCount() const;

    /** Chooses the entry labelled `label` of menu `token` as the popup does: an entry that keeps
        the menu open leaves it open with its rows refreshed, any other closes it before its
        action runs. Whether an action ran. */
    bool choose (int token, const QString& label);

private:
    /** Marks the menu closed and tells its closed handler, as the popup host does. */
    void closeShown (std::size_t index);

    std::vector<Shown> menus;
};
} // namespace uitest
