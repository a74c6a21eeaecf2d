#pragma once

#include "ui/kit/Notifier.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

namespace bridge
{
class SongListSelection;
}

namespace library
{
/** The bar shown while songs are selected: "N selected" with a chevron, which opens the song
    menu for them, and a button that clears the selection. It takes the keyboard focus when it
    appears; then the arrow keys move the selection to the previous or next song, with Shift
    extending it from the anchor. It also answers the screen's requests to select every song,
    to take the selected songs out of the shown playlist and to let go of the selection.
    GUI thread; the selection outlives the bar. */
class SelectionBar : public QWidget
{
public:
    static constexpr int barHeight = 32;
    static inline const QColor background { 0x99, 0xBE, 0xC7, 77 };        // 30 %
    static inline const QColor menuHovered { 0x99, 0xBE, 0xC7, 89 };       // 35 %
    static inline const QColor divider { 0x28, 0x2D, 0x30 };

    SelectionBar (bridge::SongListSelection& selection, std::function<void (QPoint globalPosition)> openSongMenu,
                  QWidget* parent = nullptr);

    const QString& text() const noexcept { return label; }
    QRectF menuPart() const;
    QRectF closeButton() const;
    QSize sizeHint() const override;

    // The screen's requests; each returns whether it was enabled (and so ran).
    bool selectAll();
    bool removeFromPlaylist();
    /** Lets go of the selection and of a drag in progress. */
    bool escapeSelection();

protected:
    void paintEvent (QPaintEvent*) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void leaveEvent (QEvent*) override;
    void keyPressEvent (QKeyEvent* event) override;

private:
    void refresh();

    bridge::SongListSelection& selection;
    std::function<void (QPoint)> openSongMenu;
    QString label;
    QPointF pointer { -1, -1 };
    kit::Listening listening;
};
} // namespace library
