#pragma once

#include "ui/app/SettingsMenu.h"
#include "ui/bridge/Handle.h"
#include "ui/kit/Notifier.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace bridge
{
class AudioEngineBridge;
class AudioImportService;
class LibrarySelection;
class MixExportController;
class UiPreferences;
}

namespace kit
{
class PointerService;
class DialogHost;
class MenuHost;
class PeakHoldMeter;
}

namespace editing
{
class MixClipboard;
}

namespace library
{
class MixTabs;
class MixesPanel;
struct MixTab;
}

namespace toolkit
{
class FrameClock;
}

namespace editor
{
class LibraryPage;
class PreviewPlayerBar;
class TutorialsButton;
}

namespace app
{
class SelectAudioDeviceButton;
class TabBar;
class TopBar;

/** The whole window once the library has loaded: a black bar 40 high on the page's background
    and, below it, the page of the current tab.

    The bar, left to right: 84 px left empty for the window's own buttons, the tab bar, a drag
    area taking the rest of the width (dragging it moves the window, a double click maximises or
    restores it), the tutorials chip, the audio CPU meter (80 wide with 4 px around it, only
    while `showAudioCPUMeter` is on; it reads the engine's load every frame), "SELECT AUDIO
    DEVICE" while no output is open, a divider and the settings button.

    The body: for the library tab its header bar and the library page (the mixes box holds the
    mixes panel) over the preview bar; for a mix tab the page the editor or template hook makes
    for it (empty without one). Ctrl+T opens a "New Mix" tab, Ctrl+W closes the current one;
    held keys do not repeat them.

    `start` (on first show, or by hand) makes the tab model, follows the application's return to
    the foreground, makes the application menu for the logo and the export controller, and after
    the first frame runs the automatic update check.

    GUI thread; the engine bridge, the preferences, the hosts and the clock outlive the page. */
class MainPage : public QWidget
{
public:
    static constexpr int barHeight = 40;
    static constexpr int windowButtonsWidth = 84;
    static constexpr int meterMargin = 4;
    static QColor background() { return { 29, 33, 36 }; }
    static QColor barBackground() { return { 0, 0, 0 }; }
    static QColor dividerColour() { return { 60, 69, 73 }; }

    /** Makes the page of a mix tab, a child of `parent`; the page keeps it while the tab shows. */
    using TabPageMaker = std::function<QWidget* (library::MixTab& tab, QWidget* parent)>;

    struct Services
    {
        bridge::AudioEngineBridge& engine;
        bridge::UiPreferences& preferences;
        kit::DialogHost& dialogs;
        /** Where the page's menus open; the page's own popup host when none. */
        kit::MenuHost* menus;
        toolkit::FrameClock& clock;
        /** The pointer the editor's drags read and move; one that stays still when none. */
        kit::PointerService* pointer = nullptr;
    };

    /** What the page hands to others; each may be left empty. */
    struct Hooks
    {
        /** The settings menu's rows; "Audio settings..." is the page's own. */
        SettingsMenu::Actions settings;
        /** The update check; `showUpToDate` is false for the automatic one after the first frame. */
        std::function<void (bool showUpToDate)> checkForUpdates;
        std::function<void()> about;
        std::function<void()> quit;
        /** The logo's secondary click (the diagnostics menu), on the page's menu host. */
        std::function<void (kit::MenuHost& menus, QPoint globalPosition)> diagnostics;
        /** "Export..." of a mix card. */
        std::function<void (bridge::Handle<ProjectHandle>)> exportProject;
        TabPageMaker editorPage;
        TabPageMaker templatePage;
        /** Told the name of each step of `start` as it runs (tests, diagnostics). */
        std::function<void (const char* step)> startStep;
    };

    explicit MainPage (Services services, Hooks hooks = {}, QWidget* parent = nullptr);
    ~MainPage() override;

    /** Runs once; later calls do nothing. */
    void start();
    bool started() const noexcept { return tabModel != nullptr; }

