#pragma once

#include "ui/kit/Notifier.h"

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;

namespace kit
{
class AppButton;
class InlineEditableLabel;
}

namespace library
{
class MixTabs;
}

namespace app
{
/** The main bar's tabs over the tab model: a 1 px divider, the library tab (the home icon only,
    18 px with 4 px either side), a divider, each mix tab (its project's name with 8 px either
    side, then a half-strength divider) and the "+" button (40 wide). A tab is highlighted while
    current or hovered; a highlighted mix tab shows its close button (20 wide), which closes the
    tab through the model. The current mix tab's name renames the project in place: a non-empty
    text renames it, an empty one keeps the name. A click selects a tab; on a mix tab it also
    hands the keyboard focus to the page. It rebuilds at every change of the model.

    GUI thread; the model outlives the bar. */
class TabBar : public QWidget
{
public:
    static constexpr int libraryIconSize = 18;
    static constexpr int libraryPadding = 4;
    static constexpr int mixPadding = 8;
    static constexpr int closeWidth = 20;
    static constexpr int plusWidth = 40;
    static constexpr int plusIconSize = 18;
    static constexpr const char* homeIcon = "assets/icons/home.svg";
    static constexpr const char* mixIcon = "assets/icons/mix.svg";
    static constexpr const char* closeIcon = "assets/icons/close.svg";
    static constexpr const char* plusIcon = "assets/icons/plus.svg";

    struct Actions
    {
        /** "+": a new page (the new-mix flow). */
        std::function<void()> newPage;
        /** After a click on a mix tab: the page takes the keyboard focus. */
        std::function<void()> focusPage;
    };

    TabBar (library::MixTabs& tabs, Actions actions, QWidget* parent = nullptr);
    ~TabBar() override;

    /** Reads the model again. */
    void rebuild();

    /** The tab of position `k` (0: the library tab), or null. */
    QWidget* tab (int k) const;
    int tabCount() const noexcept { return static_cast<int> (shown.size()); }
    bool isHighlighted (int k) const;
    /** The close button of mix tab `k`, or null (the library tab has none). */
    kit::AppButton* closeButton (int k) const;
    /** The name of the current mix tab, or null when the library is current. */
    kit::InlineEditableLabel* nameEditor() const noexcept { return editor; }
    kit::AppButton& plusButton() const noexcept { return *plus; }

private:
    class Tab;
    void rename (int k, const QString& text);
    void clicked (int k);

    library::MixTabs& tabs;
    Actions actions;
    QHBoxLayout* row = nullptr;
    std::vector<Tab*> shown;
    std::vector<QWidget*> dividers;
    kit::InlineEditableLabel* editor = nullptr;
    kit::AppButton* plus = nullptr;
    kit::Listening tabsChanged;
};
} // namespace app
