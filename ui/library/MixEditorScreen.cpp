/*
 * Builds the mix editor's page and keeps it in step with the tab's editor state, the preferences
 * and the export controller. The page stacks a header, an overview strip, the lanes and a bottom
 * panel, and that panel holds a tab rail, the chosen tab's content and the decks column. Handlers
 * mostly write a preference or an observable value, and the listeners registered in the
 * constructor then lay out or rebuild the views. Editor, viewport and deck pairs belong to the tab
 * session, not to the screen. While this mix is being exported, a progress view replaces the page,
 * which is hidden but kept.
 */
#include "ui/library/MixEditorScreen.h"

#include "toolkit/FrameClock.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/LibraryListController.h"
#include "ui/bridge/MixExportController.h"
#include "ui/bridge/PreferenceKeys.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasState.h"
#include "ui/editor/ClipPanel.h"
#include "ui/editor/DecksPlaylistHeader.h"
#include "ui/editor/ExportProgressView.h"
#include "ui/editor/LanesMenu.h"
#include "ui/editor/LanesView.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/editor/MixEditorContext.h"
#include "ui/editor/MixEditorSession.h"
#include "ui/editor/MixEditorToolbar.h"
#include "ui/editor/MixOverviewStrip.h"
#include "ui/editor/MixSongListFrame.h"
#include "ui/kit/IconTabRail.h"
#include "ui/kit/Icons.h"
#include "ui/library/MixTabs.h"
#include "ui/library/SongTable.h"
#include "ui/transitions/BottomPanelContent.h"
#include "ui/transitions/StructureInspector.h"
#include "ui/transitions/TransitionEffectsEditor.h"
#include "ui/transitions/TransitionLayer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace library
{
namespace
{
    const QColor borderColour { 0x3C, 0x45, 0x49 };
    const QColor textColour { 0x85, 0x94, 0x9C };
    const QColor iconGrey { 0x66, 0x75, 0x79 };

    // A plain area drawn with a 1 px line along its top (the bottom panel) or filled (a divider).
    class FramedArea : public QWidget
    {
    public:
        FramedArea (bool topLine, QWidget* parent) : QWidget (parent), topLine (topLine) {}

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            if (topLine)
                painter.fillRect (QRect (0, 0, width(), 1), borderColour);
            else
                painter.fillRect (rect(), borderColour);
        }

    private:
        bool topLine;
    };

    // The transparent strip over the bottom panel's top edge: a press starts a drag (the
    // distance moved upwards so far goes to `dragged`), a release that never moved is a click.
    class ResizeHandle : public QWidget
    {
    public:
        ResizeHandle (std::function<void()> onStart, std::function<void (double upwards)> onDrag, std::function<void()> onClick,
                      QWidget* parent)
            : QWidget (parent), started (std::move (onStart)), dragged (std::move (onDrag)), clicked (std::move (onClick))
        {
            setCursor (Qt::SizeVerCursor);
            setAttribute (Qt::WA_NoSystemBackground);
        }

    protected:
        void mousePressEvent (QMouseEvent* event) override
        {
            if (event->button() != Qt::LeftButton)
                return;
            // Global coordinates, because the handle moves with the panel edge during the drag and
            // a local position would shift under a resting pointer.
            pressY = event->globalPosition().y();
            moved = false;
            started();
        }
        void mouseMoveEvent (QMouseEvent* event) override
        {
            // `pressY` is empty unless a left press began on the handle, so stray moves are
            // dropped.
            if (! pressY || ! event->buttons().testFlag (Qt::LeftButton))
                return;
            // The whole distance since the press, not the last step: pressed at 600 and now at 570
            // gives 30, and dragging below the start gives a negative value.
            const double upwards = *pressY - event->globalPosition().y();
            // Stays true once set, so a drag that returns to its start still reports 0 and its
            // release is no click.
            moved = moved || upwards != 0.0;
            if (moved)
                dragged (upwards);
        }
        void mouseReleaseEvent (QMouseEvent* event) override
        {
            if (event->button() != Qt::LeftButton || ! pressY)
                return;
            pressY.reset();
            if (! moved)
                clicked();
        }

    private:
        std::function<void()> started;
        std::function<void (double)> dragged;
        std::function<void()> clicked;
        std::optional<double> pressY;
        bool moved = false;
    };

    // The collapsed decks strip's button: the decks icon centred in a 48 × 48 box.
    class IconBox : public QWidget
    {
    public:
        IconBox (const char* icon, std::function<void()> onTap, QWidget* parent) : QWidget (parent), icon (icon), tap (std::move (onTap))
        {
            setFixedSize (MixEditorScreen::decksCollapsedWidth, MixEditorScreen::decksCollapsedWidth);
        }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setRenderHint (QPainter::Antialiasing);
            // 14 is (48 - 20) / 2, which centres the 20 px icon.
            kit::Icons::paint (painter, QRectF (14, 14, 20, 20), icon, iconGrey);
        }
        void mouseReleaseEvent (QMouseEvent* event) override
        {
            // A release outside the box does nothing, so a press can be called off by sliding
            // away.
            if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()))
                tap();
        }

    private:
        // Just the pointer is kept, so the text must outlive the box, as a string literal does.
        const char* icon;
        std::function<void()> tap;
    };

    // Takes a view out of the panel. Its own click may be what replaces it (the clip panel's
    // remove button, the decks header's collapse button), so it goes once that has returned.
    void retire (QWidget*& view)
    {
        if (view == nullptr)
            return;
        // Hidden at once because deleteLater() acts only when control is back in the event loop;
        // until then the old view would show beside its replacement.
        view->hide();
        view->deleteLater();
        // `view` is a reference to the caller's member, so this keeps that member from pointing at
        // a widget about to be deleted.
        view = nullptr;
    }

    QLabel* inspectorLine (const QString& text, QWidget* parent)
    {
        auto* label = new QLabel (text, parent);
        // Changes a copy of the label's palette, so the other colours stay as they were. The label
        // belongs to `parent`.
        QPalette palette = label->palette();
        palette.setColor (QPalette::WindowText, textColour);
        label->setPalette (palette);
        label->setAlignment (Qt::AlignCenter);
        return label;
    }

} // namespace

