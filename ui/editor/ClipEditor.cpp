/*
 * Builds and runs the editor for one clip: a top bar of tempo, key and pitch controls over a large
 * waveform area. Handlers write to the engine, mostly to the clip's local beat map, and then
 * refresh() and refreshBpmText() read it back into the widgets. The view and the editing flag are
 * shared by pointer with the waveform area and the editor state, so these work on the same values.
 * A tap on the BPM value starts beat grid editing, and the Done actions or Cancel end it.
 */
#include "ui/editor/ClipEditor.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/KeyBadge.h"
#include "ui/bridge/SongRecord.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/ClipWaveformArea.h"
#include "ui/editor/DoneButton.h"
#include "ui/editor/MasterTempoToggle.h"
#include "ui/editor/PitchOffsetControl.h"
#include "ui/editor/SongMiniature.h"
#include "ui/kit/DisabledWrapper.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TempoField.h"
#include "ui/kit/marks/SyncFreeSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    // The grid icon before the SYNC/FREE switch: 17 × 15 units, drawn once and shared.
    const QPainterPath& gridIconPath()
    {
        static const QPainterPath path = [] {
            QPainterPath p;
            const auto line = [&p] (std::initializer_list<QPointF> points) {
                auto it = points.begin();
                p.moveTo (*it);
                for (++it; it != points.end(); ++it)
                    p.lineTo (*it);
            };
            line ({ { 4.84926, 3.16667 }, { 5.81176, 0.5 }, { 10.0941, 0.5 }, { 11.0547, 3.70856 } });
            line ({ { 4.84926, 3.16667 }, { 6.625, 3.16667 } });
            line ({ { 4.84926, 3.16667 }, { 3.44679, 7.05231 } });
            line ({ { 3.44679, 7.05231 }, { 6.625, 7.05231 } });
            line ({ { 3.44679, 7.05231 }, { 1.99779, 11.0668 } });
            line ({ { 1.99779, 11.0668 }, { 0.5, 15.2166 }, { 2.92941, 15.2166 } });
            line ({ { 1.99779, 11.0668 }, { 6.625, 11.0668 } });
            line ({ { 13.2576, 11.0668 }, { 14.5, 15.2166 }, { 12.2353, 15.2166 } });
            line ({ { 13.2576, 11.0668 }, { 6.625, 11.0668 } });
            line ({ { 13.2576, 11.0668 }, { 12.3099, 7.90107 } });
            line ({ { 2.92941, 15.2166 }, { 2.92941, 16.5 } });
            line ({ { 2.92941, 15.2166 }, { 12.2353, 15.2166 } });
            line ({ { 12.2353, 15.2166 }, { 12.2353, 16.5 } });
            line ({ { 6.625, 11.0668 }, { 14.2083, 2.96154 } });
            return p;
        }();
        return path;
    }

    class GridIcon : public QWidget
    {
    public:
        explicit GridIcon (QWidget* parent) : QWidget (parent) { setFixedSize (17, 17); }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setRenderHint (QPainter::Antialiasing);
            painter.setPen (QPen (QColor (0x66, 0x75, 0x79), 1.0));
            painter.setBrush (Qt::NoBrush);
            painter.drawPath (gridIconPath());
        }
    };

    // "Cancel": an outlined text button.
    class CancelButton : public QWidget
    {
    public:
        CancelButton (std::function<void()> tap, QWidget* parent) : QWidget (parent), onTap (std::move (tap))
        {
            const QFontMetrics metrics (kit::Fonts::roboto (12.0, 500));
            setFixedSize (metrics.horizontalAdvance (QStringLiteral ("Cancel")) + 32, 24);
            setCursor (Qt::PointingHandCursor);
        }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setRenderHint (QPainter::Antialiasing);
            painter.setPen (QPen (QColor (0x3C, 0x45, 0x49), 1.0));
            painter.drawRoundedRect (QRectF (rect()).adjusted (0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
            painter.setFont (kit::Fonts::roboto (12.0, 500));
            painter.setPen (QColor (0x66, 0x75, 0x79));
            painter.drawText (rect(), Qt::AlignCenter, QStringLiteral ("Cancel"));
        }
        void mouseReleaseEvent (QMouseEvent* event) override
        {
            if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && onTap)
                onTap();
        }

    private:
        std::function<void()> onTap;
    };
} // namespace

