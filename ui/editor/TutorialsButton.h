#pragma once

#include "toolkit/FrameClock.h"
#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/kit/HoverWidget.h"
#include "ui/kit/Notifier.h"

#include <QEasingCurve>
#include <QPointer>

#include <functional>
#include <memory>

namespace kit
{
class DialogFrame;
class DialogHost;
} // namespace kit

namespace editor
{
class VideoFacility;

/** The help tip chip: while the tutorial queue holds a tip, a 28 px pill with the help icon, the
    first tip's title and a close mark over a horizontal gradient (lighter while hovered); with
    an empty queue it shows nothing and takes no room.

    With `animate` the chip fades in over 500 ms (only with `fade` as well) and then runs a
    750 ms glow towards its hovered colours that goes back and forth for as long as it shows.

    A click first stops the mix player when it holds a project whose mix is loaded, then opens
    the tip in a dialog with its video. Closing the dialog marks that tip, the one shown, as
    seen, which takes it off the queue; with the queue already empty it only logs "List is
    already empty!".

    The queue and the dialog host outlive the chip. GUI thread. */
class TutorialsButton : public kit::HoverWidget
{
public:
    static constexpr int chipHeight = 28;
    static constexpr int paddingX = 16;
    static constexpr int iconSize = 16;
    static constexpr int closeSize = 16;
    static constexpr double fadeMs = 500.0;
    static constexpr double glowMs = 750.0;
    static constexpr const char* helpIcon = "assets/icons/help.svg";

    using VideoMaker = std::function<std::unique_ptr<VideoFacility> (const bridge::TutorialVideo&)>;
    using PromptMaker = std::function<kit::DialogFrame* (const bridge::TutorialVideo&, std::unique_ptr<VideoFacility>, std::function<void()> onClose)>;

    struct Services
    {
        bridge::TutorialVideoQueue& queue;
        kit::DialogHost& dialogs;
        /** Makes the player of a tip's video for its dialog. */
        VideoMaker makeVideo;
        /** Makes the dialog of a tip from its video and the closing action that marks it seen;
            a plain dialog with the video when not given. */
        PromptMaker makePrompt = {};
    };

    struct Options
    {
        bool animate = false;
        bool fade = false;
    };

    TutorialsButton (Services services, Options options, QWidget* parent = nullptr,
                     toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~TutorialsButton() override;

    /** The two gradient ends, normal and hovered. */
    static QColor gradientStart (bool hovered) { return hovered ? QColor (0x40, 0x6D, 0x7F) : QColor (0x2B, 0x53, 0x5F); }
    static QColor gradientEnd (bool hovered) { return hovered ? QColor (0x69, 0xA3, 0xB4) : QColor (0x46, 0x89, 0x9D); }

    /** The fade-in's opacity now (1 without fading) and the glow's phase, 0…1 (0 when static). */
    double fadeOpacity() const;
    double glowPhase() const;

    /** Whether the chip shows a tip. */
    bool showsTip() const { return ! services.queue.pending().empty(); }
    /** The dialog this chip opened and that is still open, or null. */
    kit::DialogFrame* openDialog() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void showEvent (QShowEvent* event) override;
    void hideEvent (QHideEvent* event) override;

private:
    void follow();
    void openTip();
    double elapsedMs() const;

    Services services;
    Options options;
    QEasingCurve fadeCurve;
    QEasingCurve glowCurve;
    double startMs = 0.0;
    toolkit::FrameTicker ticker;
    QPointer<kit::DialogFrame> dialog;
    std::shared_ptr<const int> alive = std::make_shared<const int> (0);
    kit::Listening queueChanged;
};
} // namespace editor
