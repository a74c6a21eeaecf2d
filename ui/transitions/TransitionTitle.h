#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/CanvasElement.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace transitions
{
/** A transition's preset name: its preset name hint, or "Custom transition" when it has none
    (the hint is copied and released). GUI thread. */
QString transitionPresetName (bridge::Handle<MixClipTransitionHandle> transition);

/** The block's title: the preset name, with "*" after it while the transition is changed since
    its preset was applied. */
QString transitionBlockTitle (bridge::Handle<MixClipTransitionHandle> transition);

/** The title as the block's content over `rect`: RobotoFlex 14, CAD4D7, cut with an ellipsis. */
std::vector<kit::CanvasElement> transitionTitleView (bridge::Handle<MixClipTransitionHandle> transition, QRectF rect);
/** The transition's compact mark, for a block too far zoomed out for its title: a small cross
    fade (two crossing strokes, 12 × 8 px, #CAD4D7 at 0.6) centred in `rect`, keyed "mark". */
std::vector<kit::CanvasElement> transitionCompactMark (bridge::Handle<MixClipTransitionHandle> transition, QRectF rect);
} // namespace transitions
