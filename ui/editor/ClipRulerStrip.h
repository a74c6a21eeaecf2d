#pragma once

#include "ui/editor/ClipWaveformArea.h"

#include <QColor>
#include <QWidget>

namespace editor
{
/** One of the clip editor's two rulers as a widget: the seconds of the song along the top of
    the waveform area, or the beats of the clip's grid in the zoom strip at its bottom. It is
    told where it stands at each change of the view (`place`) and draws the ticks of that view
    over its background. It takes no pointer input: the area's gestures run through it.
    GUI thread. */
class ClipRulerStrip : public QWidget
{
public:
    enum class Kind
    {
        seconds,
        beats
    };

    ClipRulerStrip (Kind kind, QColor background, QWidget* parent = nullptr);

    void place (const ClipRulerGeometry& geometry);

protected:
    void paintEvent (QPaintEvent*) override;

private:
    Kind kind;
    QColor background;
    ClipRulerGeometry geometry;
};
} // namespace editor
