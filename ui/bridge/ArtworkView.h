#pragma once

#include "ui/bridge/Handle.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace bridge
{
class ArtworkLoader;

/** A song's cover picture: asked of the artwork loader when the view is made. While the answer
    is pending nothing is drawn. A picture fills the box, at 0.25 opacity when dimmed. Without
    one (no artwork, or bytes that are no picture) the box takes the given background, or the
    placeholder's at full opacity (0.25 when dimmed), with the double note centred at half the
    box's width and height in 131517. The overlay, when given, is drawn on top; the box's
    corners are clipped. An answer arriving after the view ended is dropped.

    GUI thread only. */
class ArtworkView : public QWidget
{
public:
    static constexpr const char* placeholderIcon = "assets/icons/double_note.png";
    static QColor placeholderBackground() { return { 0x3C, 0x45, 0x49 }; }
    static QColor placeholderIconColour() { return { 0x13, 0x15, 0x17 }; }

    struct Options
    {
        /** Drawn behind a missing picture in place of the placeholder's background. */
        std::optional<QColor> background;
        bool dimmed = false;
        std::function<void (QPainter&, const QRectF& box)> overlay;
        double cornerRadius = 4.0;
    };

    ArtworkView (Handle<SongHandle> song, ArtworkLoader& loader, QWidget* parent = nullptr);
    ArtworkView (Handle<SongHandle> song, ArtworkLoader& loader, Options options, QWidget* parent = nullptr);
    ~ArtworkView() override;

    /** Whether the answer came (with or without a picture). */
    bool isAnswered() const noexcept { return answered; }
    /** The picture; null while none is known. */
    const QImage& picture() const noexcept { return image; }

    void setDimmed (bool dimmed);

protected:
    void paintEvent (QPaintEvent* event) override;

private:
    Options options;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    QImage image;
    bool answered = false;
};
} // namespace bridge
