#pragma once

#include "ui/kit/Notifier.h"

#include <QWidget>

namespace editor
{
class VideoFacility;

/** A tutorial's video: an empty placeholder until the video is ready, then the video with a
    progress bar along its bottom edge: the played part white and the buffered part light grey
    over a translucent track. A click
    pauses a playing video and plays it otherwise. The view keeps the video's aspect ratio
    (its height follows its width). The facility outlives the view. GUI thread. */
class TutorialVideoView : public QWidget
{
public:
    static constexpr int progressHeight = 4;

    explicit TutorialVideoView (VideoFacility& video, QWidget* parent = nullptr);

    /** Width over height of the video, or 1 while it is not ready or either side is 0, or for
        a ratio that is not positive. */
    static double aspectRatio (bool initialised, QSize videoSize);
    double aspectRatio() const;

    /** Where the progress bar lies; empty before the video is ready. */
    QRect progressRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth (int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    VideoFacility& video;
    kit::Listening changed;
};
} // namespace editor
