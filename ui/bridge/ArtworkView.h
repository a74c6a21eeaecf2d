#pragma once

#include "ui/bridge/Handle.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace bridge
{
class ArtworkLoader;

/** A song's cover picture: asked of the artwork loader when the view is made, drawn scaled to
    the view once its bytes arrive; until then, and for a song without a readable picture, the
    placeholder colour. An answer arriving after the view ended is dropped.

    GUI thread only. */
class ArtworkView : public QWidget
{
public:
    ArtworkView (Handle<SongHandle> song, ArtworkLoader& loader, QWidget* parent = nullptr);
    ~ArtworkView() override;

    /** Whether the answer came (with or without a picture). */
    bool isAnswered() const noexcept { return answered; }
    /** The picture; null while none is known. */
    const QImage& picture() const noexcept { return image; }

protected:
    void paintEvent (QPaintEvent* event) override;

private:
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    QImage image;
    bool answered = false;
};
} // namespace bridge