    /** Null before `start`. */
    library::MixTabs* tabs() const noexcept { return tabModel.get(); }
    bridge::MixExportController* exportController() const noexcept { return exporter.get(); }

    /** Ctrl+T and Ctrl+W. */
    void newMix();
    void closeTab();
    /** "+": a new tab that chooses its starting template. */
    void newTemplatePage();
    void openApplicationMenu (QPoint globalPosition);
    void openAudioSettings();

    QWidget& bar() const noexcept { return *topBar; }
    TabBar* tabBar() const noexcept { return tabsView; }
    QWidget& dragArea() const noexcept;
    /** Null while the meter is switched off. */
    kit::PeakHoldMeter* cpuMeter() const noexcept { return meter; }
    SelectAudioDeviceButton& selectDeviceButton() const noexcept { return *selectDevice; }
    SettingsMenu& settingsButton() const noexcept { return *settingsMenu; }
    editor::TutorialsButton& tutorialsChip() const noexcept { return *tutorials; }
    /** What the body shows now (null before `start`). */
    QWidget* bodyPage() const noexcept { return shownPage; }
    editor::LibraryPage* libraryPage() const noexcept { return library; }
    TopBar* libraryHeader() const noexcept { return header; }
    /** What the library tab shows (null before `start`). */
    bridge::LibrarySelection* librarySelection() const noexcept;
    library::MixesPanel* mixesPanel() const noexcept { return mixes; }
    /** The strip along the bottom; shown on the library tab only. */
    editor::PreviewPlayerBar* previewBar() const noexcept { return preview; }
    bridge::AudioImportService* importService() const noexcept { return importer.get(); }

protected:
    void paintEvent (QPaintEvent*) override;
    void showEvent (QShowEvent*) override;
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    class DragArea;
    struct LibraryParts;
    void buildBar();
    void followMeterPreference();
    void showCurrentTab();
    QWidget* makeLibraryBody();
    /** The page of an editing tab: its mix's editor screen. */
    QWidget* makeEditorScreen (library::MixTab& tab, QWidget* parent);
    /** The hooks the page fills itself where its owner left them empty. */
    void fillOwnHooks();
    void step (const char* name);

    Services services;
    Hooks hooks;
    std::unique_ptr<kit::MenuHost> ownMenus;
    kit::MenuHost* menus = nullptr;
    QVBoxLayout* column = nullptr;
    QWidget* topBar = nullptr;
    QHBoxLayout* barRow = nullptr;
    TabBar* tabsView = nullptr;
    QWidget* tabsSlot = nullptr;
    DragArea* dragZone = nullptr;
    editor::TutorialsButton* tutorials = nullptr;
    QWidget* meterSlot = nullptr;
    kit::PeakHoldMeter* meter = nullptr;
    SelectAudioDeviceButton* selectDevice = nullptr;
    SettingsMenu* settingsMenu = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* bodyColumn = nullptr;
    QWidget* libraryBody = nullptr;
    editor::LibraryPage* library = nullptr;
    TopBar* header = nullptr;
    library::MixesPanel* mixes = nullptr;
    editor::PreviewPlayerBar* preview = nullptr;
    QWidget* shownPage = nullptr;
    QWidget* tabPage = nullptr;
    QString tabPageKey;
    std::unique_ptr<LibraryParts> parts;
    std::unique_ptr<library::MixTabs> tabModel;
    std::unique_ptr<bridge::MixExportController> exporter;
    std::unique_ptr<bridge::AudioImportService> importer;
    std::unique_ptr<editing::MixClipboard> clipboard;
    std::unique_ptr<kit::PointerService> stillPointer;
    std::shared_ptr<int> lifetime = std::make_shared<int> (0);
    bool newMixHeld = false;
    bool closeTabHeld = false;
    kit::Listening meterPreference;
    kit::Listening tabsChanged;
    kit::Listening exportChanged;
};
} // namespace app
