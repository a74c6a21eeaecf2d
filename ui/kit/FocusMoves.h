#pragma once

#include "toolkit/FrameClock.h"
#include "ui/kit/Notifier.h"

#include <functional>

class QWidget;

namespace kit
{
// Keyboard focus moves that views make at start or on a model's notice. GUI thread.

/** Gives `widget` the keyboard focus at each notice of `model` for which `shouldFocus` holds
    (a song list, when its selection holds a song). Ends with the returned listening. */
[[nodiscard]] Listening focusOnNotice (Notifier& model, QWidget& widget, std::function<bool()> shouldFocus);

/** After the next frame (once the view is shown and laid out) gives the focus to `target`;
    with no target, to the next widget after `own` in the focus chain that takes the focus,
    falling back to `own` when there is none. Nothing if `own` ended by then. */
void focusAfterFirstFrame (QWidget& own, QWidget* target, toolkit::FrameClock& clock = toolkit::FrameClock::shared());
} // namespace kit
