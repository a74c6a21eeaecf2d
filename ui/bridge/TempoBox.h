#pragma once

#include "ui/bridge/SongRecord.h"

#include <QWidget>

class QPainter;

namespace bridge
{
/** A song's tempo in a box 76 × 20: its tempo and " BPM" ("128 BPM", "124.5 BPM"), "Loading..."
    while the song is being analysed, or "N/A" when it has no tempo. The engine is read when the
    box is made and at `refresh`. GUI thread. */
class TempoBox : public QWidget
{
public:
    static constexpr int boxWidth = 76;
    static constexpr int boxHeight = 20;

    explicit TempoBox (SongRecord song, QWidget* parent = nullptr);

    void refresh();
    const QString& text() const noexcept { return shown; }

    /** The text for a reading of the engine: analysing, and the tempo (0 or less, or not a
        number, is none). */
    static QString textFor (bool analysing, double bpm);
    /** Draws a box of `text` into `box` (views that paint many rows draw it themselves). */
    static void paint (QPainter& painter, const QRectF& box, const QString& text);

protected:
    void paintEvent (QPaintEvent*) override;

private:
    SongRecord song;
    QString shown;
};
} // namespace bridge
