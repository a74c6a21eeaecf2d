/*
 * Cuts the two sides out of a preset's state XML and turns a side into a transition on the mix.
 * `PresetSides::of` has the engine's text parsed once for each side. The resulting text can go to
 * `placeTransition`, whose first overload makes an owned transition from it and forwards to the
 * second. That one finishes all settings while it still owns the transition, and only then hands
 * it over to the mix.
 */
#include "ui/editing/PresetSides.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/OwnedEngineHandle.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace editing
{
namespace
{
    /** The XML text of the first child element of the first element named `side`, at any
        depth; empty when there is none. */
    QString sideXml (const QString& presetXml, const QString& side)
    {
        QXmlStreamReader reader (presetXml);
        while (! reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == side)
                break;
        if (reader.atEnd() || reader.hasError())
            return {};
        // The part's own element is only a wrapper and is not copied; a part without a child
        // element gives an empty text.
        if (! reader.readNextStartElement())
            return {};

        QString text;
        QXmlStreamWriter writer (&text);
        int depth = 0;
        do
        {
            switch (reader.tokenType())
            {
                case QXmlStreamReader::StartElement:
                    writer.writeStartElement (reader.qualifiedName().toString());
                    writer.writeAttributes (reader.attributes());
                    ++depth;
                    break;
                case QXmlStreamReader::EndElement:
                    writer.writeEndElement();
                    --depth;
                    break;
                case QXmlStreamReader::Characters:
                    writer.writeCharacters (reader.text().toString());
                    break;
                default:
                    break;
            }
            // Back at depth 0 the child element is closed. Stopping before the next read keeps its
            // siblings out: with A and B inside the part, only A is copied.
            if (depth == 0)
                break;
            reader.readNext();
        } while (! reader.atEnd() && ! reader.hasError());
        // An XML error within the copied element discards what was written so far, so the result
        // is either a whole element or nothing.
        return reader.hasError() ? QString() : text;
    }

} // namespace

PresetSides PresetSides::of (bridge::Handle<ClipTransitionPresetHandle> preset)
{
    PresetSides sides;
    if (! preset)
        return sides;
    const bridge::EngineText xml (MIXWELL_ENGINE (mixClipTransitionPreset_stateXml) (preset));
    sides.preset = preset;
    sides.intro = sideXml (xml.text(), "Intro");
    sides.outro = sideXml (xml.text(), "Outro");
    sides.hasLength = MIXWELL_ENGINE (mixClipTransitionPreset_hasLength) (preset);
    return sides;
}

bridge::Handle<MixClipTransitionHandle> placeTransition (bridge::Handle<MixHandle> mix, const PresetSides& sides, const QString& xml,
                                                         double position, std::int64_t lane, double length)
{
    return placeTransition (mix, sides, bridge::clipTransitionFromStateXml (xml, mix), position, lane, length);
}

bridge::Handle<MixClipTransitionHandle> placeTransition (bridge::Handle<MixHandle> mix, const PresetSides& sides,
                                                         bridge::OwnedEngineHandle<MixClipTransitionHandle>&& transition, double position,
                                                         std::int64_t lane, double length)
{
    if (! transition)
        return {};
    const auto made = transition.handle();
    if (! sides.hasLength)
        MIXWELL_ENGINE (mixClipTransition_scale) (made, length);
    MIXWELL_ENGINE (mixClipTransition_moveRangeOnMix) (made, position);
    MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (made, lane);
    MIXWELL_ENGINE (mixClipTransition_setPresetHint) (made, sides.preset);
    // Comes after the setters, so that any dirty mark they leave is cleared as well.
    MIXWELL_ENGINE (mixClipTransition_unmarkDirty) (made);
    return bridge::addEffectBlockToMix (mix, std::move (transition));
}
} // namespace editing