double clampClipBpm (double bpm)
{
    // NaN cannot be ordered, so std::clamp could not be relied on to bring it into range.
    // Infinities also become the lowest tempo, +infinity included.
    if (! std::isfinite (bpm))
        bpm = ClipEditor::lowestBpm;
    // Clamps first, then rounds to thousandths, the precision bpmText() shows: 123.45678 becomes
    // 123.457.
    return std::round (std::clamp (bpm, ClipEditor::lowestBpm, ClipEditor::highestBpm) * 1000.0) / 1000.0;
}

QString bpmText (double bpm)
{
    QString text = QLocale::c().toString (clampClipBpm (bpm), 'f', 3);
    // Three decimals guarantee a point, so stripping zeros cannot eat into the whole number:
    // 120.000 is cut to the point and then to 120, while 128.500 gives 128.5.
    while (text.endsWith ('0'))
        text.chop (1);
    if (text.endsWith ('.'))
        text.chop (1);
    return text;
}

ClipEditor::ClipEditor (bridge::Handle<MixHandle> mixToEdit, bridge::Handle<MixClipHandle> clipToEdit, editing::MixEditorState& editorToUse,
                        std::function<void()> savedToMusic, Services servicesToUse, QWidget* parent)
    : QWidget (parent),
      mix (mixToEdit),
      editedClip (clipToEdit),
      editor (editorToUse),
      onSavedToMusic (std::move (savedToMusic)),
      services (servicesToUse)
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);

    auto* bar = new QWidget (this);
    bar->setFixedHeight (topBarHeight + 16);
    auto* row = new QHBoxLayout (bar);
    row->setContentsMargins (16, 8, 16, 8);
    row->setSpacing (0);
    column->addWidget (bar);

    row->addWidget (new GridIcon (bar));
    row->addSpacing (12);
    syncFree = new kit::SyncFreeSwitch (true, [this] { syncFreeTapped(); }, bar);
    row->addWidget (syncFree);
    row->addSpacing (8);

    // A typed value arrives either as a commit, applied at once, or as a preview, which waits in
    // pending until the edit is saved. Drags apply at each step.
    kit::TempoField::Handlers handlers;
    handlers.onEnterEditing = [this] { bpmValueTapped(); };
    handlers.onCommit = [this] (double v) { bpmSubmitted (v); };
    handlers.onPreview = [this] (double v) { bpmLeft (v); };
    handlers.onDrag = [this] (double v, bool fine) { bpmDragged (v, fine); };
    handlers.onDragEnd = [this] (double v, bool fine) { bpmDragEnded (v, fine); };
    handlers.onToggleDouble = [this] { toggleDouble(); };
    tempo = new kit::TempoField (std::move (handlers));
    tempoWrapper = new kit::DisabledWrapper (tempo, false, bar);
    row->addWidget (tempoWrapper);
    row->addSpacing (12);

    masterTempo = new MasterTempoToggle (true, [this] (bool) { masterTempoTapped(); }, bar);
    row->addWidget (masterTempo);
    row->addSpacing (24);

    // This group and editingGroup are neighbours in the row, and refresh() shows one of them at a
    // time according to editingGrid.
    idleGroup = new QWidget (bar);
    auto* idleRow = new QHBoxLayout (idleGroup);
    idleRow->setContentsMargins (0, 0, 24, 0);
    idleRow->setSpacing (12);
    const auto song = bridge::SongRecord::fromInfo (MIXWELL_ENGINE (mixClip_sourceSongInfo) (editedClip));
    idleRow->addWidget (new bridge::KeyBadge (song, editedClip, false, idleGroup));
    pitch = new PitchOffsetControl (editedClip, idleGroup);
    idleRow->addWidget (pitch);
    row->addWidget (idleGroup);

    editingGroup = new QWidget (bar);
    auto* editRow = new QHBoxLayout (editingGroup);
    editRow->setContentsMargins (16, 0, 16, 0);
    editRow->setSpacing (0);
    auto* editingLabel = new QLabel (QStringLiteral ("Editing"), editingGroup);
    editingLabel->setFont (kit::Fonts::roboto (12.0, 500));
    QPalette palette = editingLabel->palette();
    palette.setColor (QPalette::WindowText, QColor (0xAF, 0xB9, 0xBD));
    editingLabel->setPalette (palette);
    editRow->addWidget (editingLabel);
    editRow->addSpacing (16);
    done = new DoneButton ({ [this] { saveToClip(); }, [this] { saveToMusic(); }, [this] { resetToSong(); } }, *services.menus, editingGroup);
    editRow->addWidget (done);
    editRow->addSpacing (16);
    cancel = new CancelButton ([this] { cancelEditing(); }, editingGroup);
    editRow->addWidget (cancel);
    row->addWidget (editingGroup);
    editingGroup->hide();

    // The miniature stands 4 px below the bar's top and 5 above its bottom.
    auto* miniatureColumn = new QVBoxLayout;
    miniatureColumn->setContentsMargins (0, 4, 0, 5);
    songMiniature = new SongMiniature (editedClip, view, *services.pointer, bar);
    miniatureColumn->addWidget (songMiniature);
    row->addLayout (miniatureColumn, 1);

    // Pointers to view, editingGrid and the editor's view states go out here and in the config
    // below, so all three have to stay in place while the area and the editor state use them.
    ClipWaveformArea::Inputs inputs;
    inputs.mix = mix;
    inputs.clip = editedClip;
    inputs.editor = &editor;
    inputs.viewport = &view;
    inputs.editing = &editingGrid;
    inputs.pointer = services.pointer;
    inputs.views = &editor.clipViewStates();
    area = new ClipWaveformArea (std::move (inputs), this);
    column->addWidget (area, 1);

    ClipWaveformEditorState::Config config;
    config.clip = editedClip;
    config.viewport = &view;
    config.beatGridEditing = &editingGrid;
    config.viewports = &editor.clipViewStates();
    config.tempoField = tempo;
    config.readDerivedValues = [this] { refreshBpmText(); };
    config.rebuild = [this] { refresh(); };
    // The state's listener on the editing flag comes first: it snapshots the grid before the
    // editor's own listener shows the editing controls.
    editorState = std::make_unique<ClipWaveformEditorState> (std::move (config), *services.clock);
    // The area gets a pointer into editorState, which is why the state has to exist before this
    // call.
    area->setPlayhead (&editorState->playheadSecs);
    editingListening = editingGrid.listen ([this] { editingChanged(); });
    refresh();
}

