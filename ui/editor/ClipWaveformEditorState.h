#pragma once

#include "toolkit/FrameClock.h"
#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/Handle.h"
#include "ui/bridge/ThumbnailPoller.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kit
{
class TempoField;
}

namespace editor
{
/** Where a clip's waveform editor was last scrolled and zoomed, kept per clip unique id for
    the life of the editor screen so that reopening a clip shows it as it was left. */
struct RememberedViewport
{
    double firstVisibleBeat = 0.0;
    double zoom = 0.0;
    friend bool operator== (const RememberedViewport&, const RememberedViewport&) = default;
};
/** The editor screen's per-clip view states (`MixEditorState::clipViewStates`), which hold a
    `RememberedViewport` for each clip the waveform editor has shown. */
using ClipViewStates = std::map<std::int32_t, std::shared_ptr<void>>;
/** The viewport remembered for the clip `id`, if any. */
std::optional<RememberedViewport> rememberedViewport (const ClipViewStates& states, std::int32_t id);

/** The clip's grid as it was when beat-grid editing began. */
struct BeatGridSnapshot
{
    double gridOriginSecs = 0.0;
    double bpm = 0.0;
};

/** The live state of the clip waveform editor: it follows the clip's audio playhead every
    frame (the engine moves it without telling), polls the clip's thumbnails until they are
    complete, remembers the editor's viewport per clip, and snapshots the grid when beat-grid
    editing starts. Its whole life is the editor's: made when the editor starts, and its end
    stops the ticker, removes the listeners, saves a grid still being edited into the clip and
    unsubscribes from the clip.

    GUI thread only. The viewport, the editing flag, the shared map and the tempo field must
    outlive it (the field may be null or go first). */
class ClipWaveformEditorState
{
public:
    struct Config
    {
        bridge::Handle<MixClipHandle> clip;
        editing::TimelineViewport* viewport = nullptr;
        kit::Value<bool>* beatGridEditing = nullptr;
        ClipViewStates* viewports = nullptr;
        /** The editor's tempo field: its text focused (and selected) when beat-grid editing starts. */
        kit::TempoField* tempoField = nullptr;
        /** Re-reads what the editor derives from the clip (at start and at each clip change). */
        std::function<void()> readDerivedValues;
        /** Redraws the editor (a clip change, a polled frame). */
        std::function<void()> rebuild;
    };

    explicit ClipWaveformEditorState (Config config, toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~ClipWaveformEditorState();
    ClipWaveformEditorState (const ClipWaveformEditorState&) = delete;
    ClipWaveformEditorState& operator= (const ClipWaveformEditorState&) = delete;

    /** The clip's audio playhead in seconds, set every frame. */
    kit::Value<double> playheadSecs;
    /** The grid when beat-grid editing last began; none before. */
    const std::optional<BeatGridSnapshot>& beatGridSnapshot() const noexcept { return snapshot; }

    bool isPollingThumbnails() const { return thumbnails.isPolling(); }

private:
    bool thumbnailsLoaded() const;
    void pollThumbnails();
    void rememberViewport();
    void beatGridEditingChanged();

    Config config;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    bridge::EngineSubscription subscription;
    bridge::ThumbnailPoller thumbnails;
    toolkit::FrameTicker playheadTicker;
    std::optional<BeatGridSnapshot> snapshot;
    QPointer<QWidget> tempoText;
    std::unique_ptr<QObject> selectOnFocus;
    kit::Listening viewportListening;
    kit::Listening editingListening;
};
} // namespace editor
