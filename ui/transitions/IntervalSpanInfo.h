#pragma once

#include "ui/bridge/Handle.h"

#include <QString>
#include <QWidget>

namespace transitions
{
/** An interval's length in two rows 24 px high, 8 px apart: "Beats", its length in whole beats,
    and "Duration", its length in seconds rounded to whole ones ("  30s", "2m  5s"). Each a caption
    74 px wide (Roboto 14, #E3E8EA) and the value on #171A1C with 4 px corners (#AFB9BD, 8 px in).
    GUI thread; `forget` before the interval leaves the mix. */
class IntervalSpanInfo : public QWidget
{
public:
    static constexpr int rowHeight = 24;
    static constexpr int rowGap = 8;
    static constexpr int captionWidth = 74;
    static constexpr int valuePadding = 8;

    IntervalSpanInfo (bridge::Handle<MixHandle> mix, bridge::Handle<StructureIntervalHandle> interval, QWidget* parent = nullptr);

    void refresh();
    void forget();

    const QString& beatsText() const noexcept { return beats; }
    const QString& durationText() const noexcept { return duration; }

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;

private:
    bridge::Handle<MixHandle> mix;
    bridge::Handle<StructureIntervalHandle> interval;
    QString beats;
    QString duration;
};
} // namespace transitions