ClipEditor::~ClipEditor()
{
    // The listener goes first so that editingChanged() cannot run during the teardown. The state
    // goes next, while the view, flag and tempo field its config points to are still alive.
    editingListening.reset();
    editorState.reset();
}

bridge::Handle<BeatMapHandle> ClipEditor::grid() const
{
    return bridge::Handle<BeatMapHandle> (MIXWELL_ENGINE (mixClip_localBeatMap) (editedClip));
}

bool ClipEditor::isTempoFieldDisabled() const
{
    return tempoWrapper->isDisabled();
}

bool ClipEditor::isPitchOffsetDisabled() const
{
    return pitch->isDisabled();
}

// Brings each control in line with the engine and the editing flag, so a handler can end with it
// whatever it changed. The BPM text is left to refreshBpmText(), so handlers that change the tempo
// call both.
void ClipEditor::refresh()
{
    const bool free = MIXWELL_ENGINE (mixClip_playAtOriginalSpeedEnabled) (editedClip);
    syncFree->setSyncOn (! free);
    tempoWrapper->setDisabled (free);
    tempo->setEditing (editingGrid.get());
    // toggleDouble() uses the same limit of 100 to choose between doubling and halving, so the two
    // have to change together.
    tempo->setBelow100 (MIXWELL_ENGINE (beatMap_bpm) (grid()) < 100.0);
    masterTempo->setOn (MIXWELL_ENGINE (mixClip_masterTempoEnabled) (editedClip));
    pitch->refresh();
    idleGroup->setVisible (! editingGrid.get());
    editingGroup->setVisible (editingGrid.get());
    area->refresh();
    songMiniature->update();
}

