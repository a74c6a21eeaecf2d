/*
 * Draws one mix project as a tile and lets the user play, edit, rename or click it. refresh()
 * reads the project's state from the engine, fills the labels and artworks, then calls layOut(),
 * which places the children and decides from hover, validity and playing state which of them show.
 * Resizing, hovering and setPlaying() go straight to layOut(). Renaming lays an editor over the
 * name label; finishRename() takes it away, writes the name and refreshes.
 */
#include "ui/library/MixTile.h"

#include "ui/bridge/ArtworkView.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/bridge/SongRecord.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/IconView.h"
#include "ui/kit/InlineTextEditor.h"
#include "ui/kit/TimeTexts.h"
#include "ui/kit/TransportButton.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

namespace library
{
namespace
{
    constexpr int padding = 12;
    constexpr int topHeight = 56;
    constexpr int warningSize = 16;
    constexpr const char* warningIconPath = "assets/icons/warning.svg";
    constexpr const char* waveIconPath = "assets/icons/wave.svg";
    const QColor amber (0xFD, 0xE1, 0x8A);
    const QColor red (0xE7, 0x35, 0x50);
    const QColor nameColour (0xE3, 0xE8, 0xEA);
    const QColor dimColour (0x85, 0x94, 0x9C);
    const QColor ground (0x1D, 0x21, 0x24);
    const QColor hoveredGround (0x28, 0x2D, 0x30);

    /** The dark gradient over the artworks, deeper while the tile is hovered. */
    class StripShade : public QWidget
    {
    public:
        explicit StripShade (const kit::HoverWidget& tile, QWidget* parent) : QWidget (parent), owner (tile)
        {
            // The shade covers the artwork strip, so without this attribute it would take the
            // presses meant for the tile below.
            setAttribute (Qt::WA_TransparentForMouseEvents);
        }

    protected:
        // Darkens from left to right, so the end where the play button and the wave mark sit is
        // the darkest: alpha runs from 32 to 160 at rest and from 96 to 224 while hovered, out of
        // 255.
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            QLinearGradient shade (0.0, 0.0, width(), 0.0);
            shade.setColorAt (0.0, QColor (0, 0, 0, owner.hovered() ? 96 : 32));
            shade.setColorAt (1.0, QColor (0, 0, 0, owner.hovered() ? 224 : 160));
            painter.fillRect (rect(), shade);
        }

    private:
        const kit::HoverWidget& owner;
    };

    QLabel* textLabel (QWidget* parent, const QFont& font, const QColor& colour)
    {
        auto* label = new QLabel (parent);
        label->setFont (font);
        QPalette palette = label->palette();
        palette.setColor (QPalette::WindowText, colour);
        label->setPalette (palette);
        label->setAttribute (Qt::WA_TransparentForMouseEvents);
        return label;
    }

    void setColour (QLabel& label, const QColor& colour)
    {
        QPalette palette = label.palette();
        palette.setColor (QPalette::WindowText, colour);
        label.setPalette (palette);
    }
} // namespace

MixTile::MixTile (bridge::Handle<ProjectHandle> project, bool playing, Actions tileActions, bridge::ArtworkLoader& artwork, QWidget* parent)
    : HoverWidget (parent), shownProject (project), playingNow (playing), actions (std::move (tileActions)), loader (artwork)
{
    warning = new kit::IconView (warningIconPath, QSize (warningSize, warningSize), amber, this);
    warning->installEventFilter (this);
    name = textLabel (this, kit::Fonts::roboto (14.0, 500), nameColour);
    artists = textLabel (this, kit::Fonts::roboto (12.0), dimColour);
    duration = textLabel (this, kit::Fonts::mono (12.0), dimColour);
    duration->setAlignment (Qt::AlignRight | Qt::AlignVCenter);
    shade = new StripShade (*this, this);
    wave = new kit::IconView (waveIconPath, QSize (20, 20), nameColour, this);
    wave->setAttribute (Qt::WA_TransparentForMouseEvents);

    kit::AppButton::Options editing;
    editing.label = QStringLiteral ("EDIT");
    editing.style = kit::AppButton::Style::bordered;
    editing.size = QSize (48, 24);
    editing.onClick = [this] (QPoint) {
        if (actions.edit)
            actions.edit();
    };
    edit = new kit::AppButton (std::move (editing), this);
    play = new kit::TransportButton (kit::TransportButton::Kind::playStop, playing, [this] {
        if (actions.play)
            actions.play();
    }, this);
    play->setFixedSize (32, 32);
    // Last, because refresh() and the layOut() it calls touch the children made above.
    refresh();
}