// The order follows the dependencies: the context takes the song list, the session takes the
// context and the page, and the toolbar and canvas take the session's actions. Listeners come
// after the views they touch, and the first fill of the panel comes last.
MixEditorScreen::MixEditorScreen (bridge::Handle<ProjectHandle> projectHandle, MixTabSession& sessionOfTab, Services given, QWidget* parent)
    : QWidget (parent), project (projectHandle), tabSession (sessionOfTab), services (std::move (given))
{
    auto& editorState = *tabSession.editor;
    auto& viewport = *tabSession.viewport;
    const auto mix = editorState.mix();
    songList = std::make_unique<editing::SongListModel> (mix);

    page = new QWidget (this);
    page->setFocusPolicy (Qt::StrongFocus);
    context = std::make_unique<editor::MixEditorContext> (editorState, services.clipboard, project, songList.get());
    context->viewport = &viewport;
    session = std::make_unique<editor::MixEditorSession> (*context, *page, *this);

    header = new QWidget (page);
    // refreshMix() uses `lanesView`, which is made further down, so the callback must not run
    // before the constructor has got there.
    lanesButton = new editor::LanesMenu (mix, services.menus, [this] { refreshMix(); }, header);
    toolbarView = new editor::MixEditorToolbar ({ .editor = editorState,
                                                  .project = project,
                                                  .actions = &session->actions(),
                                                  .player = services.player,
                                                  .menus = services.menus,
                                                  .openExport = services.openExport },
                                                header);

    overviewStrip = new editor::MixOverviewStrip (viewport, editorState.canvasPlayhead, scrubbing, services.pointer, {}, page);

    editor::LanesView::Services lanesServices;
    lanesServices.player = services.player;
    lanesServices.preferences = &services.preferences;
    // Only writes the flag; the listener on it further down does the layout.
    lanesServices.collapseBottomPanel = [this] { services.preferences.mixEditorBottomPanelCollapsed().write (true); };
    // The transition layers join the basic ones before the list is moved into the lanes view,
    // which leaves `layers` not to be read again.
    auto layers = editor::mixEditorCanvasLayers();
    transitions::addTransitionLayers (layers);
    lanesView = new editor::LanesView (editorState, viewport, *songList, lanesServices, std::move (layers), toolkit::FrameClock::shared(), page);
    // A reference to the canvas's own state, so the fields are set in place. They are filled
    // before startLive() is called.
    auto& canvas = lanesView->canvas().state();
    canvas.project = project;
    canvas.player = services.player;
    canvas.importService = services.importService;
    canvas.actions = &session->actions();
    canvas.pointer = &services.pointer;
    canvas.menus = &services.menus;
    canvas.drags = &services.drags;
    canvas.preferences = &services.preferences;
    editing::MixEditorState::LiveSources live;
    live.player = services.player;
    // The library is optional. Without it the selections keep their defaults here, and
    // showBottomTab() puts an empty widget in the library tab.
    if (services.library)
    {
        canvas.librarySelection = &services.library->librarySongs;
        canvas.decksSelection = &services.library->decksSongs;
        live.librarySelection = &services.library->librarySongs;
        live.decksSelection = &services.library->decksSongs;
    }
    lanesView->canvas().startLive (std::move (live));

    panel = new FramedArea (true, page);
    // The rail and this screen share `chosenTab`: the rail is given it to work on, and the
    // listener below swaps the content when it changes.
    rail = new kit::IconTabRail ({ QString::fromLatin1 (libraryIcon), QString::fromLatin1 (inspectorIcon) }, chosenTab, QMargins (8, 8, 8, 8),
                                 Qt::Vertical, panel);
    railDivider = new FramedArea (false, panel);
    decksDivider = new FramedArea (false, panel);
    content = new QWidget (panel);
    auto* contentColumn = new QVBoxLayout (content);
    contentColumn->setContentsMargins (0, 0, 0, 0);
    contentColumn->setSpacing (0);
    // The drag remembers the stored height at its start and adds the upward distance to it.
    auto dragStart = std::make_shared<double> (0.0);
    // Both callbacks hold the same shared double, so the height noted at the press reaches each
    // move. Start height and total distance are passed on together, so steps don't add up
    // rounding; layOut() then reads the new height back from the preferences.
    handle = new ResizeHandle ([this, dragStart] { *dragStart = storedPanelHeight(); },
                               [this, dragStart] (double upwards)
                               {
                                   services.preferences.dragMixEditorBottomPanel (*dragStart, upwards, height());
                                   layOut();
                               },
                               [this] { collapseToggled(); }, page);

    listenings.push_back (editorState.selectionChanged.listen ([this] { showInspector(); }));
    listenings.push_back (chosenTab.listen ([this] { showBottomTab(); }));
    // The inspector follows the layout because its text depends on the flag: the clip group hint
    // is left out when collapsed.
    listenings.push_back (services.preferences.mixEditorBottomPanelCollapsed().listen ([this] {
        layOut();
        showInspector();
    }));
    listenings.push_back (services.preferences.decksPlaylistCollapsed().listen ([this] { showDecks(); }));
    listenings.push_back (services.exports.listen ([this] { followExport(); }));

    showDecks();
    showBottomTab();
    followExport();
}

