/*
 * Wraps a media player whose frames go to a video sink, where each is converted to an image and
 * kept as the current one. Frames and changes of state, buffering or position all end in the same
 * notice to listeners, who then read the values back through the getters. If the file is missing,
 * no player is made, and the controls do nothing while the getters report zero or empty values.
 */
#include "ui/editor/MultimediaVideoFacility.h"

#include "ui/kit/AssetLocation.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace editor
{
QString MultimediaVideoFacility::assetPath (const QString& videoFile)
{
    return QStringLiteral ("assets/tutorials/") + videoFile;
}

MultimediaVideoFacility::MultimediaVideoFacility (const QString& videoFile)
{
    const auto file = kit::AssetLocation::file (assetPath (videoFile));
    if (videoFile.isEmpty() || ! QFileInfo (file).isFile())
        return;
    player = std::make_unique<QMediaPlayer>();
    sink = std::make_unique<QVideoSink>();
    player->setVideoSink (sink.get());
    QObject::connect (sink.get(), &QVideoSink::videoFrameChanged, sink.get(), [this] (const QVideoFrame& next) {
        frame = next.toImage();
        changed.notify();
    });
    QObject::connect (player.get(), &QMediaPlayer::playbackStateChanged, player.get(), [this] { changed.notify(); });
    QObject::connect (player.get(), &QMediaPlayer::bufferProgressChanged, player.get(), [this] { changed.notify(); });
    QObject::connect (player.get(), &QMediaPlayer::positionChanged, player.get(), [this] { changed.notify(); });
    // Set after the connections, so that no signal caused by loading is missed.
    player->setSource (QUrl::fromLocalFile (file));
}

MultimediaVideoFacility::~MultimediaVideoFacility()
{
    // Stopped in the destructor's body, while the sink and the image that the handlers use still
    // exist.
    if (player)
        player->stop();
}

void MultimediaVideoFacility::play()
{
    if (player)
        player->play();
}

void MultimediaVideoFacility::pause()
{
    if (player)
        player->pause();
}

bool MultimediaVideoFacility::isPlaying() const
{
    return player && player->playbackState() == QMediaPlayer::PlayingState;
}

double MultimediaVideoFacility::positionSeconds() const
{
    // The player counts in milliseconds: 2500 becomes 2.5.
    return player ? player->position() / 1000.0 : 0.0;
}

double MultimediaVideoFacility::durationSeconds() const
{
    return player ? player->duration() / 1000.0 : 0.0;
}

// Gives one range from the start. With a duration of 80 seconds and a progress of 0.25 it is 0 to
// 20.
std::vector<std::pair<double, double>> MultimediaVideoFacility::bufferedRanges() const
{
    if (! player)
        return {};
    // A local file is read as it plays: what is buffered reaches as far as the progress says.
    return { { 0.0, durationSeconds() * static_cast<double> (player->bufferProgress()) } };
}
} // namespace editor
