#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/ItemSelectionState.h"
#include "ui/kit/marks/EdgeHandlePair.h"
#include "ui/kit/paint/ClipViewPainter.h"
#include "ui/kit/paint/WaveformStyle.h"

#include <QColor>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace editor
{
struct CanvasState;

/** A status badge of a clip's title row. */
enum class ClipBadge
{
    warning,
    free,
    deactivated,
    stemProgress
};

/** The badges a clip shows, in order: a warning when it is not playable, else one when stem mode
    is on and stems are missing (never two warnings); "FREE" when it plays at its song's own
    speed; the deactivated mark; a progress ring while stem mode is on and its song's stems are
    being analysed. Any thread. */
std::vector<ClipBadge> clipBadges (bool playable, bool stemMode, bool missingStems, bool playsAtOriginalSpeed, bool deactivated,
                                   bool analysingStems);

/** Whether `count` badges fit: only when the width after the title offset is greater than 52 px
    per badge. Any thread. */
bool clipBadgesFit (double width, double titleOffset, std::size_t count);

/** The title's colour: #F4F7F7 or #CAD4D7 (explicitly selected or not) for a playable clip,
    #FFFAEB or #FDE18A for one that is not. Any thread. */
QColor clipTitleColour (bool playable, bool explicitlySelected);

/** The five vertical gradients of a clip's waveform: the whole song, then bass, drums, vocals and
    other, each with stops 0, 0, 0.2 and 1 from #E73550 at the top edge. */
const kit::WaveformGradients& clipViewGradients();

/** The content of one clip on the canvas, bottom to top, clipped to the clip's box: its body
    (#282D30, at 20 % while the clip is silenced, with the waveform, phrases and grid, and the
    frame of its selection state, or a 1 px white frame at 50 % while its group is selected and it
    is not), the gesture area that takes the content's presses, the title row (the badges when
    they fit, then the song's label cut to the width that is left), and the edge handles along
    the header's bottom, in the accent colour while explicitly selected and #455054 otherwise,
    shown and taking the pointer only while they are offered. Engine reads happen when the view
    is built; the waveform's peaks are read when it paints. GUI thread. */
struct ClipContentView
{
    /** The content's pointer gestures: a press, each move of a press it holds, its release, and
        a secondary click (which holds nothing). */
    struct Gestures
    {
        std::function<void (const kit::CanvasPointerEvent&)> press;
        std::function<void (const kit::CanvasPointerEvent&)> drag;
        std::function<void (const kit::CanvasPointerEvent&)> release;
        std::function<void (const kit::CanvasPointerEvent&)> secondaryClick;
    };

    bridge::Handle<MixClipHandle> clip;
    kit::ItemSelectionState state = kit::ItemSelectionState::none;
    /** The clip's group is selected (the clip is drawn highlighted unless it is selected itself). */
    bool groupSelected = false;
    /** The fine grid step of the canvas's zoom, in beats. */
    double gridStep = 1.0;
    double pixelsPerBeat = 1.0;
    /** Where the visible part of the clip starts, in pixels from its left: the title stays in view. */
    double titleOffset = 0.0;
    /** What of the canvas shows (content coordinates): the waveform reads only its peaks. */
    QRectF visibleArea;
    bool handlesOffered = false;
    kit::EdgeHandlePair::Edge startEdge;
    kit::EdgeHandlePair::Edge endEdge;
    Gestures gestures;

    static constexpr double bodyRadius = 4.0;
    static constexpr double handlesHeight = 24.0;

    /** What the title row shows of the clip now. */
    struct TitleRow
    {
        std::vector<ClipBadge> badges;
        bool badgesShown = false;
        QString title;
        QColor titleColour;
    };
    TitleRow titleRow (double width) const;

    /** The body's paint inputs for a clip box of `width`. */
    kit::ClipViewPaint bodyPaint (CanvasState& canvas, double width) const;

    /** The content's elements in `box` (content coordinates), keyed "<key>.body", "<key>.content",
        "<key>.title" and "<key>.edges". */
    std::vector<kit::CanvasElement> elements (CanvasState& canvas, const std::string& key, QRectF box) const;
};
} // namespace editor
