#pragma once

#include "ui/kit/AppButton.h"

#include <functional>

namespace kit
{
/** The transport buttons: play/pause (the pause icon while playing), stop, and the round
    play/stop button (the stop icon while playing). One without an action is disabled: dimmed,
    the forbidden pointer, inert. GUI thread. */
class TransportButton : public AppButton
{
public:
    enum class Kind
    {
        playPause,
        stop,
        playStop
    };

    static constexpr const char* playIcon = "assets/icons/play.svg";
    static constexpr const char* pauseIcon = "assets/icons/pause.svg";
    static constexpr const char* stopIcon = "assets/icons/stop.svg";

    TransportButton (Kind kind, bool playing, std::function<void()> action, QWidget* parent = nullptr);

    /** Follows the player: the icon changes, the action stays. */
    void setPlaying (bool playing);
    void setAction (std::function<void()> action);

    Kind kind() const noexcept { return buttonKind; }
    bool isPlaying() const noexcept { return playing; }
    /** The icon the button shows now. */
    QString shownIcon() const;

private:
    Options optionsNow() const;

    Kind buttonKind;
    bool playing;
    std::function<void()> action;
};

/** The "EDIT" button: the edit icon and "EDIT", bordered, 68 × 24. GUI thread. */
class EditButton : public AppButton
{
public:
    static constexpr const char* icon = "assets/icons/edit.svg";

    explicit EditButton (std::function<void()> onClick, QWidget* parent = nullptr);
};

/** A button for one on/off state: highlighted while on; a click calls the callback with the
    negated state (the owner sets the new state). GUI thread. */
class ToggleButton : public AppButton
{
public:
    struct Toggle
    {
        QString icon;
        QString label;
        bool on = false;
        std::function<void (bool newState)> onToggle;
        std::optional<QSize> size;
    };

    explicit ToggleButton (Toggle toggle, QWidget* parent = nullptr);

    void setOn (bool on);
    bool isOn() const noexcept { return toggle.on; }

private:
    Options optionsNow() const;

    Toggle toggle;
};
} // namespace kit
