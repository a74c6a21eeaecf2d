#pragma once

#include "ui/bridge/SongRecord.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace kit
{
class DragController;
}

namespace editor
{
/** The card that follows the pointer while analysed library songs are dragged towards a mix:
    over a black layer at half strength, a raised card 60 px high on 363E43 reading, beside the
    add-to-mix icon (24 × 24 on 282D30), "Add <N> song to mix" or "Add <N> songs to mix".
    GUI thread. */
class AddSongsDragFeedback : public QWidget
{
public:
    static constexpr int cardHeight = 60;
    static constexpr const char* iconAsset = "assets/icons/add_to_mix.svg";

    explicit AddSongsDragFeedback (int songCount, QWidget* parent = nullptr);

    /** "Add 1 song to mix", "Add 2 songs to mix". */
    static QString textFor (int songCount);
    const QString& text() const noexcept { return shown; }
    /** The card's rectangle in the view. */
    QRect cardRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;

private:
    QString shown;
};

/** Shown by the library view in place of a drag while some of the chosen songs are still being
    analysed: over a black layer at half strength, "Analysing songs to be added in mix (<analysed>/
    <total>)", wrapping, and 24 px below it a white progress ring 16 × 16. GUI thread. */
class AnalysingSongsNotice : public QWidget
{
public:
    AnalysingSongsNotice (int analysed, int total, QWidget* parent = nullptr);

    static QString textFor (int analysed, int total);
    QString text() const;

protected:
    void paintEvent (QPaintEvent*) override;
};

/** What a drag of library songs started: a drag, or nothing yet because only `analysed` of
    `total` songs are analysed (the view shows `AnalysingSongsNotice` then). */
struct SongDragStart
{
    bool dragging = false;
    int analysed = 0;
    int total = 0;
};

/** Starts the drag of `songs` (kind "songs", in the order given) with `AddSongsDragFeedback`
    following the pointer when every one of them is analysed; otherwise, or with no songs,
    starts nothing. GUI thread. */
SongDragStart beginSongDrag (kit::DragController& drags, std::vector<bridge::SongRecord> songs);
} // namespace editor
