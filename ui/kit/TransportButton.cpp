/*
 * Button variants that turn their own state into a set of options and hand it to AppButton, which
 * they build on. The transport and toggle buttons rebuild the whole set on each change, so icon,
 * style, size and click action stay in step; the edit button is set up once.
 */
#include "ui/kit/TransportButton.h"

#include "ui/kit/ControlColours.h"

namespace kit
{
TransportButton::TransportButton (Kind kind, bool isPlaying, std::function<void()> onAction, QWidget* parent)
    : AppButton (Options {}, parent), buttonKind (kind), playing (isPlaying), action (std::move (onAction))
{
    // The base starts with empty options because optionsNow reads members that are initialised
    // only after the base is built.
    setOptions (optionsNow());
}

void TransportButton::setPlaying (bool isPlaying)
{
    if (isPlaying == playing)
        return;
    playing = isPlaying;
    setOptions (optionsNow());
}

void TransportButton::setAction (std::function<void()> onAction)
{
    action = std::move (onAction);
    setOptions (optionsNow());
}

QString TransportButton::shownIcon() const
{
    switch (buttonKind)
    {
        case Kind::playPause: return playing ? pauseIcon : playIcon;
        case Kind::stop: return stopIcon;
        case Kind::playStop: return playing ? stopIcon : playIcon;
    }
    // A kind that the switch does not name shows the play icon.
    return playIcon;
}

AppButton::Options TransportButton::optionsNow() const
{
    Options options;
    options.icon = shownIcon();
    options.round = buttonKind == Kind::playStop;
    options.style = options.round ? Style::raised : Style::flat;
    options.size = options.round ? QSize (32, 32) : QSize (28, 28);
    options.iconSize = options.round ? 16 : 20;
    // The lambda holds its own copy of the action, which is why setAction has to rebuild the
    // options. With no action, onClick stays empty.
    if (action)
        options.onClick = [action = action] (QPoint) { action(); };
    return options;
}

EditButton::EditButton (std::function<void()> onClick, QWidget* parent) : AppButton (Options {}, parent)
{
    Options options;
    options.icon = icon;
    options.label = QStringLiteral ("EDIT");
    options.style = Style::bordered;
    options.size = QSize (68, 24);
    options.iconSize = 14;
    if (onClick)
        options.onClick = [onClick = std::move (onClick)] (QPoint) { onClick(); };
    setOptions (std::move (options));
}

ToggleButton::ToggleButton (Toggle state, QWidget* parent) : AppButton (Options {}, parent), toggle (std::move (state))
{
    setOptions (optionsNow());
}

void ToggleButton::setOn (bool on)
{
    if (on == toggle.on)
        return;
    toggle.on = on;
    setOptions (optionsNow());
}

AppButton::Options ToggleButton::optionsNow() const
{
    Options options;
    options.icon = toggle.icon;
    options.label = toggle.label;
    options.size = toggle.size;
    options.style = toggle.on ? Style::raised : Style::flat;
    // Starts from the style's own colours; the on state replaces the background, icon and label
    // colours and leaves the rest.
    Colours colours = styleColours (options.style);
    if (toggle.on)
    {
        colours.background = controlColours::lightGrey;
        colours.icon = colours.label = controlColours::dialogSurface;
    }
    options.colours = colours;
    // Captures the button rather than its state, so the value is negated as it stands at the
    // click.
    if (toggle.onToggle)
        options.onClick = [this] (QPoint) {
            // The owner sets the new state; the callback may replace this button's options.
            const bool negated = ! toggle.on;
            // The callback runs from a local copy with a value read beforehand, so nothing in the
            // lambda or the button is needed once it is under way.
            auto callback = toggle.onToggle;
            callback (negated);
        };
    return options;
}
} // namespace kit
