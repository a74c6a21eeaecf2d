#pragma once

#include <QColor>

namespace kit
{
/** The colours the shared controls and dialogs draw with. The two greys recur across the
    screens: mid grey for quiet texts (a menu's section label), light grey for hover tints. */
namespace controlColours
{
    inline const QColor midGrey { 0x85, 0x94, 0x9C };
    inline const QColor lightGrey { 0xE3, 0xE8, 0xEA };
    inline const QColor white { 255, 255, 255 };

    /** A dialog's surface and its 1 px border. */
    inline const QColor dialogSurface { 0x1D, 0x21, 0x24 };
    inline const QColor dialogBorder { 0x35, 0x3C, 0x40 };
    /** What covers the screen below an open dialog. */
    inline const QColor dialogScrim { 0, 0, 0, 110 };

    /** A field's (drop-down, search) surface. */
    inline const QColor fieldSurface { 0x26, 0x2B, 0x2E };
    inline const QColor fieldText { 0xE3, 0xE8, 0xEA };

    /** Progress bar: the track behind, the filled part. */
    inline const QColor progressTrack { 0x35, 0x3C, 0x40 };
    inline const QColor progressFill { 0x25, 0xC2, 0xF0 };

    /** Switch track, off and on; its knob. */
    inline const QColor switchOff { 0x4A, 0x53, 0x58 };
    inline const QColor switchOn { 0x25, 0xC2, 0xF0 };
    inline const QColor switchKnob { 255, 255, 255 };

    /** A pulsing marker's two ends. */
    inline const QColor lime { 0xD8, 0xFF, 0x3D };

    /** The button styles' surfaces: raised fill, bordered outline. */
    inline const QColor raisedSurface { 0x35, 0x3C, 0x40 };
    inline const QColor borderedOutline { 0x4A, 0x53, 0x58 };
    inline const QColor buttonText { 0xE3, 0xE8, 0xEA };

    /** Stepper arrows' background, plain and highlighted. */
    inline const QColor stepperSurface { 0x26, 0x2B, 0x2E };
    inline const QColor stepperHighlighted { 0x3A, 0x42, 0x46 };

    /** `colour` moved `amount` (0…1) of the way towards `target`, alpha included. */
    inline QColor blend (const QColor& colour, const QColor& target, double amount)
    {
        const auto mix = [amount] (double from, double to) { return from + (to - from) * amount; };
        QColor blended;
        blended.setRgbF (static_cast<float> (mix (colour.redF(), target.redF())), static_cast<float> (mix (colour.greenF(), target.greenF())),
                         static_cast<float> (mix (colour.blueF(), target.blueF())), static_cast<float> (mix (colour.alphaF(), target.alphaF())));
        return blended;
    }
} // namespace controlColours
} // namespace kit