MixEditorScreen::~MixEditorScreen()
{
    // The views hold the song list, the context and the session's actions: they go first, the
    // keys before the focus widget they are bound on.
    listenings.clear();
    // The progress view is a child of the screen and not of `page`, so deleting the page wouldn't
    // take it along. Deleting null does nothing.
    delete progressView;
    // The controller was given the table by reference, so it is ended and destroyed while the
    // table, a descendant of `page`, still exists.
    if (libraryController)
        libraryController->end();
    libraryController.reset();
    session.reset();
    // Takes all the views on it along, including retired ones still waiting for deleteLater(),
    // since those are still its descendants.
    delete page;
}

// The upper bound leaves 484 for the rest of the screen and stops at 500: a height of 800 gives
// 316, and from 984 on it is 500. The outer max keeps it from falling under the lower bound, which
// std::clamp requires.
std::pair<double, double> MixEditorScreen::panelHeightBounds (double availableHeight)
{
    return { lowestPanelHeight, std::max (std::min (availableHeight - 484.0, 500.0), lowestPanelHeight) };
}

editing::MixEditorState& MixEditorScreen::editorState() const noexcept { return *tabSession.editor; }

double MixEditorScreen::storedPanelHeight() const
{
    const auto stored = services.preferences.store().getDouble (bridge::preferenceKeys::mixEditorBottomPanelHeight);
    // A NaN would pass through std::clamp unchanged, so a value that isn't finite counts as not
    // stored and gives the lowest height.
    if (stored && std::isfinite (*stored))
        return std::clamp (*stored, panelHeightBounds (height()).first, panelHeightBounds (height()).second);
    return lowestPanelHeight;
}

