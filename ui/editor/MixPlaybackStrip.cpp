/*
 * Lays out two buttons and two empty spacer widgets, then paints the time and tempo texts where
 * the layout has put the spacers. State takes one path: refresh() reads the player, the action
 * registry and the timeline, stores the texts in members and asks for a repaint, and paintEvent
 * only draws what is stored. The constructor calls refresh() once and the scope's listeners call
 * it from then on. Play goes through the editor's action registry, while stop talks to the shared
 * player functions directly.
 */
#include "ui/editor/MixPlaybackStrip.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixEditorState.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TimeTexts.h"
#include "ui/kit/TransportButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace editor
{
namespace
{
    const QColor boxColour { 0, 0, 0 };
    const QColor dividerColour { 0x3C, 0x45, 0x49 };
    const QColor elapsedColour { 0xAF, 0xB9, 0xBD };
    const QColor totalColour { 0x66, 0x75, 0x79 };
    const QColor tempoColour { 0x85, 0x94, 0x9C };
    constexpr QSize timeBoxSize { 132, 24 };
    constexpr QSize tempoBoxSize { 80, 24 };

    // The widget only reserves room in the layout. It lets the mouse through to the strip, and its
    // parent owns it.
    QWidget* spaceOf (QSize size, QWidget* parent)
    {
        auto* space = new QWidget (parent);
        space->setFixedSize (size);
        space->setAttribute (Qt::WA_TransparentForMouseEvents);
        return space;
    }

    void fillBox (QPainter& painter, const QRect& box)
    {
        QPainterPath shape;
        shape.addRoundedRect (QRectF (box), 4.0, 4.0);
        painter.fillPath (shape, boxColour);
    }
} // namespace

MixPlaybackStrip::MixPlaybackStrip (editing::MixEditorState& editorState, const editing::EditorActionRegistry* registry,
                                    bridge::MixPlayerModel* player, QWidget* parent)
    : QWidget (parent), editor (editorState), actions (registry)
{
    play = new kit::TransportButton (kit::TransportButton::Kind::playPause, false, {}, this);
    // This does not ask which mix is playing: it stops the player whatever is loaded, and rewinds
    // even when nothing plays.
    stop = new kit::TransportButton (kit::TransportButton::Kind::stop, false, [] {
        auto& functions = bridge::MixPlayerFunctions::shared();
        if (functions.isPlaying())
            functions.stop();
        functions.rewind();
    }, this);
    timeSpace = spaceOf (timeBoxSize, this);
    tempoSpace = spaceOf (tempoBoxSize, this);
    // Without this a click on a button could take the keyboard focus away from the editor.
    for (auto* button : { static_cast<QWidget*> (play), static_cast<QWidget*> (stop) })
        button->setFocusPolicy (Qt::NoFocus);

    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (0);
    for (auto* part : { static_cast<QWidget*> (play), static_cast<QWidget*> (stop), timeSpace, tempoSpace })
    {
        // Stretches go between the parts only, so play sits at the left edge and the tempo box at
        // the right; 90 px to spare become three gaps of 30.
        if (part != play)
            row->addStretch (1);
        row->addWidget (part, 0, Qt::AlignVCenter);
    }

    kit::ViewScope::Config config;
    config.push_back (kit::ViewScope::listening ("playhead", editor.canvasPlayhead, [this] { refresh(); }));
    // Without a player model the playhead is the only value that triggers a refresh.
    if (player != nullptr)
    {
        config.push_back (kit::ViewScope::listening ("play state", player->playStateChanged, [this] { refresh(); }));
        config.push_back (kit::ViewScope::listening ("loaded project", player->loadedProjectChanged, [this] { refresh(); }));
    }
    scope.reconfigure (std::move (config));
    // The texts start out empty; this fills them without waiting for a first notice.
    refresh();
}

bool MixPlaybackStrip::playsThisMix() const
{
    if (! bridge::MixPlayerFunctions::shared().isPlaying())
        return false;
    const auto project = bridge::loadedPlayerProject();
    const auto loaded = project ? bridge::loadedMixOf (*project) : std::nullopt;
    // A player busy with another mix, or with no mix loaded, counts as not playing here.
    return loaded && *loaded == editor.mix();
}

void MixPlaybackStrip::refresh()
{
    const auto mix = editor.mix();
    const double beat = editor.canvasPlayhead.get();
    play->setPlaying (playsThisMix());
    const bool available = actions != nullptr && actions->isAvailable (editing::EditorIntent::playOrStop);
    // An empty function disables the button. The lambda holds the registry pointer rather than the
    // strip, and availability is sampled at each refresh.
    play->setAction (available ? std::function<void()> ([registry = actions] { registry->invoke (editing::EditorIntent::playOrStop); })
                               : std::function<void()> {});

    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    elapsed = kit::clockText (kit::minutesSeconds (MIXWELL_ENGINE (mixTimeline_elapsedSecsByBeat) (timeline, beat)));
    total = kit::clockText (kit::minutesSeconds (MIXWELL_ENGINE (mix_totalDurationInSecs) (mix)));
    const double bpm = MIXWELL_ENGINE (mixTimeline_tempoAtBeat) (timeline, beat);
    // A tempo that is NaN or infinite shows as a dash; 128.04 shows as "128.0".
    tempo = std::isfinite (bpm) ? QString::number (bpm, 'f', 1) : QStringLiteral ("-");
    update();
}

QRect MixPlaybackStrip::timeBox() const
{
    // The spacers are direct children of the strip, so their geometry is already in the painter's
    // coordinates.
    return timeSpace->geometry();
}

QRect MixPlaybackStrip::tempoBox() const
{
    return tempoSpace->geometry();
}

void MixPlaybackStrip::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);

    const QRect times = timeBox();
    fillBox (painter, times);
    // QRect::center() rounds down for an even width: a 132 px box at 0 has its centre at 65, so
    // the divider lands on 66, the first pixel of the right half.
    const int middle = times.center().x() + 1;
    painter.fillRect (QRect (middle, times.top() + 5, 1, times.height() - 10), dividerColour);
    painter.setFont (kit::Fonts::mono (14));
    painter.setPen (elapsedColour);
    // Both texts are placed from the divider: with it at 66 the elapsed time ends at 58 and the
    // total begins at 74.
    painter.drawText (QRect (times.left(), times.top(), middle - times.left() - 8, times.height()), Qt::AlignRight | Qt::AlignVCenter, elapsed);
    painter.setPen (totalColour);
    painter.drawText (QRect (middle + 8, times.top(), times.right() - middle - 8, times.height()), Qt::AlignLeft | Qt::AlignVCenter, total);

    const QRect tempoArea = tempoBox();
    fillBox (painter, tempoArea);
    const QFont number = kit::Fonts::roboto (14);
    const QFont suffix = kit::Fonts::mono (11);
    // Number and suffix are centred as one text although their fonts differ: widths of 38 and 26
    // in the 80 px box leave 8 px on each side. The number's width changes with the tempo, so it
    // is measured at each paint.
    const double numberWidth = QFontMetricsF (number).horizontalAdvance (tempo);
    const double suffixWidth = QFontMetricsF (suffix).horizontalAdvance (QString::fromLatin1 (bpmSuffix));
    const double left = tempoArea.left() + (tempoArea.width() - numberWidth - suffixWidth) / 2.0;
    painter.setFont (number);
    painter.setPen (tempoColour);
    // The extra pixel keeps a fractional text width from being clipped.
    painter.drawText (QRectF (left, tempoArea.top(), numberWidth + 1.0, tempoArea.height()), Qt::AlignLeft | Qt::AlignVCenter, tempo);
    painter.setFont (suffix);
    painter.setPen (totalColour);
    painter.drawText (QRectF (left + numberWidth, tempoArea.top(), suffixWidth + 1.0, tempoArea.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      QString::fromLatin1 (bpmSuffix));
}
} // namespace editor
