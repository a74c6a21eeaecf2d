/*
 * Keeps a header and a body in step with one clip by reading the engine again on each change
 * instead of tracking what changed. `setClip` moves the subscription, the stems bar and the trim
 * knob to a clip. The clip's changes, the clip editor's callback and the end of construction all
 * lead to `refresh`, which runs `rebuildHeader` and then `rebuildBody`. That order matters,
 * because the header pass stores the `playable` flag by which the body pass chooses. A null
 * `shownClip` means the panel has let go: refreshes, taps and selection changes then return before
 * they reach the engine.
 */
#include "ui/editor/ClipPanel.h"

#include "ui/bridge/ArtworkView.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/PreferenceFlag.h"
#include "ui/bridge/SongLabel.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/ClipStemsBar.h"
#include "ui/editor/ClipTrimControl.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/SmallIconButton.h"
#include "ui/kit/ToggleIconButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace editor
{
namespace
{
    const QColor warningColour (0xFD, 0xE1, 0x8A);

    // An octagon with an exclamation mark, 18 × 18, centred in a 24 × 24 box.
    class MissingFileWarning : public QWidget
    {
    public:
        explicit MissingFileWarning (QWidget* parent) : QWidget (parent) { setFixedSize (24, 24); }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setRenderHint (QPainter::Antialiasing);
            const QPointF centre (12.0, 12.0);
            QPainterPath octagon;
            for (int i = 0; i < 8; ++i)
            {
                const double angle = (22.5 + 45.0 * i) * M_PI / 180.0;
                // The corners lie on a radius of 9 / cos 22.5° ≈ 9.74, which puts the flat sides 9
                // from the centre. The first corner is at about (21, 15.7), so the right and left
                // sides stand upright at x = 21 and x = 3, 18 apart.
                const QPointF corner = centre + QPointF (std::cos (angle), std::sin (angle)) * 9.0 / std::cos (M_PI / 8.0);
                i == 0 ? octagon.moveTo (corner) : octagon.lineTo (corner);
            }
            octagon.closeSubpath();
            painter.fillPath (octagon, warningColour);
            painter.setPen (QPen (QColor (0x17, 0x1A, 0x1C), 2.0, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine (QPointF (12.0, 7.5), QPointF (12.0, 13.0));
            // With the 2 px round cap a single point paints as a dot, the foot of the exclamation
            // mark.
            painter.drawPoint (QPointF (12.0, 16.5));
        }
    };

    // The artwork in a 1 px frame.
    class FramedArtwork : public QWidget
    {
    public:
        FramedArtwork (bridge::Handle<SongHandle> song, bridge::ArtworkLoader& loader, QWidget* parent) : QWidget (parent)
        {
            setFixedSize (24, 24);
            auto* view = new bridge::ArtworkView (song, loader, this);
            // The view is a child and paints over its parent, so it is inset by 1 px to leave the
            // frame drawn in `paintEvent` visible.
            view->setGeometry (1, 1, 22, 22);
        }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setPen (QColor (0x3C, 0x45, 0x49));
            // Half a pixel inwards puts the 1 px pen on pixel centres, so the frame fills the
            // outermost pixels and is not cut off at the edge.
            painter.drawRect (QRectF (rect()).adjusted (0.5, 0.5, -0.5, -0.5));
        }
    };

    QLabel* colouredLabel (const QFont& font, const QColor& colour, QWidget* parent)
    {
        auto* label = new QLabel (parent);
        label->setFont (font);
        QPalette palette = label->palette();
        palette.setColor (QPalette::WindowText, colour);
        label->setPalette (palette);
        return label;
    }
} // namespace

QString ClipPanel::autoGainToolTip()
{
    return QStringLiteral ("Enables auto-gain for this clip.\n\nWhen auto-gain is enabled, the level of this audio clip will automatically "
                           "be gained to match the target loudness set in the mix.");
}

QString ClipPanel::missingFileText (const QString& path)
{
    return QStringLiteral ("Audio file couldn't be found: ") + path
           + QStringLiteral ("\n\nGo to music library & try to relocate the file, or delete the clip and import again.");
}

ClipPanel::ClipPanel (bridge::Handle<MixHandle> mixToShow, bridge::Handle<MixClipHandle> clipToShow, editing::MixEditorState& editorState,
                      Services servicesToUse, QWidget* parent)
    : QWidget (parent), mix (mixToShow), editor (editorState), services (servicesToUse)
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 16);
    column->setSpacing (0);

    header = new QWidget (this);
    header->setFixedHeight (headerHeight);
    column->addWidget (header);
    auto* row = new QHBoxLayout (header);
    row->setContentsMargins (16, 0, 16, 0);
    row->setSpacing (0);

    auto* identity = new QWidget (header);
    identity->setFixedHeight (24);
    auto* identityRow = new QHBoxLayout (identity);
    identityRow->setContentsMargins (0, 0, 0, 0);
    identityRow->setSpacing (0);
    warning = new MissingFileWarning (identity);
    identityRow->addWidget (warning);
    identityRow->addSpacing (8);
    title = colouredLabel (kit::Fonts::flex (16.0, 350, 90), QColor (0xAF, 0xB9, 0xBD), identity);
    // Ignoring the label's own width lets a long title be cut short instead of widening the panel;
    // the stretch of 1 gives it what the row has left.
    title->setSizePolicy (QSizePolicy::Ignored, QSizePolicy::Preferred);
    identityRow->addWidget (title, 1);
    stemsSlot = new QWidget (identity);
    auto* stemsRow = new QHBoxLayout (stemsSlot);
    stemsRow->setContentsMargins (8, 0, 8, 0);
    identityRow->addWidget (stemsSlot);
    row->addWidget (identity, 1);

    auto* divider = new QWidget (header);
    divider->setFixedSize (1, 32);
    // A plain QWidget paints its palette's Window colour only with this flag set.
    divider->setAutoFillBackground (true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor (QPalette::Window, QColor (0x13, 0x15, 0x17));
    divider->setPalette (dividerPalette);
    row->addWidget (divider);
    row->addSpacing (8);

    kit::ToggleIconButton::Options toggle;
    toggle.iconPath = QStringLiteral ("assets/icons/auto_gain.svg");
    toggle.activeBackground = QColor (0x56, 0x72, 0x84);
    toggle.activeIcon = QColor (0xF4, 0xF7, 0xF7);
    toggle.inactiveIcon = QColor (0x66, 0x75, 0x79);
    toggle.toolTip = autoGainToolTip();
    toggle.onTap = [this] { toggleAutoGain(); };
    toggle.boxSize = 28;
    autoGain = new kit::ToggleIconButton (std::move (toggle), header);
    row->addWidget (autoGain);
    row->addSpacing (16);

    // Called here because the row now holds five items, so the knob is appended at index 5 and the
    // remove button added next lands to its right. `body` is still null, which keeps `setClip`
    // from refreshing; the constructor does that itself once everything exists.
    setClip (clipToShow);

    remove = new kit::SmallIconButton (QStringLiteral ("assets/icons/delete.svg"), QString(), false, [this] { removeClip(); }, header);
    row->addWidget (remove);

    body = new QWidget (this);
    auto* bodyColumn = new QVBoxLayout (body);
    bodyColumn->setContentsMargins (0, 0, 0, 0);
    column->addWidget (body, 1);

    selectionListening = editor.selectionChanged.listen ([this] { selectionChanged(); });
    if (services.bottomPanelCollapsed != nullptr)
        collapsedListening = services.bottomPanelCollapsed->listen ([this] { rebuildBody(); });
    refresh();
}

