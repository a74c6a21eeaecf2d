/*
 * Makes the canvas elements that paint the backgrounds behind the intervals, lane and tempo rows.
 * The layer builders pass a row's rectangle, and for lanes the lane index, to rowBackgroundBand,
 * which picks the colours and stores a paint function in the element. Engine state is read while
 * building and not while painting, so a change of solo, mute or deck pairing shows once the layer
 * is built again.
 */
#include "ui/editor/RowBackgroundBand.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"

#include <QLinearGradient>
#include <QPainter>

namespace editor
{
namespace
{
    QColor withOpacity (QColor colour, double opacity)
    {
        colour.setAlphaF (static_cast<float> (opacity));
        return colour;
    }
} // namespace

std::optional<QColor> laneColour (bridge::Handle<MixHandle> mix, std::int64_t lane)
{
    // Solo is tested first, so a lane that is both soloed and muted gets the solo colour.
    if (MIXWELL_ENGINE (mix_laneSoloState) (mix, lane))
        return QColor (38, 44, 15, 70);
    if (MIXWELL_ENGINE (mix_laneMuteState) (mix, lane))
        return QColor (72, 9, 26, 50);
    return std::nullopt;
}

kit::CanvasElement rowBackgroundBand (const CanvasState& canvas, std::string key, CanvasRect row,
                                      std::optional<std::int64_t> lane, bool deckPair)
{
    // Rows without a lane skip the engine and use the default fill.
    const auto own = lane ? laneColour (canvas.editor.mix(), *lane) : std::nullopt;
    kit::CanvasElement band;
    band.key = std::move (key);
    band.rect = toQRect (row);
    // The band is only a background and should not take the pointer from what lies on the row.
    band.hit = kit::HitKind::passThrough;
    if (deckPair)
    {
        // A solo or mute colour replaces only the two edges of the gradient; the middle stays the
        // same dark tone.
        const QColor edge = own.value_or (withOpacity (QColor (23, 26, 28), 0.75));
        const QColor middle = withOpacity (QColor (0x0C, 0x0D, 0x0E), 0.33);
        // Colours are captured by value because the function runs after this one has returned. The
        // rectangle comes from the element at paint time, so the gradient spans the row's height
        // from top to bottom.
        band.paint = [edge, middle] (QPainter& painter, const kit::CanvasElement& element) {
            QLinearGradient gradient (element.rect.topLeft(), element.rect.bottomLeft());
            gradient.setColorAt (0.0, edge);
            gradient.setColorAt (0.5, middle);
            gradient.setColorAt (1.0, edge);
            painter.fillRect (element.rect, gradient);
        };
    }
    else
    {
        const QColor fill = own.value_or (withOpacity (QColor (19, 21, 23), 0.75));
        band.paint = [fill] (QPainter& painter, const kit::CanvasElement& element) { painter.fillRect (element.rect, fill); };
    }
    return band;
}

std::vector<kit::CanvasElement> buildIntervalsBandLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    return { rowBackgroundBand (canvas, "intervalsBand", frame.shifted (frame.layout.intervalsRow), std::nullopt, false) };
}

std::vector<kit::CanvasElement> buildLaneBandsLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    const auto mix = canvas.editor.mix();
    std::vector<kit::CanvasElement> bands;
    bands.reserve (frame.layout.laneRows.size());
    for (std::size_t index = 0; index < frame.layout.laneRows.size(); ++index)
    {
        const auto lane = static_cast<std::int64_t> (index);
        const bool deckPairOn = MIXWELL_ENGINE (mix_deckPairEnabled) (mix);
        // Only lanes 0 and 1 can form the deck pair. The index in the key, as in laneBand.0, keeps
        // the lanes' keys distinct.
        bands.push_back (rowBackgroundBand (canvas, "laneBand." + std::to_string (lane), frame.shifted (frame.layout.laneRows[index]),
                                            lane, deckPairOn && lane < 2));
    }
    return bands;
}

std::vector<kit::CanvasElement> buildTempoBandLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    return { rowBackgroundBand (canvas, "tempoBand", frame.shifted (frame.layout.tempoRow), std::nullopt, false) };
}
} // namespace editor
