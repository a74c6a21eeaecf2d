#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/MenuButton.h"
#include "ui/kit/MenuEntry.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace editor
{
/** The toolbar's master output settings of the mix: loudness normalisation to one of four
    targets (auto-gain) and the master limiter. The anchor is the auto-gain icon in a 24 × 40
    box, light while auto-gain is on and dim while off; a click opens the menu at the anchor, a
    second closes it.

    The menu: the header "Auto-gain loudness target", the four targets (a check mark on the mix's
    target while auto-gain is on), "Disable auto-gain" (checked while off), a divider, the header
    "Master Limiter" and the "Enable" switch. A target turns auto-gain on and sets the target; a
    target or "Disable auto-gain" closes the menu and redraws the anchor; the switch leaves it
    open, showing the new value. The engine records these changes through the mix's undo
    manager, so each choice opens an unnamed transaction first: it is its own undo step, not a
    part of the previous command's. Everything is read from the mix each time the menu opens or
    refreshes. GUI thread; the host outlives the view. */
class MasterOutputMenu : public QWidget
{
public:
    struct Target
    {
        const char* label;
        float lufs;
    };
    static constexpr std::array<Target, 4> targets { { { "Very Loud (-8 LUFS)", -8.0f },
                                                       { "Loud (-10 LUFS)", -10.0f },
                                                       { "Moderate (-14 LUFS)", -14.0f },
                                                       { "Soft (-18 LUFS)", -18.0f } } };
    static constexpr const char* icon = "assets/icons/auto_gain.svg";
    static constexpr const char* disableLabel = "Disable auto-gain";
    static constexpr const char* limiterLabel = "Enable";
    static const QColor enabledTint;    // E3E8EA
    static const QColor disabledTint;   // 667579

    MasterOutputMenu (bridge::Handle<MixHandle> mix, kit::MenuHost& host, QWidget* parent = nullptr);

    /** The menu's rows as the mix stands now. */
    std::vector<kit::MenuEntry> entries();
    /** Reads auto-gain again for the anchor's tint. */
    void refresh();
    QColor anchorTint() const;
    bool isOpen() const { return button.isOpen(); }

    /** Told after each change the menu made (the toolbar's undo colours). */
    std::function<void()> onChanged;

    QSize sizeHint() const override { return { 24, 40 }; }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    void changed();

    bridge::Handle<MixHandle> mix;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    kit::MenuButton button;
    bool autoGain = false;
};
} // namespace editor
