/*
 * Builds the editor's top bar and keeps its controls in step with the editor and the engine's undo
 * history. A click on a toggle only writes the editor's value; the listener on that value then
 * redraws the toggle, so a change made elsewhere shows the same way. Undo and redo step the engine
 * and notify `historyStepped`, which brings the whole bar up to date through `refresh`. Gain,
 * output and mix changes touch only the colours of the history buttons.
 */
#include "ui/editor/MixEditorToolbar.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/MasterOutputMenu.h"
#include "ui/editor/MixGainField.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/ToggleIconButton.h"
#include "ui/kit/TransportButton.h"

#include <QHBoxLayout>

namespace editor
{
const QColor MixEditorToolbar::historyColour { 0xCA, 0xD4, 0xD7 };
const QColor MixEditorToolbar::noHistoryColour { 0x45, 0x50, 0x54 };
const QColor MixEditorToolbar::pausedTint { 0xC3, 0xDA, 0xDE };
const QColor MixEditorToolbar::pausedBackground { 0x03, 0x0A, 0x0E };

namespace
{
    const QColor exportColour { 0xE3, 0xE8, 0xEA };

    // Starts from the flat style's colours and replaces the icon's alone, the same field
    // `refreshHistory` recolours later. The click position the button reports is dropped.
    kit::AppButton::Options iconButton (const char* icon, const QColor& colour, std::function<void()> action)
    {
        kit::AppButton::Options options;
        options.icon = QString::fromLatin1 (icon);
        options.style = kit::AppButton::Style::flat;
        auto colours = kit::AppButton::styleColours (kit::AppButton::Style::flat);
        colours.icon = colour;
        options.colours = colours;
        options.size = QSize (32, 32);
        options.iconSize = 20;
        options.onClick = [action = std::move (action)] (QPoint) { action(); };
        return options;
    }

