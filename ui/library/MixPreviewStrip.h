#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace kit
{
class TransportButton;
}

namespace toolkit
{
class FrameClock;
class FrameTicker;
}

namespace library
{
/** What the mix player holds, in one row: the playhead ("mm:ss", monospaced), play/pause and the
    project's duration, over a bar of the playhead's share of it (drawn only for a duration
    above 0). The button and a click on the bar, which seeks to the click's share of the bar,
    act only while the loaded mix has clips. It reads the player at every frame while shown.
    GUI thread; the clock outlives the strip. */
class MixPreviewStrip : public QWidget
{
public:
    static constexpr int rowHeight = 32;
    static constexpr int barHeight = 4;

    explicit MixPreviewStrip (toolkit::FrameClock& clock, QWidget* parent = nullptr);
    ~MixPreviewStrip() override;

    /** Reads the player again. */
    void refresh();

    const QString& positionText() const noexcept { return position; }
    const QString& durationText() const noexcept { return duration; }
    kit::TransportButton& playButton() const noexcept { return *play; }
    /** Where the bar lies. */
    QRect barRect() const;
    double shownProgress() const noexcept { return progress; }

    QSize sizeHint() const override { return { 320, rowHeight + barHeight + 4 }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void resizeEvent (QResizeEvent*) override;
    void showEvent (QShowEvent*) override;
    void hideEvent (QHideEvent*) override;

private:
    bool loadedMixHasClips() const;

    kit::TransportButton* play = nullptr;
    std::unique_ptr<toolkit::FrameTicker> ticker;
    QString position;
    QString duration;
    double progress = 0.0;
    double seconds = 0.0;
};
} // namespace library
