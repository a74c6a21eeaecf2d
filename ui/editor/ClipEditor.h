#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/ClipWaveformEditorState.h"
#include "ui/kit/Value.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace editing
{
class MixEditorState;
}

namespace kit
{
class DisabledWrapper;
class MenuHost;
class PointerService;
class SyncFreeSwitch;
class TempoField;
} // namespace kit

namespace toolkit
{
class FrameClock;
}

namespace editor
{
class ClipWaveformArea;
class DoneButton;
class MasterTempoToggle;
class PitchOffsetControl;
class SongMiniature;

/** A BPM as the clip editor shows it: clamped to 40…240, rounded to three decimals, without
    trailing zeros ("128", "127.5"). */
QString bpmText (double bpm);
/** The clamp and rounding every BPM the clip editor writes goes through. */
double clampClipBpm (double bpm);

/** The detail view of one clip of the mix: how it follows the mix tempo (SYNC or FREE), master
    tempo, pitch offset and the clip's own beat grid, over its song as a zoomable waveform.

    The grid is the clip's local copy (`mixClip_localBeatMap`). Tapping the BPM enters editing:
    the tempo can be typed (kept pending until DONE), dragged or halved and the grid's origin
    dragged on the waveform; DONE stores the grid in the clip, "Save to Music" writes it to the
    song too, "Reset" takes the song's grid back and "Cancel" restores the grid as it was when
    editing began. The engine keeps the local grid outside its undo history; SYNC/FREE, master
    tempo and pitch changes each open an unnamed undo step of their own.

    Its owner makes a new editor whenever the clip's audio clip changes. GUI thread; the mix,
    the clip, the editor state, the menu host, the pointer and the clock outlive it. */
class ClipEditor : public QWidget
{
public:
    struct Services
    {
        kit::MenuHost* menus = nullptr;
        kit::PointerService* pointer = nullptr;
        toolkit::FrameClock* clock = nullptr;
    };

    static constexpr double lowestBpm = 40.0;
    static constexpr double highestBpm = 240.0;
    static constexpr int topBarHeight = 32;

    ClipEditor (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip, editing::MixEditorState& editor,
                std::function<void()> onSavedToMusic, Services services, QWidget* parent = nullptr);
    ~ClipEditor() override;

    // The editor's events, as its controls run them.
    void syncFreeTapped();
    void masterTempoTapped();
    void toggleDouble();
    void bpmValueTapped();
    void bpmSubmitted (double value);
    void bpmLeft (double value);
    void bpmDragged (double value, bool fine);
    void bpmDragEnded (double value, bool fine);
    void saveToClip();
    void saveToMusic();
    void resetToSong();
    void cancelEditing();

    /** Reads the clip again and shows what changed. */
    void refresh();

    bridge::Handle<MixClipHandle> clip() const noexcept { return editedClip; }
    editing::TimelineViewport& viewport() noexcept { return view; }
    kit::Value<bool>& editing() noexcept { return editingGrid; }
    const std::optional<double>& pendingBpm() const noexcept { return pending; }
    const ClipWaveformEditorState& state() const noexcept { return *editorState; }

    kit::TempoField& tempoField() const noexcept { return *tempo; }
    kit::SyncFreeSwitch& syncFreeSwitch() const noexcept { return *syncFree; }
    MasterTempoToggle& masterTempoToggle() const noexcept { return *masterTempo; }
    PitchOffsetControl& pitchOffset() const noexcept { return *pitch; }
    DoneButton& doneButton() const noexcept { return *done; }
    QWidget& cancelButton() const noexcept { return *cancel; }
    bool isTempoFieldDisabled() const;
    bool isPitchOffsetDisabled() const;
    ClipWaveformArea& waveformArea() const noexcept { return *area; }
    SongMiniature& miniature() const noexcept { return *songMiniature; }

private:
    bridge::Handle<BeatMapHandle> grid() const;
    void refreshBpmText();
    void applyPendingBpm();
    void switchTail();
    void editingChanged();

    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipHandle> editedClip;
    editing::MixEditorState& editor;
    std::function<void()> onSavedToMusic;
    Services services;

    editing::TimelineViewport view { 500.0, 10.0 };
    kit::Value<bool> editingGrid { false };
    std::optional<double> pending;

    kit::SyncFreeSwitch* syncFree = nullptr;
    kit::TempoField* tempo = nullptr;
    kit::DisabledWrapper* tempoWrapper = nullptr;
    MasterTempoToggle* masterTempo = nullptr;
    QWidget* idleGroup = nullptr;
    QWidget* editingGroup = nullptr;
    PitchOffsetControl* pitch = nullptr;
    DoneButton* done = nullptr;
    QWidget* cancel = nullptr;
    SongMiniature* songMiniature = nullptr;
    ClipWaveformArea* area = nullptr;

    kit::Listening editingListening;
    std::unique_ptr<ClipWaveformEditorState> editorState;
};
} // namespace editor
