#pragma once

#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/Handle.h"
#include "ui/editor/ClipEditor.h"
#include "ui/kit/Notifier.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include <QLabel>

namespace bridge
{
class ArtworkLoader;
class PreferenceFlag;
} // namespace bridge

namespace editing
{
class MixClipboard;
}

namespace kit
{
class FolderPicker;
class SmallIconButton;
class ToggleIconButton;
} // namespace kit

namespace editor
{
class ClipStemsBar;
class ClipTrimControl;

/** The bottom panel of the mix editor while one clip is selected: a 48 px header (the song's
    artwork, or a warning when its file is missing, the clip's label, its stems bar, then the
    auto-gain toggle, the trim knob and the remove button) over the clip editor, or over a
    message naming the missing file. The body is empty while the bottom panel is collapsed.

    The panel follows the clip's changes, and makes a new editor when the clip's audio clip
    changes. When the selection changes and the mix no longer holds the clip (it was removed),
    or the panel removed it itself, the panel lets go of the clip: nothing it does afterwards
    reaches the clip's handle. GUI thread; everything it is given outlives it. */
class ClipPanel : public QWidget
{
public:
    struct Services
    {
        ClipEditor::Services editor;
        bridge::ArtworkLoader* artwork = nullptr;
        /** `mixEditorBottomPanelCollapsed`; null: never collapsed. */
        bridge::PreferenceFlag* bottomPanelCollapsed = nullptr;
        editing::MixClipboard* clipboard = nullptr;
        kit::FolderPicker* folders = nullptr;
    };

    static constexpr int headerHeight = 48;
    static constexpr const char* removedClipUndoName = "Removed clip";

    static QString autoGainToolTip();
    static QString missingFileText (const QString& path);

    ClipPanel (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip, editing::MixEditorState& editor, Services services,
               QWidget* parent = nullptr);
    ~ClipPanel() override;

    /** Shows another clip (the change registration moves to it). */
    void setClip (bridge::Handle<MixClipHandle> clip);
    bridge::Handle<MixClipHandle> clip() const noexcept { return shownClip; }
    /** Reads the clip again. */
    void refresh();

    void toggleAutoGain();
    void removeClip();

    ClipEditor* clipEditor() const noexcept { return editorView.data(); }
    QLabel& label() const noexcept { return *title; }
    /** The missing file's message, null while the clip plays. */
    QLabel* missingMessage() const noexcept { return message.data(); }
    kit::ToggleIconButton& autoGainToggle() const noexcept { return *autoGain; }
    ClipTrimControl& trimControl() const noexcept { return *trim; }
    kit::SmallIconButton& removeButton() const noexcept { return *remove; }
    ClipStemsBar* stemsBar() const noexcept { return stems; }
    /** The warning octagon shows in place of the artwork. */
    bool showsWarning() const;

private:
    void rebuildHeader();
    void rebuildBody();
    void selectionChanged();
    void letGo();

    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipHandle> shownClip;
    editing::MixEditorState& editor;
    Services services;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    bridge::EngineSubscription subscription { guard };
    kit::Listening selectionListening;
    kit::Listening collapsedListening;

    QWidget* header = nullptr;
    QWidget* picture = nullptr;
    QWidget* warning = nullptr;
    QLabel* title = nullptr;
    ClipStemsBar* stems = nullptr;
    QWidget* stemsSlot = nullptr;
    kit::ToggleIconButton* autoGain = nullptr;
    ClipTrimControl* trim = nullptr;
    kit::SmallIconButton* remove = nullptr;
    QWidget* body = nullptr;
    QPointer<ClipEditor> editorView;
    QPointer<QLabel> message;
    AudioClipHandle editorAudioClip = nullptr;
    bool playable = false;
};
} // namespace editor
