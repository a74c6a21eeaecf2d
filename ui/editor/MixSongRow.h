#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"

#include <QString>
#include <QWidget>

namespace bridge
{
class ArtworkLoader;
class KeyBadge;
} // namespace bridge

namespace editor
{
class TempoReadout;

/** The tempo the mix plays a clip group at, at both of its ends, each rounded to a whole BPM:
    `low` where the group starts to play alone (the end of the transition leading into it, else
    the start of its span) and `high` where it stops (the start of the transition leading out,
    else the end of its span), read from the mix timeline. Not sorted: a falling ramp has
    low > high. */
struct RowTempoRange
{
    double low = 0.0;
    double high = 0.0;
};

/** The range of `group` in `mix`. A transition of the group leads into it when it holds the
    group's start, out of it when it holds its end. GUI thread. */
RowTempoRange rowTempoRange (bridge::Handle<MixHandle> mix, const editing::Song& group);

/** One song of the mix song list, 40 px high: the artwork (24 × 24, framed; a highlight box over
    it while selected), the title (the file name up to its first dot without one), the key badge
    of the group's key clip (the first clip with a pitch offset, else the first) with its pitch,
    and the tempo readout of the group's tempo against the first clip's analysed one.

    Reads the engine when made and at `refresh`. Mouse presses pass on to the list that holds it.
    GUI thread. */
class MixSongRow : public QWidget
{
public:
    static constexpr int rowHeight = 40;

    /** `artwork` null: the artwork box shows its placeholder only. */
    MixSongRow (bridge::Handle<MixHandle> mix, editing::Song entry, bool selected, bridge::ArtworkLoader* artwork = nullptr,
                QWidget* parent = nullptr);

    void setSelected (bool selected);
    bool isSelected() const noexcept { return selectedNow; }
    const editing::Song& entry() const noexcept { return group; }
    const QString& title() const noexcept { return titleText; }
    TempoReadout& tempoReadout() const noexcept { return *readout; }
    /** The box over the artwork, shown while the row is selected. */
    const QWidget& artworkHighlight() const noexcept { return *highlight; }
    bridge::KeyBadge& keyBadge() const noexcept { return *badge; }
    /** Where the title is drawn. */
    QRect titleRect() const;

    /** Reads the song, key and tempo again. */
    void refresh();

    QSize sizeHint() const override { return { 320, rowHeight }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void resizeEvent (QResizeEvent*) override;

private:
    void layOut();

    bridge::Handle<MixHandle> mix;
    editing::Song group;
    bool selectedNow = false;
    QString titleText;
    QWidget* artworkView = nullptr;
    QWidget* highlight = nullptr;
    bridge::KeyBadge* badge = nullptr;
    TempoReadout* readout = nullptr;
};
} // namespace editor
