#pragma once

#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/MenuButton.h"
#include "ui/kit/Notifier.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace bridge
{
class UiPreferences;
}

namespace editor
{
/** The beats-division button in the bottom corner of the lane header column: "•" and the
    division ÷ 4 (•1 for 4 beats, •8 for 32) in Roboto Mono Medium 12, #455054, with a drop
    icon; tooltip "Beats timeline division". A click opens "1 bar" … "32 bars", which store
    4 … 128 as "timelineBeatsDivision" and tell the preferences' listeners, so every beat ruler
    renumbers. It repaints when the division changes. GUI thread; the host and the preferences
    outlive it. */
class BeatsDivisionMenu : public QWidget
{
public:
    struct Entry
    {
        const char* label;
        int division;
    };
    static constexpr Entry entries[] = { { "1 bar", 4 },   { "2 bars", 8 },   { "4 bars", 16 },
                                         { "8 bars", 32 }, { "16 bars", 64 }, { "32 bars", 128 } };

    BeatsDivisionMenu (kit::MenuHost& menus, bridge::UiPreferences& preferences, QWidget* parent = nullptr);

    /** The text the button shows now ("•1"). */
    QString text() const;
    const kit::MenuButton& button() const noexcept { return *menuButton; }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    std::vector<kit::MenuEntry> menuEntries() const;

    bridge::UiPreferences& preferences;
    std::unique_ptr<kit::MenuButton> menuButton;
    kit::Listening divisionChanges;
};
} // namespace editor