MixTile::~MixTile() = default;

void MixTile::refresh()
{
    auto& projects = bridge::MixProjectFunctions::shared();
    valid = projects.isValid (shownProject);
    missing = projects.hasMissingSongs (shownProject);
    path = bridge::borrowedText (projects.mixFilePath (shownProject));
    seconds = projects.durationSecs (shownProject);

    if (renamer == nullptr)
        name->setText (bridge::projectName (shownProject));
    const bool warned = ! valid || missing;
    setColour (*name, warned ? amber : nameColour);
    warning->setVisible (warned);
    warning->setTint (valid ? amber : red);

    // Each song once, in the mix's order: its artwork, and its artist among the distinct ones.
    std::vector<bridge::Handle<SongHandle>> songs;
    QStringList artistNames;
    const std::int64_t count = projects.numSongs (shownProject);
    for (std::int64_t i = 0; i < count; ++i)
    {
        const auto song = bridge::SongRecord::fromInfo (projects.song (shownProject, i));
        // Null songs are skipped, and a song met twice counts at its first place: songs A, B, A by
        // artists X, Y, X give two artworks and the text "X, Y".
        if (song.song.isNull() || std::find (songs.begin(), songs.end(), song.song) != songs.end())
            continue;
        songs.push_back (song.song);
        if (! song.artist.isEmpty() && ! artistNames.contains (song.artist))
            artistNames << song.artist;
    }
    if (valid)
    {
        artists->setText (artistNames.join (QStringLiteral (", ")));
        setColour (*artists, dimColour);
    }
    else
    {
        artists->setText (QString::fromLatin1 (errorText));
        setColour (*artists, red);
    }
    duration->setText (kit::clockText (kit::minutesSeconds (seconds)));

    // Views are rebuilt only when the songs or their order changed, so a refresh after a rename
    // keeps the existing artworks.
    if (songs != shownSongs)
    {
        for (auto* view : artworks)
            delete view;
        artworks.clear();
        for (const auto song : songs)
        {
            auto* view = new bridge::ArtworkView (song, loader, this);
            view->setAttribute (Qt::WA_TransparentForMouseEvents);
            view->show();
            artworks.push_back (view);
        }
        shownSongs = std::move (songs);
    }
    play->setEnabled (seconds > 0.0);
    layOut();
    update();
}

void MixTile::setPlaying (bool playing)
{
    playingNow = playing;
    play->setPlaying (playing);
    layOut();
}

QString MixTile::warningText() const
{
    if (valid && ! missing)
        return {};
    return missing ? QString::fromLatin1 (missingSongsText) : QString::fromLatin1 (failedText) + path;
}

QString MixTile::nameText() const
{
    return name->text();
}

QString MixTile::artistsText() const
{
    return artists->text();
}

QString MixTile::durationText() const
{
    return duration->text();
}

bool MixTile::showsWave() const noexcept
{
    return ! wave->isHidden();
}

QRect MixTile::stripRect() const
{
    return { 0, height() - artworkSize, width(), artworkSize };
}

QSize MixTile::sizeHint() const
{
    return { 320, topHeight + artworkSize };
}

