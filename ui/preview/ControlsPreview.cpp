// The "controls" scene: the shared pieces of the app in one window: the library page's top bar
// with the settings menu open below its button, a dialog frame with drop-downs, a progress bar
// and buttons, the switches and small controls, the key badges of the whole wheel (and of the
// fixture songs), a tempo box, the drop hint, and the transition presets panel over the
// engine's shipped presets.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "toolkit/ViewController.h"
#include "ui/app/DownloadMusicBanner.h"
#include "ui/app/SettingsMenu.h"
#include "ui/app/TopBar.h"
#include "ui/app/services/PackageInfo.h"
#include "ui/app/services/UrlLauncher.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/bridge/DropHint.h"
#include "ui/bridge/KeyBadge.h"
#include "ui/bridge/LibrarySelection.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/TempoBox.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/CollapsibleHeader.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DisabledWrapper.h"
#include "ui/kit/Dot.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/LabelledDropDown.h"
#include "ui/kit/MoreButton.h"
#include "ui/kit/ProgressBar.h"
#include "ui/kit/PulsingMarker.h"
#include "ui/kit/SearchField.h"
#include "ui/kit/StepperArrows.h"
#include "ui/kit/ToggleIconButton.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/TransportButton.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"
#include "ui/transitions/TransitionPresetsPanel.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace preview
{
namespace
{
    // What the scene keeps for the life of the program.
    struct ControlsFixture
    {
        // One host serves the settings menu, the dialog's drop-downs and the presets panel, so the
        // completeness test can ask this same object whether the menu it opened is still showing.
        kit::PopupMenuHost menus;
        bridge::LibrarySelection navigation;
        std::shared_ptr<toolkit::PreferenceStore> store;
        // Built over *store and declared after it: members are destroyed in reverse order, so the
        // preferences go before the store they were made from.
        std::unique_ptr<bridge::UiPreferences> preferences;
        // Empty until the completeness test has opened the settings menu. It both marks that the
        // opening has happened and identifies the menu to ask about on later polls.
        std::optional<int> settingsToken;
    };

    // The colour goes through a style sheet because QColor::name() gives the "#rrggbb" text that
    // fits the rule. The label belongs to the parent given here.
    QLabel* caption (const QString& text, QWidget* parent)
    {
        auto* label = new QLabel (text, parent);
        label->setFont (kit::Fonts::roboto (11, 500));
        label->setStyleSheet (QStringLiteral ("color: %1;").arg (kit::controlColours::midGrey.name()));
        return label;
    }

    // The button comes back without a parent, so the caller must hand it to a layout or a wrapper.
    // Pressing it does nothing, since the scene is only looked at.
    kit::AppButton* button (const QString& label, kit::AppButton::Style style, QString icon = {})
    {
        kit::AppButton::Options options;
        options.label = label;
        options.style = style;
        options.icon = std::move (icon);
        options.onClick = [] (QPoint) {};
        return new kit::AppButton (std::move (options));
    }

    // Builds the body with no parent, for the DialogFrame that receives it. The drop-downs open
    // through the host passed in, so that host must outlive the body.
    QWidget* dialogContent (kit::MenuHost& menus)
    {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout (body);
        column->setContentsMargins (0, 0, 0, 0);
        column->setSpacing (14);
        column->addWidget (new kit::LabelledDropDown (menus, "Format", { "WAV", "MP3", "FLAC", "AIFF" }, 0, [] (int) {}));
        column->addWidget (new kit::DropDownList (menus, "SAMPLE RATE", { "44100 Hz", "48000 Hz" }, 1, [] (int) {}));
        column->addWidget (new kit::ProgressBar (0.4));
        auto* buttons = new QHBoxLayout;
        // The stretch comes first, so it takes the spare width and pushes both buttons to the
        // right edge.
        buttons->addStretch();
        buttons->addWidget (button ("Cancel", kit::AppButton::Style::bordered));
        buttons->addWidget (button ("Export", kit::AppButton::Style::raised, "assets/icons/external_link.svg"));
        // Adding the row to a layout that already sits on body is also what makes the two buttons
        // children of body.
        column->addLayout (buttons);
        // Keeps the body at least 340 by 190 even where its contents would ask for less.
        body->setMinimumSize (340, 190);
        return body;
    }

    // A panel of the scene laid out on a grid.
    std::pair<QWidget*, QGridLayout*> gridPanel (QWidget* parent, int columnGap, int rowGap)
    {
        // The panel owns the grid set on it, so the caller may use the returned grid pointer only
        // as long as the panel lives.
        auto* panel = new QWidget (parent);
        auto* grid = new QGridLayout (panel);
        grid->setContentsMargins (0, 0, 0, 0);
        grid->setHorizontalSpacing (columnGap);
        grid->setVerticalSpacing (rowGap);
        return { panel, grid };
    }

    // Each row of the grid is made by one call of the local `line` function: the caption in column
    // 0, the controls side by side in column 1.
    QWidget* smallControls (QWidget* parent)
    {
        auto [panel, grid] = gridPanel (parent, 14, 6);
        int row = 0;
        // Captures by reference, which suits a lambda that is used only before this function
        // returns; `row` has to be shared so that each call continues below the last.
        const auto line = [&] (const QString& name, std::initializer_list<QWidget*> widgets) {
            grid->addWidget (caption (name, panel), row, 0);
            auto* cells = new QHBoxLayout;
            cells->setSpacing (10);
            // These widgets are created without parents, and `cells` is not on a widget yet. They
            // become children of the panel when the row is added to the grid below.
            for (auto* widget : widgets)
                cells->addWidget (widget);
            // Takes the spare width, so the controls stay together at the left.
            cells->addStretch();
            // The increment happens here, after the caption has used the same number: the first
            // call puts both parts in row 0 and leaves row at 1 for the next.
            grid->addLayout (cells, row++, 1);
        };
        line ("Switches", { new kit::ToggleSwitch (false, [] (bool) {}, 44), new kit::ToggleSwitch (true, [] (bool) {}, 44) });
        kit::ToggleIconButton::Options loop;
        loop.iconPath = "assets/icons/refresh.svg";
        loop.active = true;
        loop.onTap = [] {};
        // `active` is left at its default here, so the pair shows the button with and without the
        // flag set.
        kit::ToggleIconButton::Options help;
        help.iconPath = "assets/icons/help.svg";
        help.onTap = [] {};
        line ("Icon toggles", { new kit::ToggleIconButton (loop), new kit::ToggleIconButton (help), new kit::MoreButton ([] (QPoint) {}, "More"),
                                new kit::StepperArrows ([] {}, [] {}, true) });
        // The last button differs from the one before it in its flag and in getting an empty
        // callback instead of one that does nothing.
        line ("Transport", { new kit::TransportButton (kit::TransportButton::Kind::playPause, false, [] {}),
                             new kit::TransportButton (kit::TransportButton::Kind::playPause, true, [] {}),
                             new kit::TransportButton (kit::TransportButton::Kind::stop, false, [] {}),
                             new kit::TransportButton (kit::TransportButton::Kind::playStop, true, [] {}),
                             new kit::TransportButton (kit::TransportButton::Kind::playStop, false, {}) });
        kit::ToggleButton::Toggle solo;
        solo.label = "SOLO";
        solo.on = true;
        solo.size = QSize (56, 24);
        solo.onToggle = [] (bool) {};
        line ("Buttons", { new kit::EditButton ([] {}), new kit::ToggleButton (solo),
                           new kit::DisabledWrapper (button ("Disabled", kit::AppButton::Style::bordered), true) });
        line ("Dots", { new kit::Dot (8, kit::controlColours::lime), new kit::Dot (12, kit::controlColours::switchOn),
                        new kit::Dot (16, kit::controlColours::midGrey) });
        // The fixed width is set before the header joins the row, so it stays 220 wide however
        // much room the column gets.
        auto* header = new kit::CollapsibleHeader ("assets/icons/music_library.svg", "Collapsible header", false, [] (bool) {});
        header->setFixedWidth (220);
        line ("Header", { header });
        kit::SearchField::Options search;
        search.hint = "Search music";
        line ("Search", { new kit::SearchField (search) });
        return panel;
    }

    // Rows 0 and 1 hold the twelve numbers of each letter. Row 2 is shared: three badges of two
    // columns each from column 0, up to three songs in columns 6 to 8, and the tempo box over
    // columns 9 and 10.
    QWidget* badges (QWidget* parent)
    {
        auto [panel, grid] = gridPanel (parent, 6, 6);
        // The minor keys over the major ones, round the wheel.
        for (int kind = 0; kind < 2; ++kind)
            for (int number = 1; number <= 12; ++number)
            {
                // Kind 0 with number 1 gives "1A" at row 0, column 0; kind 1 with number 12 gives
                // "12B" at row 1, column 11.
                const QString key = QString::number (number) + (kind == 0 ? "A" : "B");
                grid->addWidget (new bridge::KeyBadge (bridge::KeyBadge::Content { key, std::nullopt }), kind, number - 1);
            }
        // Unlike the wheel's badges, these three carry a second value: a positive one, zero and a
        // negative one. Zero is a value of its own here, distinct from the nullopt used above.
        grid->addWidget (new bridge::KeyBadge (bridge::KeyBadge::Content { "8A", 2 }), 2, 0, 1, 2);
        grid->addWidget (new bridge::KeyBadge (bridge::KeyBadge::Content { "8A", 0 }), 2, 2, 1, 2);
        grid->addWidget (new bridge::KeyBadge (bridge::KeyBadge::Content { "3B", -1 }), 2, 4, 1, 2);
        int column = 6;
        for (const auto& info : fixtureSongs())
        {
            const auto song = bridge::SongRecord::fromInfo (info);
            // The column moves on after each badge and the loop ends at 9, so at most three songs
            // are shown and the tempo box's columns stay free. With fewer songs the cells are left
            // empty.
            grid->addWidget (new bridge::KeyBadge (song), 2, column++);
            if (column >= 9)
                break;
        }
        // The emptiness check guards front(), so without songs the tempo box is left out and the
        // rest of the panel is still built.
        if (const auto songs = fixtureSongs(); ! songs.empty())
            grid->addWidget (new bridge::TempoBox (bridge::SongRecord::fromInfo (songs.front())), 2, 9, 1, 2);
        return panel;
    }

    // Space for the marker to pulse over, with the marker at its middle.
    class MarkerStrip : public QWidget
    {
    public:
        // The marker is a child of the strip, which therefore deletes it; the member is a plain
        // pointer for placing it.
        explicit MarkerStrip (QWidget* parent) : QWidget (parent), marker (new kit::PulsingMarker (this)) { setFixedSize (120, 40); }

    protected:
        // At the fixed size of 120 by 40 the marker is placed with 60.0 and 40. Dividing by 2.0
        // keeps the half pixel should the width become odd.
        void resizeEvent (QResizeEvent*) override { marker->placeAt (width() / 2.0, height()); }
        // The painter is a temporary, so it has finished before the event returns, as Qt requires.
        // Qt paints children after their parent, which keeps this fill under the marker.
        void paintEvent (QPaintEvent*) override { QPainter (this).fillRect (rect(), kit::controlColours::fieldSurface); }

    private:
        kit::PulsingMarker* marker;
    };
} // namespace

bool buildControlsScene (SceneContext& context)
{
    // Static, so the widgets can go on using its menus, navigation and preferences after this
    // function returns, and the completeness test can reach it without a capture.
    static ControlsFixture fixture;
    auto* scene = sceneWidget (context.host, "ui_preview controls");
    scene->setAutoFillBackground (true);
    fixture.store = toolkit::PreferenceStore::load (toolkit::PreferenceStore::defaultFile());
    fixture.preferences = std::make_unique<bridge::UiPreferences> (*fixture.store);
    // Overwrites any dismissal held in the store before the banner is built further down, so an
    // earlier one does not carry into this scene.
    fixture.preferences->downloadMusicBannerDismissed().write (false);

    auto* column = new QVBoxLayout (scene);
    column->setContentsMargins (0, 0, 0, 16);
    column->setSpacing (12);

    // The top bar, with the main bar's settings button at its right.
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins (0, 0, 16, 0);
    app::TopBar::Slots parts;
    parts.importAudio = [] (QPoint) {};
    auto* bar = new app::TopBar (fixture.navigation, parts, scene);
    // The stretch gives the bar all the spare width, which leaves the settings button at its own
    // width on the right.
    barRow->addWidget (bar, 1);
    app::SettingsMenu::Actions settings;
    settings.version = app::PackageInfo::version();
    settings.helpPage = [] {};
    settings.giveFeedback = [] {};
    auto* settingsButton = new app::SettingsMenu (fixture.menus, settings, scene);
    barRow->addWidget (settingsButton);
    column->addLayout (barRow);

    auto* body = new QHBoxLayout;
    body->setContentsMargins (16, 0, 16, 0);
    body->setSpacing (24);
    kit::DialogFrame::Options frame;
    frame.title = "Export mix";
    auto* dialog = new kit::DialogFrame (dialogContent (fixture.menus), frame, scene);
    // Aligned to the top, the dialog keeps its own height instead of being stretched to that of
    // the row.
    body->addWidget (dialog, 0, Qt::AlignTop);

    auto* middle = new QVBoxLayout;
    middle->setSpacing (14);
    middle->addWidget (smallControls (scene));
    auto* markerRow = new QHBoxLayout;
    markerRow->addWidget (caption ("Pulsing marker", scene));
    markerRow->addWidget (new MarkerStrip (scene));
    markerRow->addStretch();
    middle->addLayout (markerRow);
    middle->addStretch();
    // Only this column of the three has a stretch factor, so it takes the width the dialog and the
    // presets panel leave.
    body->addLayout (middle, 1);

    transitions::TransitionPresetsPanel::Config presets;
    presets.library = bridge::presetLibraryHandle();
    // The id is written with its space as %20.
    presets.currentPresetId = "X%20Fade.mtp";
    presets.apply = [] (transitions::TransitionPresetsPanel::Preset) {};
    presets.add = [] {};
    auto* panel = new transitions::TransitionPresetsPanel (fixture.menus, presets, scene);
    panel->setFixedSize (280, 260);
    auto* right = new QVBoxLayout;
    right->addWidget (caption ("Transition presets", scene));
    right->addWidget (panel);
    right->addStretch();
    body->addLayout (right);
    // The body takes the height left between the top bar and the lower part.
    column->addLayout (body, 1);

    auto* lower = new QVBoxLayout;
    lower->setContentsMargins (16, 0, 16, 0);
    lower->setSpacing (10);
    lower->addWidget (caption ("Key badges", scene));
    lower->addWidget (badges (scene));
    auto* hints = new QHBoxLayout;
    hints->addWidget (new bridge::DropHint (false, scene));
    hints->addWidget (new bridge::DropHint (true, scene));
    lower->addLayout (hints);
    lower->addWidget (new app::DownloadMusicBanner (*fixture.preferences, app::UrlLauncher::system(), "https://mixwell.app", scene));
    column->addLayout (lower);

    // The settings menu opens below its button once the window is shown and laid out.
    context.ready ([panel, settingsButton] {
        // The scene is built before the host shows its window, so the first polls may find the
        // button hidden. Opening the menu waits for a later poll.
        if (! settingsButton->isVisible())
            return false;
        // The comma operator opens the menu first and then reads the token of what was opened. The
        // test is for an empty optional, not a zero, so any token stops later polls from opening
        // the menu again.
        if (! fixture.settingsToken)
            fixture.settingsToken = (settingsButton->openMenu(), fixture.menus.lastOpened());
        // Both parts must hold in the same poll: that very menu is open, and the presets panel has
        // rows in its common tab. A menu that closes is not reopened, so the test would then stay
        // false until the time limit.
        return fixture.menus.isOpen (*fixture.settingsToken) && ! panel->rowsOf (transitions::TransitionPresetsPanel::Tab::common).empty();
    });
    return true;
}
} // namespace preview
