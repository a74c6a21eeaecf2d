#pragma once

#include "ui/bridge/SongRecord.h"

#include <QImage>
#include <QWidget>

#include <vector>

namespace library
{
/** What the pointer carries while songs are dragged out of a song table: for one song a box
    with its 32 × 32 artwork and display title, for several a note mark and "N items". A
    window of its own that lets every pointer event through and follows the pointer. GUI
    thread. */
class SongDragImage : public QWidget
{
public:
    static constexpr const char* notesIcon = "assets/icons/double_note.png";

    /** `displayTitle` names a single song (its title, or its file's); `artwork` may be null. */
    SongDragImage (std::size_t songCount, QString displayTitle, QImage artwork);

    /** The label beside the mark: the title of one song, else "N items". */
    const QString& label() const noexcept { return text; }
    /** Places the image just below and right of the pointer. */
    void follow (QPoint globalPointer);

    /** The box as the pointer carries it. */
    QImage render() const;

protected:
    void paintEvent (QPaintEvent*) override;

private:
    void paintBox (QPainter& painter) const;

    std::size_t count;
    QString text;
    QImage cover;
};
} // namespace library
