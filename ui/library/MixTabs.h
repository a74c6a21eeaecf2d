#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"
#include "ui/kit/Notifier.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editing
{
class MixEditorState;
class TimelineViewport;
}

namespace toolkit
{
class FrameClock;
}

namespace library
{
enum class MixTabMode
{
    editing,
    /** A new mix whose starting template is being chosen. */
    templateSelection,
    /** A mix being generated. */
    smartGeneration
};

/** What a tab keeps of its mix's editor while other tabs show: the editor state (empty
    selection, following off), its timeline viewport and, in deck pair mode, the deck pairs. */
struct MixTabSession
{
    /** The mix editor's zoom range: at most 800 px a beat, 1 at first. */
    static constexpr double maxZoom = 800.0;
    static constexpr double initialZoom = 1.0;

    explicit MixTabSession (bridge::Handle<MixHandle> mix);
    ~MixTabSession();

    std::unique_ptr<editing::TimelineViewport> viewport;
    std::unique_ptr<editing::MixEditorState> editor;
    /** The songs of the two decks in playing order, each ending after the one before it;
        empty unless the mix pairs its decks. */
    std::vector<editing::Song> deckPairs;
};

/** The songs of lanes 0 and 1 by start, each kept only when it ends after the last kept (or
    either end is not a number); the first always. */
std::vector<editing::Song> deckPairsOf (const editing::SongsByLane& songs);

/** One open mix: its project (the engine's library owns it), its mode and its session. */
struct MixTab
{
    MixTabMode mode = MixTabMode::editing;
    bridge::Handle<ProjectHandle> project;
    std::unique_ptr<MixTabSession> session;
};

/** The pages of the main area as tabs: position 0 is always the library page ("Library"), each
    open mix a tab behind it. Listeners hear every change. Closing a tab leaves its mix loaded
    until after the next frame, when every loaded mix that no tab shows, the player does not
    hold and no export is running on is unloaded.

    GUI thread; the clock outlives the model. */
class MixTabs
{
public:
    static constexpr const char* libraryTitle = "Library";
    static constexpr const char* newMixName = "New Mix";

    /** What the main area shows for a position. */
    struct Page
    {
        enum class Kind
        {
            library,
            editor,
            templateSelection,
            empty
        };
        Kind kind = Kind::empty;
        /** The editor's key, "MixEditor_<project address in decimal>", for an editor page. */
        QString key;
        MixTab* tab = nullptr;
    };

    explicit MixTabs (toolkit::FrameClock& clock);
    ~MixTabs();
    MixTabs (const MixTabs&) = delete;
    MixTabs& operator= (const MixTabs&) = delete;

    /** The number of positions: the library page and the tabs. */
    int count() const noexcept { return static_cast<int> (tabs.size()) + 1; }
    int current() const noexcept { return currentPosition; }
    /** The tab at position `k` (1 … count − 1); null for 0 or out of range. */
    MixTab* tabAt (int k) const noexcept;
    /** The title of position `k`: "Library" for 0, else the tab's project's name. */
    QString titleOf (int k) const;

    /** Appends the tab and makes it current. */
    void openTab (MixTab tab);
    /** Makes position `k` current and drops every other template-selection tab; the selected
        tab stays current wherever the drops move it. Out of range: nothing. */
    void selectTab (int k);
    /** Closes tab `k` (1 … count − 1), keeping the shown tab shown where one stays, and
        schedules the unloader after the next frame; the tab's session ends at that frame, once
        the views that showed it are gone. */
    void closeTab (int k);
    /** Closes the current tab; nothing on the library page. */
    void closeCurrentTab();
    /** The position of the first tab of `project`, or −1. */
    int findTab (bridge::Handle<ProjectHandle> project) const;

    /** Shows the project's loaded mix in an editor tab: its own tab if it has one (switched to
        editing), else a new one. Nothing when the project has no loaded mix. */
    void openProject (bridge::Handle<ProjectHandle> project);
    /** "New Mix": a new project, its mix loaded, in a new tab of `mode` (an editor by default);
        false (nothing opened) when the engine made no project or could not load its mix. */
    bool newMix (MixTabMode mode = MixTabMode::editing);

    Page pageFor (int k) const;

    /** Unloads every loaded mix that no tab shows, the player does not hold and `isBusy` does
        not claim (an export running on it). */
    void unloadUnshownMixes();
    /** Projects whose mix must stay loaded whatever the tabs (an export in progress). */
    std::function<bool (bridge::Handle<ProjectHandle>)> isBusy;

    kit::Notifier changed;

private:
    void scheduleUnload();

    toolkit::FrameClock& frames;
    std::uint64_t unloadKey;
    std::vector<MixTab> tabs;
    /** Closed tabs, kept until the unloader's frame. */
    std::vector<MixTab> retired;
    int currentPosition = 0;
};
} // namespace library
