#pragma once

#include "ui/kit/Notifier.h"

#include <QImage>
#include <QSize>

#include <utility>
#include <vector>

namespace editor
{
/** A player of one video, as the tutorial video view needs it: play and pause, whether the
    video is ready (its first frame decoded), its size, whether it plays, its position and the
    ranges it has buffered, in seconds, and the frame to show. It tells `changed` whenever any
    of these changes. GUI thread. */
class VideoFacility
{
public:
    virtual ~VideoFacility() = default;

    virtual void play() = 0;
    virtual void pause() = 0;

    virtual bool isInitialised() const = 0;
    /** The video's size in pixels; empty before it is known. */
    virtual QSize videoSize() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool hasCaptions() const = 0;
    virtual double positionSeconds() const = 0;
    virtual double durationSeconds() const = 0;
    /** The buffered stretches, (start, end) in seconds. */
    virtual std::vector<std::pair<double, double>> bufferedRanges() const = 0;
    /** The frame shown now; null before the first one. */
    virtual QImage currentFrame() const = 0;

    kit::Notifier changed;
};
} // namespace editor
