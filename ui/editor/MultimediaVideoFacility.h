#pragma once

#include "ui/editor/VideoFacility.h"

#include <QString>

#include <memory>

class QMediaPlayer;
class QVideoSink;

namespace editor
{
/** The program's video player, over Qt Multimedia: it plays "assets/tutorials/" followed by the
    video's file name when that file exists, and otherwise stays not initialised (the views then
    show their placeholder). Frames arrive through a video sink and are kept as images. GUI
    thread. */
class MultimediaVideoFacility : public VideoFacility
{
public:
    explicit MultimediaVideoFacility (const QString& videoFile);
    ~MultimediaVideoFacility() override;

    /** The asset path of a tutorial's video file. */
    static QString assetPath (const QString& videoFile);

    void play() override;
    void pause() override;
    bool isInitialised() const override { return ! frame.isNull(); }
    QSize videoSize() const override { return frame.size(); }
    bool isPlaying() const override;
    bool hasCaptions() const override { return false; }
    double positionSeconds() const override;
    double durationSeconds() const override;
    std::vector<std::pair<double, double>> bufferedRanges() const override;
    QImage currentFrame() const override { return frame; }

private:
    std::unique_ptr<QMediaPlayer> player;
    std::unique_ptr<QVideoSink> sink;
    QImage frame;
};
} // namespace editor
