#pragma once

#include <QWidget>

#include <array>
#include <functional>

namespace kit
{
class TemplateCard;
}

namespace library
{
struct MixTab;

/** The page of a tab still choosing how its mix begins: an "Empty" card (180 × 99), the heading
    "Smart Mix" and a row of structure cards, "Custom" and the three not yet offered ("Cycling",
    "Tabata", "Dance Cardio", half seen, doing nothing).

    "Empty" makes a project "New Mix" and loads its mix; only once both are there does the tab
    become an editing one holding them (a tab in editing mode always has its mix). "Custom" makes
    a project "New Smart Mix", its mix not loaded, and puts the tab in smart generation. Either
    then calls `tabChanged`; when the engine makes no project (or no mix), the page stays as it is
    and "Mixwell: the new mix could not be created" is printed. GUI thread; the tab outlives the
    page. */
class NewMixDialog : public QWidget
{
public:
    static constexpr const char* emptyTitle = "Empty";
    static constexpr const char* smartHeading = "Smart Mix";
    static constexpr const char* customTitle = "Custom";
    static constexpr const char* emptyName = "New Mix";
    static constexpr const char* smartName = "New Smart Mix";
    static constexpr QSize emptyBox { 180, 99 };

    NewMixDialog (MixTab& tab, std::function<void()> tabChanged, QWidget* parent = nullptr);

    kit::TemplateCard& emptyCard() const noexcept { return *empty; }
    kit::TemplateCard& customCard() const noexcept { return *custom; }
    /** The cards of "Cycling", "Tabata" and "Dance Cardio", in that order. */
    kit::TemplateCard& comingCard (int index) const { return *coming.at (static_cast<std::size_t> (index)); }

    /** What a tap on "Empty" and on "Custom" does. */
    void startEmpty();
    void startCustom();

private:
    MixTab& tab;
    std::function<void()> tabChanged;
    kit::TemplateCard* empty = nullptr;
    kit::TemplateCard* custom = nullptr;
    std::array<kit::TemplateCard*, 3> coming {};
};
} // namespace library
