#pragma once

#include "ui/bridge/PlayheadTickNotifier.h"
#include "ui/kit/Notifier.h"

#include <QRect>
#include <QWidget>

#include <optional>

namespace bridge
{
class SongPlayerService;
}

namespace editor
{
/** The song player's card: the song's elapsed and total time with the play/pause button between
    them, the progress bar, and below it a click area that seeks to the fraction of its width
    clicked. The compact form, laid out by its width, shows the button, a seek bar and, from
    100 px on, the elapsed time; below 68 px, or with no song loaded, it shows nothing.

    The played fraction is the playhead over the song's duration; a song of no duration shows
    none and takes no seek. The card follows the player's notices and, while it plays, its
    per-frame playhead ticks. The player outlives the card. GUI thread. */
class SongPreviewCard : public QWidget
{
public:
    enum class Form
    {
        card,
        compact
    };

    static constexpr int cardHeight = 102;
    static constexpr int padding = 8;
    static constexpr int buttonSize = 24;
    static constexpr int barHeight = 4;
    static constexpr int compactHeight = 32;
    static constexpr int compactMinimumWidth = 68;
    static constexpr int compactTimeWidth = 100;

    static QColor buttonColour() { return { 0xCA, 0xD4, 0xD7 }; }
    static QColor playedColour() { return { 0xF4, 0xF7, 0xF7 }; }
    static QColor trackColour() { return { 0x3C, 0x45, 0x49 }; }

    SongPreviewCard (bridge::SongPlayerService& player, Form form, QWidget* parent = nullptr);

    Form form() const noexcept { return shape; }

    /** The played part of the song, 0…1; none for a song without a duration or no song. */
    std::optional<double> playedFraction() const;

    /** Where the pieces lie at the current width; empty rectangles for pieces not shown. */
    QRect buttonRect() const;
    QRect barRect() const;
    QRect seekAreaRect() const;
    QRect elapsedRect() const;
    QRect totalRect() const;
    /** Whether the compact form shows anything (the card always does). */
    bool showsContent() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;

private:
    double durationSeconds() const;
    bool hasSong() const;
    void seekAt (double x, const QRect& area);

    bridge::SongPlayerService& player;
    Form shape;
    kit::Listening playStatus;
    kit::Listening loadedSong;
    bridge::PlayheadTickNotifier::Subscription ticks;
};
} // namespace editor
