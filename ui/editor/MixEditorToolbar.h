#pragma once

#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/Handle.h"
#include "ui/kit/ViewScope.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace bridge
{
class MixPlayerModel;
}

namespace editing
{
class EditorActionRegistry;
class MixEditorState;
enum class FollowMode;
} // namespace editing

namespace kit
{
class AppButton;
class MenuHost;
class ToggleIconButton;
class TransportButton;
} // namespace kit

namespace editor
{
class MasterOutputMenu;
class MixGainField;

/** The mix editor's top bar, one row spread over its width: 8 px, the grid lock and follow
    playhead toggles (16 px apart), undo and redo, the transport, the master gain row with the
    master output menu 12 px to its right, and the export button.

    The toggles show and write the editor's `freePositioning` and `followMode`: a click on the
    follow toggle while paused resumes following, while following turns it off. Undo and redo
    are light while the mix can undo or redo and dim while not; a press undoes or redoes in any
    case. Their colours are read afresh whenever the mix reports a change, after each change the
    bar itself made, after every undo or redo of the editor (when the gain and the output
    settings are read again too) and at `refresh`, so they never show a stale history. Export opens the
    export dialog (`openExport`) for the project's mix unless an export runs or the project has
    no mix. Buttons take no keyboard focus. GUI thread; everything given outlives the bar. */
class MixEditorToolbar : public QWidget
{
public:
    struct Inputs
    {
        editing::MixEditorState& editor;
        bridge::Handle<ProjectHandle> project;
        /** The play command of the transport; may be null (no transport action). */
        const editing::EditorActionRegistry* actions = nullptr;
        /** The master meter; may be null (no meter). */
        bridge::MixPlayerModel* player = nullptr;
        kit::MenuHost& menus;
        /** Opens the export dialog for a mix. */
        std::function<void (bridge::Handle<MixHandle>)> openExport;
    };

    static constexpr const char* gridLockOnIcon = "assets/icons/grid_lock_on.svg";
    static constexpr const char* gridLockOffIcon = "assets/icons/grid_lock_off.svg";
    static constexpr const char* followOnIcon = "assets/icons/follow_playhead_on.svg";
    static constexpr const char* followOffIcon = "assets/icons/follow_playhead_off.svg";
    static constexpr const char* undoIcon = "assets/icons/undo.svg";
    static constexpr const char* redoIcon = "assets/icons/redo.svg";
    static constexpr const char* exportIcon = "assets/icons/share.svg";
    static const QColor historyColour;       // CAD4D7: something to undo or redo
    static const QColor noHistoryColour;     // 455054
    static const QColor pausedTint;          // C3DADE
    static const QColor pausedBackground;    // 030A0E

    explicit MixEditorToolbar (Inputs inputs, QWidget* parent = nullptr);
    ~MixEditorToolbar() override;

    /** Reads the undo history, the gain and the output settings again. */
    void refresh();

    static QString gridLockToolTip (bool freePositioning);
    static QString followToolTip (editing::FollowMode mode);

    kit::ToggleIconButton& gridLockToggle() const noexcept { return *gridLock; }
    kit::ToggleIconButton& followToggle() const noexcept { return *follow; }
    kit::AppButton& undoButton() const noexcept { return *undo; }
    kit::AppButton& redoButton() const noexcept { return *redo; }
    kit::AppButton& exportButton() const noexcept { return *exporter; }
    kit::TransportButton& transportButton() const noexcept { return *transport; }
    MixGainField& gainField() const noexcept { return *gain; }
    MasterOutputMenu& masterOutputMenu() const noexcept { return *output; }

private:
    void showFreePositioning();
    void showFollowMode();
    void refreshHistory();
    void exportPressed();

    Inputs inputs;
    kit::ToggleIconButton* gridLock;
    kit::ToggleIconButton* follow;
    kit::AppButton* undo;
    kit::AppButton* redo;
    kit::TransportButton* transport;
    MixGainField* gain;
    MasterOutputMenu* output;
    kit::AppButton* exporter;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    bridge::EngineSubscription mixChanges { guard };
    kit::ViewScope scope;
};
} // namespace editor