int MixEditorScreen::bottomPanelHeight() const { return panel->height(); }

// The wish is kept in a flag, so this may be called before the screen has a height; the first
// layout with one carries it out.
void MixEditorScreen::applyDefaultHeight()
{
    defaultHeightWanted = true;
    layOut();
}

// A result is the text to show in place of an inspector. No value means that one focused item can
// have an inspector of its own.
std::optional<QString> MixEditorScreen::selectionText (const editing::MixEditorState& editor, bool collapsed)
{
    const auto& selection = editor.selection();
    // Tested before the primary item, so a multiple selection gives a count, such as "3 items
    // selected.", even if one of them is focused.
    if (selection.size() >= 2)
        return QString::number (selection.size()) + QStringLiteral (" items selected.");
    const auto& focused = editor.primaryItem();
    if (! focused)
        return selection.empty() ? QStringLiteral ("No item selected. Select a Clip, Interval, Transition or BPM.")
                                 : QStringLiteral ("1 item selected.");
    // A song with a single clip falls through to no text, and showInspector() then treats it as
    // that clip.
    if (focused->kind() == editing::EditItem::Kind::song && focused->song().clips.size() > 1)
    {
        QString text = QStringLiteral ("Clip Group of ") + QString::number (focused->song().clips.size()) + QStringLiteral (" items selected.");
        // The newline matters: showInspector() splits the text there and makes one label of each
        // part.
        if (! collapsed)
            text += QStringLiteral ("\nTo select a clip, click it on the timeline.");
        return text;
    }
    return std::nullopt;
}

void MixEditorScreen::resizeEvent (QResizeEvent*) { layOut(); }

void MixEditorScreen::layOut()
{
    const int w = width();
    const int h = height();
    page->setGeometry (rect());
    if (progressView != nullptr)
        progressView->setGeometry (rect());

    auto& preferences = services.preferences;
    // With a height of 0 a third would be 0 as well, so the default waits for a real size; 900
    // gives 300. The flag is cleared so that later resizes leave the user's height alone.
    if (h > 0 && defaultHeightWanted)
    {
        preferences.setMixEditorBottomPanelHeight (h / 3.0, h);
        defaultHeightWanted = false;
    }
    // Capped at the screen's height, then rounded to whole pixels.
    const int panelHeight = static_cast<int> (std::lround (std::min<double> (preferences.mixEditorBottomPanelHeight (h), h)));

    header->setGeometry (0, 0, w, headerHeight);
    const QSize button = lanesButton->sizeHint();
    lanesButton->setGeometry ((leadingBoxWidth - button.width()) / 2, (headerHeight - button.height()) / 2, button.width(), button.height());
    toolbarView->setGeometry (leadingBoxWidth, 0, std::max (0, w - leadingBoxWidth), headerHeight);
    overviewStrip->setGeometry (0, headerHeight, w, overviewHeight);
    const int lanesTop = headerHeight + overviewHeight;
    // The panel never starts above the lanes' top, so in a short window it loses height and the
    // header and overview strip stay uncovered.
    const int panelTop = std::max (lanesTop, h - panelHeight);
    lanesView->setGeometry (0, lanesTop, w, std::max (0, panelTop - lanesTop));
    panel->setGeometry (0, panelTop, w, std::max (0, h - panelTop));
    // The handle straddles the panel's edge, half over the lanes and half over the panel, so it
    // has to be raised above both to get the mouse.
    handle->setGeometry (0, panelTop - handleHeight / 2, w, handleHeight);
    handle->raise();
    layOutPanel();
}

void MixEditorScreen::layOutPanel()
{
    const bool collapsed = services.preferences.mixEditorBottomPanelCollapsed().read();
    const int w = panel->width();
    const int h = panel->height();
    rail->setVisible (! collapsed);
    // The children start at y = 1 because row 0 holds the panel's top line, which they would
    // cover.
    rail->setGeometry (0, 1, railWidth, std::max (0, h - 1));
    const int decksColumnWidth = services.preferences.decksPlaylistCollapsed().read() ? decksCollapsedWidth : decksWidth;
    const int contentLeft = railWidth + dividerWidth;
    // In a narrow panel the decks column stops at the content's left edge and runs out on the
    // right, while the content's width is held at 0.
    const int decksLeft = std::max (contentLeft, w - decksColumnWidth);
    railDivider->setGeometry (railWidth, 1, dividerWidth, std::max (0, h - 1));
    content->setGeometry (contentLeft, 1, std::max (0, decksLeft - dividerWidth - contentLeft), std::max (0, h - 1));
    decksDivider->setGeometry (decksLeft - dividerWidth, 1, dividerWidth, std::max (0, h - 1));
    if (decks != nullptr)
        decks->setGeometry (decksLeft, 1, decksColumnWidth, std::max (0, h - 1));
    panel->update();
}

