/*
 * Shows the current preview by rebuilding two panes from the state of the song and mix players.
 * Player notices don't rebuild directly; they request a frame under one key, and rebuild then
 * clears both panes, chooses what to show and fills them again. The choice is kept in showing,
 * which also decides the bar's height and whether its line is painted. Widgets in the panes live
 * only until the next rebuild, so callers should not hold on to them.
 */
#include "ui/editor/PreviewPlayerBar.h"

#include "ui/bridge/ArtworkView.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/bridge/SongLabel.h"
#include "ui/bridge/SongPlayerService.h"
#include "ui/editor/SongPreviewCard.h"
#include "ui/kit/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace editor
{
namespace
{
    const QColor lineColour { 0x3C, 0x45, 0x49 };
    const QColor labelColour { 0xE3, 0xE8, 0xEA };
    constexpr int artworkSize = 108;

    QLabel* paneLabel (const QString& text, QWidget* parent)
    {
        auto* label = new QLabel (text, parent);
        label->setFont (kit::Fonts::flex (16, 400));
        auto palette = label->palette();
        palette.setColor (QPalette::WindowText, labelColour);
        label->setPalette (palette);
        return label;
    }
} // namespace

PreviewPlayerBar::PreviewPlayerBar (Services given, QWidget* parent) : QWidget (parent), services (given)
{
    auto* layout = new QHBoxLayout (this);
    // The extra pixel at the top is the room for the line drawn by paintEvent.
    layout->setContentsMargins (16, 1 + 16, 16, 16);
    layout->setSpacing (16);
    left = new QWidget (this);
    right = new QWidget (this);
    layout->addWidget (left, 1);
    layout->addWidget (right, 1);
    // A layout constructed with a widget installs itself there, so the panes' layouts are reached
    // through layout() from here on.
    new QHBoxLayout (left);
    new QHBoxLayout (right);
    left->layout()->setContentsMargins (0, 0, 0, 0);
    right->layout()->setContentsMargins (0, 0, 0, 0);

    listenings[0] = services.songPlayer.playStatusNotifier.listen ([this] { requestRebuild(); });
    listenings[1] = services.songPlayer.loadedSongNotifier.listen ([this] { requestRebuild(); });
    listenings[2] = services.mixModel.playStateChanged.listen ([this] { requestRebuild(); });
    listenings[3] = services.mixModel.loadedProjectChanged.listen ([this] { requestRebuild(); });
    rebuild();
}

PreviewPlayerBar::~PreviewPlayerBar()
{
    // The requested callback captures this and must not run after the bar is gone.
    toolkit::FrameClock::shared().cancelFrame (rebuildKey);
}

void PreviewPlayerBar::requestRebuild()
{
    // Waiting for the frame also keeps a notice from deleting pane widgets that may still be
    // handling the event that caused it.
    toolkit::FrameClock::shared().requestFrame (rebuildKey, [this] { rebuild(); });
}

void PreviewPlayerBar::clearPanes()
{
    for (auto* pane : { left, right })
        while (auto* item = pane->layout()->takeAt (0))
        {
            delete item->widget();
            delete item;
        }
}

void PreviewPlayerBar::rebuild()
{
    // A direct call does the work of a pending request, which is therefore dropped.
    toolkit::FrameClock::shared().cancelFrame (rebuildKey);
    clearPanes();
    const auto song = services.songPlayer.loadedSong();
    const auto project = services.mixPlayer.loadedProject();

    // The order decides: a previewing song comes before a previewing mix. A song that is loaded
    // but not previewing does not hide a mix that is. Something loaded with no preview running
    // gives empty panes at full height.
    if (song.song == nullptr && project.isNull())
        showing = Shown::nothing;
    else if (song.song != nullptr && services.songPlayer.isPreviewing())
        showing = Shown::song;
    else if (! project.isNull() && services.mixPlayer.isPreviewing())
        showing = Shown::mix;
    else
        showing = Shown::emptyPanes;

    if (showing == Shown::song)
    {
        auto* artwork = new bridge::ArtworkView (bridge::Handle<SongHandle> (song.song), services.artwork, left);
        artwork->setFixedSize (artworkSize, artworkSize);
        left->layout()->addWidget (artwork);
        left->layout()->addWidget (paneLabel (bridge::songLabel (song), left));
        right->layout()->addWidget (new SongPreviewCard (services.songPlayer, SongPreviewCard::Form::card, right));
    }
    else if (showing == Shown::mix)
    {
        left->layout()->addWidget (paneLabel (bridge::projectName (project), left));
        // Without a maker the right pane stays empty beside the project's name.
        if (makeMixControls)
            right->layout()->addWidget (makeMixControls (right));
    }

    setFixedHeight (showing == Shown::nothing ? 0 : barHeight);
    update();
}

void PreviewPlayerBar::setMixControls (std::function<QWidget* (QWidget*)> maker)
{
    makeMixControls = std::move (maker);
    // Rebuilt at once, so a mix already on show gets its controls without waiting for a notice.
    rebuild();
}

void PreviewPlayerBar::paintEvent (QPaintEvent*)
{
    if (showing == Shown::nothing)
        return;
    QPainter painter (this);
    painter.fillRect (QRect (0, 0, width(), 1), lineColour);
}
} // namespace editor
