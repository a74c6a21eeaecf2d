#pragma once

#include "ui/kit/Notifier.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace bridge
{
class LibrarySelection;
}

namespace kit
{
class AppButton;
class SearchField;
}

namespace app
{
/** The library page's header bar, 48 high: the logo (32 × 32) at the left, whose click and
    secondary click go to the shell (the secondary one opens the diagnostics menu there); the
    page switcher; the page's main action (plus icon), "Import audio" on the music library or a
    playlist and "New Mix" on the mixes, opened at the click position; and, on the music
    library or a playlist, the page's extra toggle and the search field "Search music", on the
    mixes "Search mixes" (224 wide). The switcher and the toggle are parts the page fills. It
    follows the navigation model. GUI thread; the model outlives the bar. */
class TopBar : public QWidget
{
public:
    static constexpr int barHeight = 48;
    static constexpr const char* logoIcon = "assets/icons/logo.svg";
    static constexpr const char* plusIcon = "assets/icons/plus.svg";

    struct Slots
    {
        std::function<void (QPoint globalPosition)> logoClicked;
        std::function<void (QPoint globalPosition)> logoSecondaryClicked;
        /** The import menu on the songs' pages. */
        std::function<void (QPoint globalPosition)> importAudio;
        /** A new mix on the mixes page. */
        std::function<void (QPoint globalPosition)> newMix;
        std::function<void (const QString& query)> searchChanged;
        QWidget* pageSwitcher = nullptr;
        QWidget* libraryToggle = nullptr;
    };

    TopBar (bridge::LibrarySelection& navigation, Slots parts, QWidget* parent = nullptr);
    ~TopBar() override;

    QString mainActionLabel() const;
    QString searchHint() const;
    kit::AppButton& mainAction() const noexcept { return *action; }
    kit::SearchField& searchField() const noexcept { return *search; }
    QWidget& logo() const noexcept;

private:
    class Logo;
    void follow();

    bridge::LibrarySelection& navigation;
    Slots parts;
    Logo* logoView;
    kit::AppButton* action;
    kit::SearchField* search;
    kit::Listening following;
};
} // namespace app