// Just flips the stored flag; its listener lays out the panel and renews the inspector, as for any
// other writer of the flag.
void MixEditorScreen::collapseToggled()
{
    auto& flag = services.preferences.mixEditorBottomPanelCollapsed();
    flag.write (! flag.read());
}

void MixEditorScreen::refreshMix()
{
    auto& editorState = *tabSession.editor;
    // Songs are refreshed first because the deck pairs below are worked out from them. The pairs
    // are emptied before the check, so a mix with pairing off ends up with none.
    editorState.refreshSongs();
    tabSession.deckPairs.clear();
    if (MIXWELL_ENGINE (mix_deckPairEnabled) (editorState.mix()))
        tabSession.deckPairs = deckPairsOf (editorState.songsByLane());
    lanesView->canvas().requestRebuild();
}

// The library view is built the first time its tab is chosen and afterwards only hidden, so it is
// still there on return. The inspector is instead built anew.
void MixEditorScreen::showBottomTab()
{
    const bool libraryChosen = chosenTab.get() == static_cast<int> (BottomTab::library);
    if (libraryChosen && libraryView == nullptr)
    {
        if (const auto& sources = services.library)
        {
            auto* table = new SongTable ({ .selection = sources->librarySongs,
                                           .actions = SongTable::libraryActions (sources->library, sources->librarySongs),
                                           .drags = services.drags,
                                           .compact = true,
                                           .artwork = services.artwork,
                                           .persistentKey = SongTable::libraryViewKey },
                                         content);
            libraryController = std::make_unique<bridge::LibraryListController> (
                bridge::LibraryListController::Services { sources->library, sources->playlists, sources->holder, sources->librarySongs,
                                                          sources->decksSongs, sources->autoScroll },
                libraryPlaylist, librarySearch, *table);
            libraryView = table;
        }
        else
            libraryView = new QWidget (content);
        content->layout()->addWidget (libraryView);
    }
    if (libraryView != nullptr)
        libraryView->setVisible (libraryChosen);
    // Forced because the chosen tab isn't part of the comparison in showInspector(): with an
    // unchanged selection, a change of tab would otherwise leave the old view in place.
    showInspector (true);
}

