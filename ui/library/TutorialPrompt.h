#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace bridge
{
class TutorialVideoQueue;
}

namespace editor
{
class VideoFacility;
}

namespace kit
{
class AppButton;
class DialogFrame;
} // namespace kit

namespace library
{
/** The dialog of one tutorial video, a column of: the title with a close button at its right
    end, the description, the video taking the rest of the height, and a row of "More tutorials"
    (opens the tutorials page), "Skip all" and "OK".

    The close button and "OK" close the dialog and run the close callback (which marks the shown
    tutorial seen, so that the queue offers the next one). "Skip all" marks every pending tutorial
    seen, empties the queue, tells its listeners and closes the dialog without the callback.
    A click outside the dialog closes it as the close button does. GUI thread; the queue
    outlives the dialog. */
class TutorialPrompt : public QWidget
{
public:
    static constexpr int minimumWidth = 400;
    static constexpr int maximumWidth = 600;
    static constexpr int minimumHeight = 400;
    static constexpr int maximumHeight = 480;
    static constexpr int padding = 12;
    static constexpr int okWidth = 118;
    static inline const QColor titleColour { 0xCA, 0xD4, 0xD7 };
    static inline const QColor descriptionColour { 0xAF, 0xB9, 0xBD };
    static inline const QColor buttonColour { 0x85, 0x94, 0x9C };
    static inline const QColor checkColour { 0xCB, 0xEB, 0x2A };

    struct Inputs
    {
        QString title;
        QString description;
        /** The player of the video; none leaves the video area empty. */
        std::unique_ptr<editor::VideoFacility> video;
        bridge::TutorialVideoQueue& queue;
        std::function<void()> onClose;
        /** Opens the tutorials page; the system browser at the app's page when not given. */
        std::function<void()> openTutorialsPage = {};
    };

    /** The prompt in its dialog frame, ready for a dialog host. */
    static kit::DialogFrame* makeDialog (Inputs inputs);

    kit::AppButton& closeButton() const noexcept { return *closer; }
    kit::AppButton& moreButton() const noexcept { return *more; }
    kit::AppButton& skipButton() const noexcept { return *skip; }
    kit::AppButton& okButton() const noexcept { return *ok; }

    void skipAll();
    void confirm();

private:
    TutorialPrompt (Inputs inputs, std::shared_ptr<bool> skipped);

    bridge::TutorialVideoQueue& queue;
    std::unique_ptr<editor::VideoFacility> video;
    std::function<void()> openTutorialsPage;
    std::shared_ptr<bool> skipped;
    QPointer<kit::DialogFrame> frame;
    kit::AppButton* closer = nullptr;
    kit::AppButton* more = nullptr;
    kit::AppButton* skip = nullptr;
    kit::AppButton* ok = nullptr;
};
} // namespace library