void ClipEditor::refreshBpmText()
{
    tempo->textField().setText (bpmText (MIXWELL_ENGINE (beatMap_bpm) (grid())));
    tempo->textField().deselect();
}

void ClipEditor::applyPendingBpm()
{
    // pending holds the value bpmLeft() stored as it came in, hence the clamp here. Clearing it
    // afterwards keeps a later save from applying it again.
    if (pending)
        MIXWELL_ENGINE (beatMap_changeBpm) (grid(), clampClipBpm (*pending));
    pending.reset();
}

// The shared ending of both switch directions. The grid has to be changed before this runs, since
// the local properties are saved to the clip first; the bounds in seconds then follow from the
// beats, and the phase sync signal comes after both.
void ClipEditor::switchTail()
{
    MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (editedClip);
    MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (editedClip, false);
    MIXWELL_ENGINE (audioClip_signalPhaseSync) (MIXWELL_ENGINE (mixClip_audioClip) (editedClip));
    refreshBpmText();
}

void ClipEditor::syncFreeTapped()
{
    editing::beginEditTransaction (mix, {});
    if (MIXWELL_ENGINE (mixClip_playAtOriginalSpeedEnabled) (editedClip))
    {
        MIXWELL_ENGINE (mixClip_setPlayAtOriginalSpeed) (editedClip, false);
        MIXWELL_ENGINE (mixClip_copySourcePropertiesToLocal) (editedClip);
    }
    else
    {
        MIXWELL_ENGINE (mixClip_setPlayAtOriginalSpeed) (editedClip, true);
        // Going free writes the mix's tempo at the beat where the clip starts into the local grid.
        // The clamp also rounds it, so 127.99963 is written as 128.
        const auto start = MIXWELL_ENGINE (mixClip_rangeOnMixInBeats) (editedClip).start;
        const double tempoAtStart = MIXWELL_ENGINE (mixTimeline_tempoAtBeat) (MIXWELL_ENGINE (mix_timeline) (mix), start);
        MIXWELL_ENGINE (beatMap_changeBpm) (grid(), clampClipBpm (tempoAtStart));
    }
    switchTail();
    refresh();
}

void ClipEditor::masterTempoTapped()
{
    editing::beginEditTransaction (mix, {});
    MIXWELL_ENGINE (mixClip_enableMasterTempo) (editedClip, ! MIXWELL_ENGINE (mixClip_masterTempoEnabled) (editedClip));
}

void ClipEditor::toggleDouble()
{
    const double bpm = MIXWELL_ENGINE (beatMap_bpm) (grid());
    // 128 becomes 64, and a second tap brings 128 back; exactly 100 halves to 50.
    MIXWELL_ENGINE (beatMap_changeBpm) (grid(), bpm >= 100.0 ? bpm * 0.5 : bpm * 2.0);
    refreshBpmText();
    // While the grid is being edited the new tempo stays in the local map until the user saves.
    // Outside editing there is no save step to wait for, so it goes to the clip now.
    if (! editingGrid.get())
        MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (editedClip);
    MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (editedClip, false);
    MIXWELL_ENGINE (audioClip_signalPhaseSync) (MIXWELL_ENGINE (mixClip_audioClip) (editedClip));
    refresh();
}