ClipPanel::~ClipPanel()
{
    // Listeners go first, so that nothing calls back into a half-destroyed panel. The editor is
    // deleted by hand because ~QWidget would delete it only after this class's members are gone.
    selectionListening.reset();
    collapsedListening.reset();
    delete editorView.data();
    subscription.unsubscribe();
}

void ClipPanel::setClip (bridge::Handle<MixClipHandle> clip)
{
    // The knob is part of the test because a null `trim` means nothing has been built for the
    // handle yet, as in the constructor, where a null handle would equal the initial `shownClip`.
    if (clip == shownClip && trim != nullptr)
        return;
    shownClip = clip;
    delete editorView.data();
    editorAudioClip = nullptr;
    subscription.subscribeToClip (shownClip, [this] { refresh(); });

    // The trim knob belongs to one clip: a new clip gets a new knob in the old one's place.
    auto* row = static_cast<QHBoxLayout*> (header->layout());
    // The index is read before the delete, since a deleted widget leaves its layout and its place
    // could no longer be found.
    const int at = trim != nullptr ? row->indexOf (trim) : row->count();
    delete trim;
    trim = nullptr;
    delete stems;
    stems = nullptr;
    // The bar takes the menus by reference, so without them there is no bar and `stems` stays
    // null; its other uses check for that.
    if (shownClip && services.editor.menus != nullptr)
    {
        stems = new ClipStemsBar (mix, shownClip, services.clipboard, services.folders, *services.editor.menus, stemsSlot,
                                  services.editor.clock != nullptr ? *services.editor.clock : toolkit::FrameClock::shared());
        stemsSlot->layout()->addWidget (stems);
    }
    if (shownClip)
    {
        const auto editedMix = mix;
        // The lambda holds a copy of the mix handle and not `this`; it opens the transaction
        // before running the step, so the knob's change falls inside it.
        trim = new ClipTrimControl (shownClip, [editedMix] (const std::function<void()>& step) {
            editing::beginEditTransaction (editedMix, {});
            step();
        }, header);
        row->insertWidget (at, trim);
    }
    if (body != nullptr)
        refresh();
}

bool ClipPanel::showsWarning() const
{
    // Asks about visibility relative to the panel, so the answer holds even while the panel itself
    // is not shown.
    return warning->isVisibleTo (this);
}

void ClipPanel::refresh()
{
    if (! shownClip)
        return;
    rebuildHeader();
    rebuildBody();
}

