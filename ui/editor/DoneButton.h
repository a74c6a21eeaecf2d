#pragma once

#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/MenuButton.h"

#include "ui/kit/HoverWidget.h"

#include <functional>
#include <memory>

namespace editor
{
/** The split button that ends beat-grid editing: on a light face (#E3E8EA, #CAD4D7 while
    hovered) its main part (a check icon and "DONE") saves to the clip; past a dark divider its
    menu part opens "Save to Clip (default)", "Save to Music" and "Reset". GUI thread; the menu
    host outlives the button. */
class DoneButton : public kit::HoverWidget
{
public:
    struct Handlers
    {
        std::function<void()> saveToClip;
        std::function<void()> saveToMusic;
        std::function<void()> reset;
    };

    static constexpr int height = 24;
    static constexpr int menuPartWidth = 28;
    static constexpr const char* menuToolTip = "Save beat grid and BPM";

    DoneButton (Handlers handlers, kit::MenuHost& menus, QWidget* parent = nullptr);
    ~DoneButton() override;

    QRect mainPart() const;
    QRect menuPart() const;
    bool isHovered() const noexcept { return hovered(); }
    std::vector<kit::MenuEntry> menuEntries() const;
    const kit::MenuButton& menu() const noexcept { return *menuButton; }

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    Handlers handlers;
    std::shared_ptr<int> owner = std::make_shared<int> (0);
    QWidget* menuAnchor = nullptr;
    std::unique_ptr<kit::MenuButton> menuButton;
};
} // namespace editor
