#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editor/StemsMenu.h"
#include "toolkit/FrameClock.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

#include <QLabel>

namespace editing
{
class MixClipboard;
}

namespace kit
{
class FolderPicker;
class MenuHost;
} // namespace kit

namespace editor
{
class StemModeButton;
class StemsBadge;

/** How a clip plays its song's stems, in the clip panel's header: for a song that is itself a
    stem, the stem's icon; otherwise the stem-mode switch, the stem selector and the stems menu
    on a dark row (#0C0D0E while stem mode is on or stems exist, else #171A1C). Its actions
    change the engine and then read the clip again; a failed relocation shows its message for
    4 s. GUI thread; everything it is given outlives it. */
class ClipStemsBar : public QWidget
{
public:
    static constexpr int messageMs = 4000;

    ClipStemsBar (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip, editing::MixClipboard* clipboard,
                  kit::FolderPicker* folders, kit::MenuHost& menus, QWidget* parent = nullptr,
                  toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~ClipStemsBar() override;

    /** Reads the clip and its song again and shows what they hold now. */
    void refresh();
    /** Lets go of the clip: nothing is read or changed any more. */
    void detach();

    StemActionHandlers actions();
    StemModeButton* modeButton() const noexcept { return mode; }
    StemsBadge* badge() const noexcept { return selector; }
    StemsMenuButton* menuButton() const noexcept { return menu; }
    /** The stem icon of a song that is a stem, else null. */
    QWidget* stemIcon() const noexcept { return icon; }
    QColor rowColour() const noexcept { return row; }
    /** The failed relocation's message while it shows, else null. */
    QLabel* message() const;

protected:
    void paintEvent (QPaintEvent* event) override;

private:
    void clearContent();
    void run (const std::function<void()>& action);
    void relocate();
    void showMessage (const QString& text);

    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipHandle> clip;
    editing::MixClipboard* clipboard;
    kit::FolderPicker* folders;
    kit::MenuHost& menus;
    toolkit::FrameClock& clock;
    QWidget* content = nullptr;
    StemModeButton* mode = nullptr;
    StemsBadge* selector = nullptr;
    StemsMenuButton* menu = nullptr;
    QWidget* icon = nullptr;
    QColor row = Qt::transparent;
    QPointer<QLabel> messageLabel;
    QTimer messageTimer;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
};
} // namespace editor