void ClipPanel::rebuildHeader()
{
    // Stored for `rebuildBody`, which also runs alone when the collapsed preference changes and
    // then relies on the value from the last header pass.
    playable = MIXWELL_ENGINE (mixClip_isPlayable) (shownClip);
    const SongInfo info = MIXWELL_ENGINE (mixClip_sourceSongInfo) (shownClip);

    delete picture;
    picture = nullptr;
    if (playable && services.artwork != nullptr)
    {
        picture = new FramedArtwork (bridge::Handle<SongHandle> (info.song), *services.artwork, title->parentWidget());
        // Index 0 is left of the warning. Picture and warning exclude each other; a playable clip
        // without an artwork loader shows neither.
        static_cast<QHBoxLayout*> (title->parentWidget()->layout())->insertWidget (0, picture);
    }
    warning->setVisible (! playable);

    title->setText (bridge::songLabel (info));
    QPalette palette = title->palette();
    palette.setColor (QPalette::WindowText, playable ? QColor (0xAF, 0xB9, 0xBD) : QColor (0xFF, 0xFA, 0xEB));
    title->setPalette (palette);

    autoGain->setActive (MIXWELL_ENGINE (mixClip_autoGainEnabled) (shownClip));
    if (stems != nullptr)
        stems->refresh();
    if (trim != nullptr)
        trim->refresh();
}

void ClipPanel::rebuildBody()
{
    if (! shownClip)
        return;
    auto* layout = body->layout();
    const bool collapsed = services.bottomPanelCollapsed != nullptr && services.bottomPanelCollapsed->read();
    // Collapsed removes both editor and message, playable removes the message, and not playable
    // removes the editor. Both are QPointers, which turn null on deletion, so only
    // `editorAudioClip` needs resetting by hand.
    if (collapsed || ! playable)
    {
        delete editorView.data();
        editorAudioClip = nullptr;
    }
    if (collapsed || playable)
    {
        delete message.data();
    }
    if (collapsed)
        return;

    if (playable)
    {
        // A new audio clip is a new editor, with a fresh state.
        const AudioClipHandle audioClip = MIXWELL_ENGINE (mixClip_audioClip) (shownClip).get();
        // The same audio clip keeps its editor, so an ordinary change of the clip, which also ends
        // up here, does not throw away the editor's state.
        if (editorView != nullptr && audioClip == editorAudioClip)
            return;
        delete editorView.data();
        editorAudioClip = audioClip;
        // The callback holds a QPointer, so it does nothing if it runs after the panel is gone.
        const QPointer<ClipPanel> self (this);
        editorView = new ClipEditor (mix, shownClip, editor, [self] {
            if (self != nullptr)
                self->refresh();
        }, services.editor, body);
        layout->addWidget (editorView);
        return;
    }
    // An existing message is reused and only its text is set again, so a changed path shows on the
    // next refresh.
    if (message == nullptr)
    {
        message = colouredLabel (kit::Fonts::flex (14.0, 250, 90), QColor (0xAF, 0xB9, 0xBD), body);
        message->setAlignment (Qt::AlignCenter);
        message->setWordWrap (true);
        layout->addWidget (message);
    }
    const SongInfo info = MIXWELL_ENGINE (mixClip_sourceSongInfo) (shownClip);
    message->setText (missingFileText (bridge::EngineText (MIXWELL_ENGINE (songInfo_path) (info.song)).text()));
}

void ClipPanel::toggleAutoGain()
{
    if (! shownClip)
        return;
    // Writes the opposite of the engine's current value, not of the button's look, which
    // `rebuildHeader` sets from the engine.
    MIXWELL_ENGINE (mixClip_setAutoGainEnabled) (shownClip, ! MIXWELL_ENGINE (mixClip_autoGainEnabled) (shownClip));
}

void ClipPanel::removeClip()
{
    if (! shownClip)
        return;
    const auto removed = shownClip;
    // Letting go before the removal, with the handle kept in `removed`, means that callbacks set
    // off by the removal or by `pruneSelection` find a null `shownClip` and return. The
    // transaction must be open before the engine call for the removal to carry its undo name.
    letGo();
    editing::beginEditTransaction (mix, QString::fromUtf8 (removedClipUndoName));
    MIXWELL_ENGINE (mix_removeClip) (mix, removed, false, true);
    editor.pruneSelection();
}

void ClipPanel::selectionChanged()
{
    if (! shownClip)
        return;
    // The selection drops what the mix lost: the handle may be gone, so it is only compared.
    const auto clips = MIXWELL_ENGINE (mix_nrOfClips) (mix);
    for (std::int64_t i = 0; i < clips; ++i)
        if (MIXWELL_ENGINE (mix_clip) (mix, i) == shownClip)
            return;
    letGo();
}

void ClipPanel::letGo()
{
    // Whatever works on the clip goes before the handle is cleared. The stems bar is detached and
    // not deleted, so it keeps its place in the header, while `trim` stays null until `setClip` is
    // given another clip.
    delete editorView.data();
    editorAudioClip = nullptr;
    subscription.unsubscribe();
    delete trim;
    trim = nullptr;
    if (stems != nullptr)
        stems->detach();
    shownClip = {};
}
} // namespace editor
