#pragma once

#include <QString>
#include <QWidget>

namespace editor
{
/** What follows the pointer while rows of the mix song list are dragged, 32 px high: the song's
    own tile (its artwork box and title) for one song, a count ("3 songs") for more. GUI thread. */
class SongRowsDragFeedback : public QWidget
{
public:
    static constexpr int feedbackHeight = 32;

    /** `title` is the first dragged song's; `count` the number of songs dragged. */
    SongRowsDragFeedback (QString title, int count, QWidget* parent = nullptr);

    /** The title for one song, "<count> songs" for more. */
    const QString& text() const noexcept { return shown; }
    bool showsCount() const noexcept { return count >= 2; }

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;

private:
    QString shown;
    int count;
};
} // namespace editor