void ClipEditor::bpmValueTapped()
{
    if (editingGrid.get())
        return;
    pending.reset();
    // Shown first, so that the state can focus the text as editing begins.
    tempo->setEditing (true);
    editingGrid.set (true);
}

void ClipEditor::bpmSubmitted (double value)
{
    // A committed value replaces an earlier previewed one; left in place, pending would overwrite
    // it at the next save.
    pending.reset();
    MIXWELL_ENGINE (beatMap_changeBpm) (grid(), clampClipBpm (value));
    refreshBpmText();
    MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (editedClip, false);
    MIXWELL_ENGINE (audioClip_signalPhaseSync) (MIXWELL_ENGINE (mixClip_audioClip) (editedClip));
    refresh();
}

void ClipEditor::bpmLeft (double value)
{
    // Kept aside without touching the beat map, so leaving the field does not retime the clip. The
    // text shows the clamped form while pending holds the raw value.
    pending = value;
    tempo->textField().setText (bpmText (value));
}

void ClipEditor::bpmDragged (double value, bool fine)
{
    const double clamped = clampClipBpm (value);
    // A coarse drag snaps to whole BPM, so 127.6 becomes 128, while a fine one keeps 127.6. The
    // phase sync signal is left to bpmDragEnded(), so it is not sent on each step.
    MIXWELL_ENGINE (beatMap_changeBpm) (grid(), fine ? clamped : std::round (clamped));
    refreshBpmText();
    MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (editedClip, false);
    refresh();
}

void ClipEditor::bpmDragEnded (double value, bool fine)
{
    bpmDragged (value, fine);
    MIXWELL_ENGINE (audioClip_signalPhaseSync) (MIXWELL_ENGINE (mixClip_audioClip) (editedClip));
}

void ClipEditor::saveToClip()
{
    // The typed value has to reach the local map before the save copies it to the clip. The flag
    // drops last, because its listener refreshes the controls and should find the saved state.
    applyPendingBpm();
    MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (editedClip);
    editingGrid.set (false);
}

void ClipEditor::saveToMusic()
{
    applyPendingBpm();
    // The source gets the local properties first, then the clip; the callback runs after both and
    // before editing ends, so it finds the values saved.
    MIXWELL_ENGINE (mixClip_copyLocalPropertiesToSource) (editedClip);
    MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (editedClip);
    if (onSavedToMusic)
        onSavedToMusic();
    editingGrid.set (false);
}

void ClipEditor::resetToSong()
{
    // Replaces the local edits with the source's values and stores those in the clip, so this is a
    // saved result too, unlike cancelEditing(), which goes back to the snapshot.
    MIXWELL_ENGINE (mixClip_copySourcePropertiesToLocal) (editedClip);
    MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (editedClip);
    refreshBpmText();
    MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (editedClip, true);
    editingGrid.set (false);
}

void ClipEditor::cancelEditing()
{
    editingGrid.set (false);
    // The snapshot is read after the flag has dropped, so the editor state has to keep it past the
    // end of editing. Without one the grid stays as it is and the steps below still run.
    if (const auto& saved = editorState->beatGridSnapshot())
    {
        MIXWELL_ENGINE (beatMap_setGridOriginSecs) (grid(), static_cast<float> (saved->gridOriginSecs));
        MIXWELL_ENGINE (beatMap_changeBpm) (grid(), saved->bpm);
    }
    // A typed value that was not applied is dropped. The grid is then saved so that clip and local
    // map agree again, and the bounds, phase sync and BPM text follow from it.
    pending.reset();
    MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (editedClip);
    MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (editedClip, false);
    MIXWELL_ENGINE (audioClip_signalPhaseSync) (MIXWELL_ENGINE (mixClip_audioClip) (editedClip));
    refreshBpmText();
}

void ClipEditor::editingChanged()
{
    refresh();
}
} // namespace editor