// Rebuilds the inspector from the selection, the collapsed flag and the chosen tab. What it was
// built for is remembered, so a notice that changes none of it leaves the present view, and
// whatever the user is doing in it, alone.
void MixEditorScreen::showInspector (bool force)
{
    auto& editorState = *tabSession.editor;
    const bool collapsed = services.preferences.mixEditorBottomPanelCollapsed().read();
    const bool chosen = chosenTab.get() == static_cast<int> (BottomTab::inspector);
    const auto text = selectionText (editorState, collapsed);
    // Text and focused item exclude each other, which is why one of the two branches below is
    // enough.
    const std::optional<editing::EditItem> focused = text ? std::nullopt : editorState.primaryItem();
    if (! force && inspector != nullptr && focused == shownItem && text == shownText && collapsed == shownCollapsed)
        return;
    shownItem = focused;
    shownText = text;
    shownCollapsed = collapsed;
    // Runs before the tab test, so leaving the inspector tab also takes its view away. The view
    // may be the sender of the change, hence no direct delete.
    retire (inspector);
    if (! chosen)
        return;

    const auto mix = editorState.mix();
    auto* collapsedFlag = &services.preferences.mixEditorBottomPanelCollapsed();
    if (text)
    {
        auto* lines = new QWidget (content);
        auto* column = new QVBoxLayout (lines);
        column->addStretch();
        for (const auto& line : text->split (QLatin1Char ('\n')))
            column->addWidget (inspectorLine (line, lines));
        column->addStretch();
        inspector = lines;
    }
    else if (focused)
    {
        using Kind = editing::EditItem::Kind;
        // A song holding exactly one clip gets the clip panel for that clip; groups with more were
        // turned into text above.
        if (focused->kind() == Kind::clip || (focused->kind() == Kind::song && focused->song().clips.size() == 1))
        {
            const auto clip = focused->kind() == Kind::clip ? focused->clip() : focused->song().clips.front();
            editor::ClipPanel::Services clipServices;
            clipServices.editor = { .menus = &services.menus, .pointer = &services.pointer, .clock = &toolkit::FrameClock::shared() };
            clipServices.bottomPanelCollapsed = collapsedFlag;
            clipServices.clipboard = &services.clipboard;
            clipServices.artwork = services.artwork;
            clipServices.folders = services.folders;
            inspector = new editor::ClipPanel (mix, clip, editorState, clipServices, content);
        }
        else
            switch (transitions::bottomPanelFor (editorState))
            {
                case transitions::BottomPanelContent::transitionEffects:
                {
                    transitions::TransitionEffectsEditor::Services effects;
                    effects.menus = &services.menus;
                    effects.bottomPanelCollapsed = collapsedFlag;
                    effects.actions = &session->actions();
                    effects.presets = services.presets;
                    // An item for which no lane is found is edited as if on lane 0.
                    inspector = new transitions::TransitionEffectsEditor (focused->clipTransition(), mix, editorState,
                                                                          editing::laneOfItem (*focused).value_or (0), effects, content);
                    break;
                }
                case transitions::BottomPanelContent::intervalInspector:
                case transitions::BottomPanelContent::tempoTargetInspector:
                    // release() gives up the unique pointer's ownership and setParent() hands it
                    // to `content`. The result may be null, in which case the tab stays empty.
                    inspector = transitions::structureInspectorFor (mix, *focused, editorState, collapsedFlag).release();
                    if (inspector != nullptr)
                        inspector->setParent (content);
                    break;
                case transitions::BottomPanelContent::none:
                    break;
            }
    }
    if (inspector != nullptr)
    {
        content->layout()->addWidget (inspector);
        // setParent() hides the widget it moves, so it has to be shown explicitly.
        inspector->show();
    }
}

// Rebuilds the decks column in its collapsed or full form each time the flag changes.
// `decksButton` is a child of the old column, so it is cleared along with it.
void MixEditorScreen::showDecks()
{
    retire (decks);
    decksButton = nullptr;
    auto& preferences = services.preferences;
    const auto mix = tabSession.editor->mix();
    if (preferences.decksPlaylistCollapsed().read())
    {
        decks = new QWidget (panel);
        // The click writes the flag, whose listener calls showDecks() and retires this very button
        // while its handler is still running. The deferred delete in retire() keeps it alive until
        // then.
        decksButton = new IconBox (decksIcon, [this] { services.preferences.decksPlaylistCollapsed().write (false); }, decks);
    }
    else
    {
        decks = new QWidget (panel);
        auto* column = new QVBoxLayout (decks);
        column->setContentsMargins (0, 0, 0, 0);
        column->setSpacing (0);
        column->addWidget (new editor::DecksPlaylistHeader (mix, services.presets, preferences, services.menus, [this] { refreshMix(); }, decks));
        // Needs the canvas state and the session's remove action, so the lanes view and the
        // session must exist first. The stretch of 1 gives the list the height the header leaves.
        column->addWidget (new editor::MixSongListFrame (lanesView->canvas().state(), services.menus,
                                                         session->actions().action (editing::EditorIntent::remove), services.drags, decks),
                           1);
    }
    decks->show();
    // The new column has no geometry yet, and its width differs between the two forms, so the
    // content beside it moves too.
    layOutPanel();
}

void MixEditorScreen::followExport()
{
    const auto& exports = services.exports;
    // An export of another mix leaves this editor in place.
    const bool exporting = exports.state() != bridge::MixExportState::idle && exports.mix() == tabSession.editor->mix();
    // The progress view's existence records which face is shown, so repeated notices during one
    // export don't build it again.
    if (exporting == (progressView != nullptr))
        return;
    if (exporting)
    {
        // Parented to the screen because hiding `page` would hide its children too.
        progressView = new editor::ExportProgressView (services.exports, services.menus, this);
        progressView->setGeometry (rect());
        progressView->show();
        page->hide();
    }
    else
    {
        delete progressView;
        progressView = nullptr;
        page->show();
    }
}
} // namespace library