void MixTile::layOut()
{
    // With the warning the name starts at 12 + 16 + 8 = 36, without it at 12. In a tile 320 wide
    // the duration starts at 248, which leaves the name 204 or 228 pixels. isVisible() would not
    // do here, as it is also false while the tile itself is not yet shown.
    const int nameLeft = padding + (warning->isHidden() ? 0 : warningSize + 8);
    warning->setGeometry (padding, padding + 2, warningSize, warningSize);
    duration->setGeometry (width() - padding - 60, padding, 60, 20);
    const int textWidth = std::max (1, duration->x() - 8 - nameLeft);
    name->setGeometry (nameLeft, padding, textWidth, 20);
    // Elided from the project's full name each time, not from the label's text, so a tile made
    // wider gets its letters back.
    name->setText (name->fontMetrics().elidedText (bridge::projectName (shownProject), Qt::ElideRight, textWidth));
    if (renamer != nullptr)
        renamer->setGeometry (name->geometry().adjusted (-4, -2, 4, 2));
    artists->setGeometry (padding, padding + 22, std::max (1, width() - 2 * padding), 18);

    const QRect strip = stripRect();
    for (std::size_t i = 0; i < artworks.size(); ++i)
        artworks[i]->setGeometry (strip.left() + static_cast<int> (i) * artworkSize, strip.top(), artworkSize, artworkSize);
    shade->setGeometry (strip);
    // New artworks are stacked above older siblings, so the shade is raised over them here, and
    // the buttons over the shade further down. update() is needed because a hover change alters
    // the gradient but not the geometry.
    shade->raise();
    shade->update();
    // QRect::right() is the last pixel inside, 319 in a tile 320 wide, so the 32 pixel button
    // lands at 319 - 8 - 32 = 279.
    play->move (strip.right() - 8 - play->width(), strip.top() + (artworkSize - play->height()) / 2);
    wave->move (strip.right() - 8 - wave->width(), strip.top() + (artworkSize - wave->height()) / 2);
    edit->move (strip.left() + 8, strip.top() + (artworkSize - edit->height()) / 2);

    // The play button and the wave mark share the right end, and hover shows one and hides the
    // other, so they do not overlap. An invalid project offers no EDIT.
    play->setVisible (hovered());
    edit->setVisible (hovered() && valid);
    wave->setVisible (! hovered() && playingNow);
    for (QWidget* above : { static_cast<QWidget*> (play), static_cast<QWidget*> (edit), static_cast<QWidget*> (wave) })
        above->raise();
}

void MixTile::resizeEvent (QResizeEvent*)
{
    layOut();
}

void MixTile::hoverChanged()
{
    layOut();
}

void MixTile::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.fillRect (rect(), hovered() ? hoveredGround : ground);
}

// Qt sends the release to the widget that took the press, wherever the pointer is by then, so the
// bounds check drops a press that was dragged off the tile.
void MixTile::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && actions.clicked)
        actions.clicked();
}

bool MixTile::eventFilter (QObject* watched, QEvent* event)
{
    // The warning's reason shows at once, not after the usual wait.
    if (watched == warning && event->type() == QEvent::Enter)
        QToolTip::showText (warning->mapToGlobal (QPoint (warningSize / 2, warningSize)), warningText(), warning);
    else if (watched == warning && event->type() == QEvent::Leave)
        QToolTip::hideText();
    return HoverWidget::eventFilter (watched, event);
}

// Two ways lead to finishRename(): Return directly, and the editor's editing value turning false,
// which is queued so that the editor is not taken down inside its own notification. self is
// checked again when the queued call runs, since the tile may be deleted in between. A second call
// while an editor is open does nothing.
void MixTile::startRename()
{
    if (renamer != nullptr)
        return;
    renamer = new kit::InlineTextEditor (bridge::projectName (shownProject), true, this);
    renamer->setFont (name->font());
    renamer->show();
    renamer->setFocus();
    name->hide();
    layOut();
    QPointer<MixTile> self (this);
    connect (renamer, &QLineEdit::returnPressed, this, [this] { finishRename(); });
    renameEnded = renamer->editing.listen ([self] {
        if (self != nullptr && self->renamer != nullptr && ! self->renamer->editing.get())
            QMetaObject::invokeMethod (self.data(), [self] {
                if (self != nullptr)
                    self->finishRename();
            }, Qt::QueuedConnection);
    });
    renamingChanged.notify();
}

// Return and the end of editing can both arrive for one rename; the first clears renamer, and the
// second returns at the check.
void MixTile::finishRename()
{
    if (renamer == nullptr)
        return;
    const QString text = renamer->text().trimmed();
    // Stops listening before the editor is hidden, since hiding takes its focus and may report the
    // end of editing again.
    renameEnded.reset();
    renamer->hide();
    // Deleted later because Return calls this from inside the editor's own signal.
    renamer->deleteLater();
    renamer = nullptr;
    // Surrounding spaces are cut, so "  Set A " becomes "Set A"; a blank or unchanged name is not
    // written.
    if (! text.isEmpty() && text != bridge::projectName (shownProject))
        bridge::MixProjectFunctions::shared().renameTo (shownProject, text.toUtf8().constData());
    name->show();
    refresh();
    renamingChanged.notify();
}
} // namespace library
