/*
 * Keeps a clip's waveform editor in step with the engine for as long as the object lives. The
 * constructor reads the derived values, then subscribes to the clip, starts thumbnail loading and
 * polling, and starts the ticker that copies the playhead. Listeners store the viewport in a
 * shared type-erased map, which the free function reads back, and snapshot the grid when editing
 * begins.
 */
#include "ui/editor/ClipWaveformEditorState.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/TempoField.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace editor
{
namespace
{
    // Selects the whole text of a field each time it gains focus, so a new tempo replaces the
    // old one as it is typed.
    class SelectAllOnFocus : public QObject
    {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter (QObject* watched, QEvent* event) override
        {
            // The selection waits for the event loop, because the field handles this event after
            // the filter and a mouse press would then clear a selection made here. With the field
            // as context, the call is dropped if the field is destroyed first.
            if (event->type() == QEvent::FocusIn)
                if (auto* field = qobject_cast<QLineEdit*> (watched))
                    QTimer::singleShot (0, field, [field] { field->selectAll(); });
            return false;
        }
    };
} // namespace

std::optional<RememberedViewport> rememberedViewport (const ClipViewStates& states, std::int32_t id)
{
    const auto found = states.find (id);
    if (found == states.end() || found->second == nullptr)
        return std::nullopt;
    // The cast is unchecked, so each non-null entry in the map must hold this type.
    return *std::static_pointer_cast<RememberedViewport> (found->second);
}

ClipWaveformEditorState::ClipWaveformEditorState (Config configToUse, toolkit::FrameClock& clock)
    : config (std::move (configToUse)),
      subscription (guard),
      thumbnails ([this] { pollThumbnails(); }, clock),
      playheadTicker ([this] {
          playheadSecs.set (MIXWELL_ENGINE (audioClip_playheadPositionInSecs) (MIXWELL_ENGINE (mixClip_audioClip) (config.clip)));
      }, clock),
      tempoText (config.tempoField != nullptr ? &config.tempoField->textField() : nullptr)
{
    if (config.readDerivedValues)
        config.readDerivedValues();

    subscription.subscribeToClip (config.clip, [this] {
        if (config.rebuild)
            config.rebuild();
        if (config.readDerivedValues)
            config.readDerivedValues();
    });

    if (config.viewport != nullptr)
        viewportListening = config.viewport->changed.listen ([this] { rememberViewport(); });

    MIXWELL_ENGINE (mixClip_startLoadingAudioThumbnail) (config.clip);
    thumbnails.check (thumbnailsLoaded());

    playheadTicker.start();

    if (config.beatGridEditing != nullptr)
        editingListening = config.beatGridEditing->listen ([this] { beatGridEditingChanged(); });

    if (tempoText != nullptr)
    {
        selectOnFocus = std::make_unique<SelectAllOnFocus>();
        tempoText->installEventFilter (selectOnFocus.get());
    }
}

ClipWaveformEditorState::~ClipWaveformEditorState()
{
    // The callbacks end before the members they use are destroyed. The subscription stays in place
    // until the grid is saved, which happens only if editing is still on.
    playheadTicker.stop();
    thumbnails.stop();
    viewportListening.reset();
    editingListening.reset();
    if (tempoText != nullptr && selectOnFocus != nullptr)
        tempoText->removeEventFilter (selectOnFocus.get());
    if (config.beatGridEditing != nullptr && config.beatGridEditing->get())
        MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (config.clip);
    subscription.unsubscribe();
}

bool ClipWaveformEditorState::thumbnailsLoaded() const
{
    return MIXWELL_ENGINE (mixClip_isAudioThumbnailFullyLoaded) (config.clip);
}

void ClipWaveformEditorState::pollThumbnails()
{
    if (thumbnailsLoaded())
        thumbnails.stop();
    // Runs on the final poll too, so the completed thumbnails are drawn.
    if (config.rebuild)
        config.rebuild();
}

void ClipWaveformEditorState::rememberViewport()
{
    if (config.viewports == nullptr)
        return;
    // Replaces the entry with a new object, so a pointer taken earlier keeps its old values. The
    // viewport needs no null check, since this runs only from its own listener.
    const auto id = static_cast<std::int32_t> (MIXWELL_ENGINE (mixClip_uniqueId) (config.clip));
    (*config.viewports)[id] = std::make_shared<RememberedViewport> (RememberedViewport { config.viewport->firstVisibleBeat(), config.viewport->zoom() });
}

void ClipWaveformEditorState::beatGridEditingChanged()
{
    // Turning editing off leaves the last snapshot in place; turning it on again overwrites it.
    if (! config.beatGridEditing->get())
        return;
    const auto grid = MIXWELL_ENGINE (mixClip_localBeatMap) (config.clip);
    snapshot = BeatGridSnapshot { MIXWELL_ENGINE (beatMap_gridOriginSecs) (grid), MIXWELL_ENGINE (beatMap_bpm) (grid) };
    if (tempoText != nullptr)
        tempoText->setFocus (Qt::OtherFocusReason);
}
} // namespace editor
