#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/ViewScope.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace bridge
{
class MixPlayerModel;
}

namespace editor
{
/** The toolbar's master gain row: the mix's gain as text ("-3.5 dB", 72 px, right-aligned),
    8 px, a fader over the master level meter (178 px), 4 px, and the peak readout (72 px).

    The fader is linear in dB from −60 (left) to +12 (right): its gain bar is
    (gain + 60) ÷ 72 × (w − 3) wide, and a press or a horizontal drag at x sets
    clamp (x, 0, w) × 72 ÷ w − 60 dB; a double click sets 0 dB. The engine records each change
    through the mix's undo manager, so a press opens an unnamed transaction first: the drag that
    follows (and the double click that a press begins) is one undo step of its own rather than
    a part of the previous command's.

    The readout shows the player's peak hold ("-6.2dB", or "-Inf" at −60 dB or below), red while
    the output clipped; a click clears the clipping and the peak hold. The meter and the readout
    follow the player's level snapshots. Mouse input only. GUI thread; the player (may be null:
    no meter) outlives the field. */
class MixGainField : public QWidget
{
public:
    static constexpr double minimumDb = -60.0;
    static constexpr double maximumDb = 12.0;
    static constexpr int textWidth = 72;
    static constexpr int faderWidth = 178;
    static constexpr int readoutWidth = 72;
    static constexpr int rowHeight = 24;
    static const QColor clippedColour;   // E73550

    MixGainField (bridge::Handle<MixHandle> mix, bridge::MixPlayerModel* player, QWidget* parent = nullptr);

    /** Reads the gain again (a change from elsewhere, an undo). */
    void refresh();

    QString gainText() const;
    QString peakText() const;
    bool showsClipping() const noexcept { return clipping; }
    QWidget& fader() const noexcept { return *gainFader; }
    QWidget& readout() const noexcept { return *peakReadout; }

    /** The gain a pointer at `x` on a fader `width` wide sets. */
    static double gainAt (double x, double width) noexcept;
    /** The gain bar's width for `gainDb` on a fader `width` wide. */
    static double barWidth (double gainDb, double width) noexcept;

    /** Told after every change of the gain the field made (the toolbar's undo colours). */
    std::function<void()> onGainChanged;

private:
    friend class GainFader;
    friend class PeakReadout;

    void pressedAt (double x, double width);
    void draggedTo (double x, double width);
    void resetToZero();
    void setGain (double gainDb);
    void levelChanged();
    void clearClipping();

    bridge::Handle<MixHandle> mix;
    bridge::MixPlayerModel* player;
    QWidget* gainLabel;
    QWidget* gainFader;
    QWidget* peakReadout;
    double gain = 0.0;
    double levelDb = minimumDb;
    double peakDb = minimumDb;
    bool clipping = false;
    kit::ViewScope scope;
};
} // namespace editor
