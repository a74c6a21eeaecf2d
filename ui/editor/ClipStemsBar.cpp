/*
 * Builds the row of stem controls for a clip and rebuilds it whole from the engine's state after
 * an action. refresh() discards the old content widget and makes a new one, with either a single
 * icon or the three controls. The controls get their callbacks from actions(), and most of these
 * go through run(), which checks the clip, performs the change and queues the next refresh(). A
 * null clip, as after detach(), turns both run() and refresh() into no-ops apart from clearing.
 */
#include "ui/editor/ClipStemsBar.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/StemActions.h"
#include "ui/editor/CopyStemButton.h"
#include "ui/editor/StemModeButton.h"
#include "ui/editor/StemsBadge.h"
#include "ui/kit/FolderPicker.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace editor
{
namespace
{
    class StemTypeIcon : public QWidget
    {
    public:
        StemTypeIcon (int stemIndex, QWidget* parent) : QWidget (parent), stem (stemIndex) { setFixedSize (28, 24); }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setRenderHint (QPainter::Antialiasing);
            QPainterPath box;
            box.addRoundedRect (QRectF (rect()), 4.0, 4.0);
            // The box is the stem's own colour at a tenth of its strength, with the icon in full
            // colour on top.
            QColor fill = CopyStemButton::stemColour (stem);
            fill.setAlphaF (0.1f);
            painter.fillPath (box, fill);
            kit::Icons::paint (painter, QRectF (4, 2, 20, 20), CopyStemButton::stemIcon (stem), CopyStemButton::stemColour (stem));
        }

    private:
        int stem;
    };
} // namespace

ClipStemsBar::ClipStemsBar (bridge::Handle<MixHandle> mixToEdit, bridge::Handle<MixClipHandle> clipToShow, editing::MixClipboard* clipboardToUse,
                            kit::FolderPicker* folderPicker, kit::MenuHost& menuHost, QWidget* parent, toolkit::FrameClock& frameClock)
    : QWidget (parent), mix (mixToEdit), clip (clipToShow), clipboard (clipboardToUse), folders (folderPicker), menus (menuHost), clock (frameClock)
{
    setFixedHeight (24);
    auto* layout = new QHBoxLayout (this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->setSpacing (0);
    messageTimer.setSingleShot (true);
    messageTimer.setInterval (messageMs);
    // Deleting the label also nulls the QPointer, so message() returns null again and the next
    // showMessage() makes a new label.
    connect (&messageTimer, &QTimer::timeout, this, [this] { delete messageLabel.data(); });
    // Comes last because refresh() adds its content to the layout made above.
    refresh();
}

ClipStemsBar::~ClipStemsBar()
{
    // The label's parent is the window and not this bar, so it would outlive the bar if it were
    // not deleted here. If the window has already deleted it, the QPointer is null and this does
    // nothing.
    delete messageLabel.data();
}

QLabel* ClipStemsBar::message() const
{
    return messageLabel.data();
}

void ClipStemsBar::detach()
{
    // The clip is dropped first, so a refresh() already queued by run() finds no clip and builds
    // nothing.
    clip = {};
    clearContent();
}

void ClipStemsBar::clearContent()
{
    // Deleting the content widget deletes the controls in it as its children. The pointers to them
    // are nulled together with it, because the public getters hand them out.
    delete content;
    content = nullptr;
    mode = nullptr;
    selector = nullptr;
    menu = nullptr;
    icon = nullptr;
}

// The handlers capture this bar, so they must not be called after it is gone. Each one looks at
// the clip when it is called, not when it is made, so it follows a later detach().
StemActionHandlers ClipStemsBar::actions()
{
    StemActionHandlers handlers;
    handlers.splitStems = [this] { run ([this] {
        // A second press before the bar shows the split must not start another.
        if (! MIXWELL_ENGINE (songInfo_isAnalysingStems) (MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip).song))
            editing::splitStems (mix, clip);
    }); };
    handlers.abortSplitting = [this] { run ([this] { editing::abortSplitting (clip); }); };
    handlers.disableStemPlayback = [this] { run ([this] { editing::disableStemPlayback (clip); }); };
    handlers.reanalyseStems = [this] { run ([this] { editing::reanalyseStems (clip); }); };
    handlers.deleteStemFiles = [this] { run ([this] { editing::deleteStemFiles (clip); }); };
    handlers.relocateStemsFolder = [this] { run ([this] { relocate(); }); };
    handlers.toggleStemMode = [this] { run ([this] { editing::toggleStemMode (mix, clip); }); };
    // Copying does not go through run(): it writes to the clipboard and needs no rebuild of the
    // row, so it checks the clip itself, and the clipboard, which may be null.
    handlers.copyStem = [this] (int stem) {
        if (clip && clipboard != nullptr)
            editing::copyStemOfClip (mix, *clipboard, clip, stem);
    };
    return handlers;
}

