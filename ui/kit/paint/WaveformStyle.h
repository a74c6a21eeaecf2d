#pragma once

#include <QColor>
#include <QGradientStops>

#include <array>
#include <optional>

namespace kit
{
/** The four stems of a song, in the engine's order of stem numbers 0 to 3. */
enum class WaveformStem
{
    bass,
    drums,
    vocals,
    other
};

/** The vertical gradients a waveform is filled with, from the top of its rectangle (0) to the
    baseline (1). */
struct WaveformGradients
{
    QGradientStops mono;
    std::array<QGradientStops, 4> stems;        // by WaveformStem
    std::array<QColor, 4> stemMain;             // a stem's colour where one colour is drawn

    /** The application's waveform colours. */
    static const WaveformGradients& standard();
};

/** How a waveform is coloured: a solid colour wins; else a selected stem's gradient; else the
    mono gradient. An inactive waveform is dimmed. A plain value. */
struct WaveformStyle
{
    std::optional<QColor> solidColour;
    /** The clip view fills its body in the highlight colour under the waveform. */
    bool highlight = false;
    bool active = true;
    std::optional<WaveformStem> selectedStem;
    WaveformGradients gradients = WaveformGradients::standard();
};
} // namespace kit