    QWidget* group (QWidget* parent, std::initializer_list<QWidget*> parts, int spacing)
    {
        auto* box = new QWidget (parent);
        auto* row = new QHBoxLayout (box);
        row->setContentsMargins (0, 0, 0, 0);
        row->setSpacing (spacing);
        for (auto* part : parts)
        {
            // The parts were created as children of the bar; from here the box owns them, and the
            // bar's pointers stay good as long as the box lives.
            part->setParent (box);
            row->addWidget (part, 0, Qt::AlignVCenter);
        }
        return box;
    }
} // namespace

// The text speaks of the lock, the argument of its opposite: free positioning true reads "OFF".
QString MixEditorToolbar::gridLockToolTip (bool freePositioning)
{
    // The glyph of the key names Ctrl on Linux.
    return QStringLiteral ("Grid lock mode: ") + (freePositioning ? QStringLiteral ("OFF") : QStringLiteral ("ON"))
           + QStringLiteral ("\n\nWhen enabled, all interactions on the timeline will snap to grid.\n\nKeyboard Shortcut: Hold ")
           + QStringLiteral ("Ctrl") + QStringLiteral (" key to temporarily disable snapping");
}

QString MixEditorToolbar::followToolTip (editing::FollowMode mode)
{
    if (mode == editing::FollowMode::paused)
        return QStringLiteral ("Follow playhead: PAUSED\n\nAuto-centering is paused because you scrolled manually. Click to resume, or it "
                               "will resume automatically the next time playback starts.");
    return QStringLiteral ("Follow playhead: ") + (mode == editing::FollowMode::off ? QStringLiteral ("OFF") : QStringLiteral ("ON"))
           + QStringLiteral ("\n\nWhen enabled, the timeline auto-scrolls to keep the playhead centered during playback.");
}

MixEditorToolbar::MixEditorToolbar (Inputs given, QWidget* parent) : QWidget (parent), inputs (std::move (given))
{
    // The toggles' handlers capture this reference by reference, which binds them to the editor
    // object and not to the local name, so they may run after the constructor has returned.
    auto& editor = inputs.editor;
    const auto mix = editor.mix();

    kit::ToggleIconButton::Options toggle;
    toggle.boxSize = 32;
    toggle.iconSize = 20;
    toggle.onTap = [&editor] { editor.freePositioning.set (! editor.freePositioning.get()); };
    gridLock = new kit::ToggleIconButton (toggle, this);
    toggle.onTap = [&editor] {
        const auto mode = editor.followMode.get();
        // Off gives true and the mode becomes following; following gives false and the mode
        // becomes off; paused gives false too, but the test for paused below still turns it to
        // following.
        const bool selected = mode == editing::FollowMode::off;   // the toggle's new value
        editor.followMode.set (mode == editing::FollowMode::paused || selected ? editing::FollowMode::following : editing::FollowMode::off);
    };
    follow = new kit::ToggleIconButton (toggle, this);

    undo = new kit::AppButton (iconButton (undoIcon, noHistoryColour, [this] {
        editing::undo (inputs.editor.mix());
        // Pruned before the notification, so listeners of `historyStepped` already see the
        // selection that fits the stepped mix.
        inputs.editor.pruneSelection();
        inputs.editor.historyStepped.notify();
    }), this);
    redo = new kit::AppButton (iconButton (redoIcon, noHistoryColour, [this] {
        editing::redo (inputs.editor.mix());
        inputs.editor.pruneSelection();
        inputs.editor.historyStepped.notify();
    }), this);

    // Stays empty without a registry, and the transport button is then built with no action.
    std::function<void()> play;
    if (inputs.actions != nullptr)
        play = [registry = inputs.actions] { registry->invoke (editing::EditorIntent::playOrStop); };
    transport = new kit::TransportButton (kit::TransportButton::Kind::playStop, false, std::move (play), this);

    gain = new MixGainField (mix, inputs.player, this);
    gain->onGainChanged = [this] { refreshHistory(); };
    output = new MasterOutputMenu (mix, inputs.menus, this);
    output->onChanged = [this] { refreshHistory(); };

    exporter = new kit::AppButton (iconButton (exportIcon, exportColour, [this] { exportPressed(); }), this);
    new kit::DelayedToolTip (*exporter, QStringLiteral ("Export mix"));

    // A click on one of these leaves the keyboard focus where it was, so the editor's keys go on
    // working after it.
    for (QWidget* button : { static_cast<QWidget*> (gridLock), static_cast<QWidget*> (follow), static_cast<QWidget*> (undo),
                             static_cast<QWidget*> (redo), static_cast<QWidget*> (transport), static_cast<QWidget*> (exporter),
                             static_cast<QWidget*> (output) })
        button->setFocusPolicy (Qt::NoFocus);

    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (0);
    row->addSpacing (8);
    const QWidget* parts[] = { group (this, { gridLock, follow }, 16), group (this, { undo, redo }, 4), transport,
                               group (this, { gain, output }, 12), exporter };
    // Puts a stretch before each part but the first: five parts get four equal stretches, which
    // hold the toggles at the left and the export button at the right edge.
    bool first = true;
    for (const QWidget* part : parts)
    {
        if (! std::exchange (first, false))
            row->addStretch (1);
        row->addWidget (const_cast<QWidget*> (part), 0, Qt::AlignVCenter);
    }

    kit::ViewScope::Config config;
    config.push_back (kit::ViewScope::listening ("free positioning", editor.freePositioning, [this] { showFreePositioning(); }));
    config.push_back (kit::ViewScope::listening ("follow mode", editor.followMode, [this] { showFollowMode(); }));
    config.push_back (kit::ViewScope::listening ("history", editor.historyStepped, [this] { refresh(); }));
    scope.reconfigure (std::move (config));
    // Without a mix there is nothing to subscribe to, and the history buttons stay dim.
    if (! mix.isNull())
        mixChanges.subscribeToMix (mix, [this] { refreshHistory(); }, [this] { refreshHistory(); }, [this] { refreshHistory(); });

    // The toggles were created without icon or tooltip and the history buttons dim, so these calls
    // give the bar its first true look.
    showFreePositioning();
    showFollowMode();
    refreshHistory();
}

MixEditorToolbar::~MixEditorToolbar()
{
    // The listeners' callbacks use the bar's members and child widgets, so they are stopped while
    // those still exist.
    scope.end();
}

void MixEditorToolbar::refresh()
{
    gain->refresh();
    output->refresh();
    refreshHistory();
}

void MixEditorToolbar::showFreePositioning()
{
    const bool free = inputs.editor.freePositioning.get();
    // Changing a copy of the current options keeps the size and the tap handler set in the
    // constructor.
    auto options = gridLock->options();
    options.active = free;
    options.iconPath = QString::fromLatin1 (free ? gridLockOffIcon : gridLockOnIcon);
    options.toolTip = gridLockToolTip (free);
    gridLock->setOptions (std::move (options));
}

void MixEditorToolbar::showFollowMode()
{
    const auto mode = inputs.editor.followMode.get();
    auto options = follow->options();
    // Default options, read for their active colours. The options taken from the toggle still hold
    // the paused colours after a pause, so leaving that mode has to write the defaults back.
    const kit::ToggleIconButton::Options plain;
    options.active = mode != editing::FollowMode::off;
    // Paused shows the off icon although the toggle counts as active; the tint and background
    // below set it apart from off.
    options.iconPath = QString::fromLatin1 (mode == editing::FollowMode::following ? followOnIcon : followOffIcon);
    options.toolTip = followToolTip (mode);
    const bool paused = mode == editing::FollowMode::paused;
    options.activeIcon = paused ? pausedTint : plain.activeIcon;
    options.activeBackground = paused ? pausedBackground : plain.activeBackground;
    follow->setOptions (std::move (options));
}

void MixEditorToolbar::refreshHistory()
{
    const auto mix = inputs.editor.mix();
    // The null test comes first, so the engine is not asked about a null mix.
    const bool canUndo = ! mix.isNull() && MIXWELL_ENGINE (mix_canUndo) (mix);
    const bool canRedo = ! mix.isNull() && MIXWELL_ENGINE (mix_canRedo) (mix);
    for (auto [button, can] : { std::pair { undo, canUndo }, std::pair { redo, canRedo } })
    {
        auto options = button->options();
        auto colours = options.colours.value_or (kit::AppButton::styleColours (kit::AppButton::Style::flat));
        colours.icon = can ? historyColour : noHistoryColour;
        options.colours = colours;
        button->setOptions (std::move (options));
    }
}

// Does nothing, and says nothing, while an export runs, when the project or its mix is null, or
// when no dialog opener was given. The mix is looked up from the project at each press, not taken
// from the editor.
void MixEditorToolbar::exportPressed()
{
    if (MIXWELL_ENGINE (kelvo_isMixExportingThreadRunning)())
        return;
    const auto mix = inputs.project.isNull() ? std::nullopt : bridge::loadedMixOf (inputs.project);
    if (! mix || mix->isNull() || ! inputs.openExport)
        return;
    inputs.openExport (*mix);
}
} // namespace editor