// The refresh waits for the next turn of the event loop because the action usually comes from a
// control inside `content`. Refreshing at once would delete that control while its handler is
// still running.
void ClipStemsBar::run (const std::function<void()>& action)
{
    if (! clip)
        return;
    action();
    // The bar may have been rebuilt away by the action's notices; it reads the clip again.
    std::weak_ptr<int> alive = guard;
    QTimer::singleShot (0, this, [this, alive] {
        if (! alive.expired())
            refresh();
    });
}

void ClipStemsBar::relocate()
{
    // Without a picker the folder is empty, and that empty value is passed on like any other
    // result. The clip is tested after the picker returns, so a detach() in the meantime stops the
    // change.
    const auto folder = folders != nullptr ? folders->chooseFolder (window(), QStringLiteral ("Relocate stems folder")) : std::nullopt;
    if (! clip)
        return;
    if (const auto failure = editing::relocateStemsFolder (clip, folder))
        showMessage (*failure);
}

void ClipStemsBar::showMessage (const QString& text)
{
    // A message that is still showing is reused with the new text, and starting the timer again
    // gives it the full time.
    if (messageLabel == nullptr)
    {
        messageLabel = new QLabel (window(), Qt::ToolTip);
        messageLabel->setWordWrap (true);
        messageLabel->setMaximumWidth (420);
        messageLabel->setFont (kit::Fonts::roboto (12.0));
        messageLabel->setContentsMargins (8, 6, 8, 6);
    }
    messageLabel->setText (text);
    messageLabel->adjustSize();
    // A tooltip is a top-level window, so it is placed in screen coordinates, 4 pixels under the
    // bar's lower left corner.
    messageLabel->move (mapToGlobal (QPoint (0, height() + 4)));
    messageLabel->show();
    messageTimer.start();
}

void ClipStemsBar::refresh()
{
    // Clearing comes before the clip test, so a bar without a clip ends up empty and does not keep
    // old controls.
    clearContent();
    if (! clip)
        return;

    content = new QWidget (this);
    auto* rowLayout = new QHBoxLayout (content);
    rowLayout->setContentsMargins (0, 0, 0, 0);
    rowLayout->setSpacing (0);
    layout()->addWidget (content);

    const auto song = MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip).song;
    // A song that is itself a stem gets just the icon. The mode, selector and menu pointers stay
    // null from clearContent(), and the transparent row makes paintEvent() draw nothing.
    if (MIXWELL_ENGINE (songInfo_isStem) (song))
    {
        row = Qt::transparent;
        icon = new StemTypeIcon (MIXWELL_ENGINE (songInfo_stemType) (song), content);
        rowLayout->addWidget (icon);
        update();
        return;
    }

    StemsBadge::State state;
    state.available = MIXWELL_ENGINE (mixClip_areStemsAvailable) (clip);
    state.missing = MIXWELL_ENGINE (mixClip_hasMissingStems) (clip);
    state.splitting = MIXWELL_ENGINE (songInfo_isAnalysingStems) (song);
    state.progress = MIXWELL_ENGINE (songInfo_stemsAnalysisProgress) (song);
    // Stem types run from 0 to 3; a type counts as present when the engine returns a song for it.
    for (std::uint8_t type = 0; type < 4; ++type)
        state.present[type] = MIXWELL_ENGINE (songInfo_stem) (song, type).song != nullptr;
    const bool modeOn = MIXWELL_ENGINE (mixClip_stemModeEnabled) (clip);
    row = modeOn || state.available ? QColor (0x0C, 0x0D, 0x0E) : QColor (0x17, 0x1A, 0x1C);

    // One set of handlers is shared by the three controls, so the selector and the menu start the
    // same actions.
    const auto handlers = actions();
    mode = new StemModeButton (modeOn, state.available, handlers.toggleStemMode, content, clock);
    rowLayout->addWidget (mode);
    rowLayout->addWidget (stemsDivider (content));
    selector = new StemsBadge (state, handlers, menus, content, clock);
    rowLayout->addWidget (selector);
    rowLayout->addWidget (stemsDivider (content));
    menu = stemsMenu ({ state.available, state.missing, state.splitting }, handlers, menus, content);
    rowLayout->addWidget (menu);
    update();
}

void ClipStemsBar::paintEvent (QPaintEvent*)
{
    if (row.alpha() == 0)
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect (QRectF (rect()), 4.0, 4.0);
    painter.fillPath (box, row);
}
} // namespace editor
