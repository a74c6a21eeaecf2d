/*
 * Keeps the open mix tabs and the selected position, where 0 is the library and position k is
 * `tabs[k - 1]`. Opening, selecting and closing first bring the list and the position in step,
 * then notify listeners. A closed tab moves to `retired`, and a later frame frees its session and
 * unloads mixes that nothing needs any more. Positions shift when tabs go, so a position or a tab
 * pointer must not be kept across a change.
 */
#include "ui/library/MixTabs.h"

#include "toolkit/FrameClock.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/bridge/MixProjectLibraryBindings.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace library
{
MixTabSession::MixTabSession (bridge::Handle<MixHandle> mix)
    : viewport (std::make_unique<editing::TimelineViewport> (maxZoom, initialZoom)),
      editor (std::make_unique<editing::MixEditorState> (mix))
{
    // The songs are refreshed before songsByLane() is read for the deck pairs, which are filled
    // only when the mix has them enabled.
    editor->refreshSongs();
    if (MIXWELL_ENGINE (mix_deckPairEnabled) (mix))
        deckPairs = deckPairsOf (editor->songsByLane());
}

MixTabSession::~MixTabSession() = default;

// Takes the songs with clips from the first two lanes, in order of start, and keeps one only if it
// ends after the last one kept. Ranges 0–100, 20–80 and 90–200 leave the first and third, as 80
// does not pass 100. Of two equal ranges the first lane's stays, because the sort is stable. An
// end that is NaN cannot be compared, so the song is kept.
std::vector<editing::Song> deckPairsOf (const editing::SongsByLane& songs)
{
    std::vector<editing::Song> candidates;
    for (std::size_t lane = 0; lane < std::min<std::size_t> (2, songs.size()); ++lane)
        for (const auto& song : songs[lane])
            if (! song.clips.empty())
                candidates.push_back (song);
    std::stable_sort (candidates.begin(), candidates.end(), [] (const editing::Song& a, const editing::Song& b) {
        return editing::songRange (a).start < editing::songRange (b).start;
    });

    std::vector<editing::Song> kept;
    for (auto& song : candidates)
    {
        const double end = editing::songRange (song).end;
        const double lastEnd = kept.empty() ? 0.0 : editing::songRange (kept.back()).end;
        if (kept.empty() || std::isnan (end) || std::isnan (lastEnd) || end > lastEnd)
            kept.push_back (std::move (song));
    }
    return kept;
}

MixTabs::MixTabs (toolkit::FrameClock& clock) : frames (clock), unloadKey (toolkit::FrameClock::nextKey()) {}

MixTabs::~MixTabs()
{
    // The pending callback captures `this`, so it must not run once the tabs are gone.
    frames.cancelFrame (unloadKey);
}

MixTab* MixTabs::tabAt (int k) const noexcept
{
    if (k < 1 || k >= count())
        return nullptr;
    // Points into the vector: opening, selecting or closing a tab can invalidate it.
    return const_cast<MixTab*> (&tabs[static_cast<std::size_t> (k - 1)]);
}

QString MixTabs::titleOf (int k) const
{
    if (k == 0)
        return QString::fromLatin1 (libraryTitle);
    const MixTab* tab = tabAt (k);
    return tab == nullptr ? QString() : bridge::projectName (tab->project);
}

void MixTabs::openTab (MixTab tab)
{
    tabs.push_back (std::move (tab));
    currentPosition = count() - 1;
    changed.notify();
}

void MixTabs::selectTab (int k)
{
    if (k < 0 || k >= count())
        return;
    // Template tabs dropped before the selected one move it: its position is counted afresh.
    std::vector<MixTab> kept;
    // Stays 0 when the library is selected, since no tab matches then and every template tab is
    // dropped. With a template tab followed by two editing tabs, selecting 3 drops the first and
    // ends at 2.
    int selected = 0;
    for (std::size_t i = 0; i < tabs.size(); ++i)
    {
        const bool isSelected = static_cast<int> (i) + 1 == k;
        if (! isSelected && tabs[i].mode == MixTabMode::templateSelection)
            continue;
        kept.push_back (std::move (tabs[i]));
        if (isSelected)
            selected = static_cast<int> (kept.size());
    }
    tabs = std::move (kept);
    currentPosition = selected;
    changed.notify();
}

void MixTabs::closeTab (int k)
{
    if (k < 1 || k >= count())
        return;
    // Closing tab 2 while 3 is selected moves the position to 2, still the same tab. Closing the
    // selected tab selects its left neighbour, which for tab 1 is the library.
    if (currentPosition >= k)
        --currentPosition;
    // The tab's views may still be on their way out (deleted later, a timer pending): its
    // session lives on until the unloader's frame.
    retired.push_back (std::move (tabs[static_cast<std::size_t> (k - 1)]));
    tabs.erase (tabs.begin() + (k - 1));
    changed.notify();
    scheduleUnload();
}

void MixTabs::closeCurrentTab()
{
    if (currentPosition != 0)
        closeTab (currentPosition);
}

// Gives a position for tabAt() and selectTab(), counted from 1, or -1 for none. It never gives 0,
// so callers test for above 0.
int MixTabs::findTab (bridge::Handle<ProjectHandle> project) const
{
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].project == project)
            return static_cast<int> (i) + 1;
    return -1;
}

void MixTabs::openProject (bridge::Handle<ProjectHandle> project)
{
    const auto mix = bridge::loadedMixOf (project);
    if (project.isNull() || ! mix)
        return;
    if (const int k = findTab (project); k > 0)
    {
        // Turns a tab still at template selection into an editor. It comes before selectTab(),
        // which may move the tab to another position and whose notification should find the new
        // mode.
        tabAt (k)->mode = MixTabMode::editing;
        selectTab (k);
        return;
    }
    MixTab tab;
    tab.project = project;
    tab.session = std::make_unique<MixTabSession> (*mix);
    openTab (std::move (tab));
}

bool MixTabs::newMix (MixTabMode mode)
{
    const auto project = bridge::MixProjectLibraryBindings::shared().createProject (QString::fromLatin1 (newMixName));
    if (project.isNull() || bridge::MixProjectFunctions::shared().loadMix (project).isNull())
    {
        std::fprintf (stderr, "Mixwell: the new mix could not be created\n");
        return false;
    }
    MixTab tab;
    tab.mode = mode;
    tab.project = project;
    // Dereferenced without a test, which relies on loadMix having succeeded above.
    tab.session = std::make_unique<MixTabSession> (*bridge::loadedMixOf (project));
    openTab (std::move (tab));
    return true;
}

MixTabs::Page MixTabs::pageFor (int k) const
{
    Page page;
    if (k == 0)
    {
        page.kind = Page::Kind::library;
        return page;
    }
    MixTab* tab = tabAt (k);
    if (tab == nullptr)
        return page;
    page.tab = tab;
    if (tab->mode == MixTabMode::editing)
    {
        page.kind = Page::Kind::editor;
        // The project's address keeps the keys of two open editors apart and stays the same when
        // the tab changes position.
        page.key = QStringLiteral ("MixEditor_") + QString::number (static_cast<qulonglong> (tab->project.address()));
    }
    else
        page.kind = Page::Kind::templateSelection;
    return page;
}

// Unloads the user projects' mixes that have no tab, are not held by the player and are not busy.
// A mix passed over here stays loaded until a later run.
void MixTabs::unloadUnshownMixes()
{
    auto& projects = bridge::MixProjectFunctions::shared();
    const auto playing = bridge::MixPlayerFunctions::shared().loadedProject();
    for (const auto project : bridge::MixProjectLibraryBindings::shared().userProjects())
    {
        if (projects.loadedMix (project).isNull() || findTab (project) > 0 || project == playing)
            continue;
        // An export reads the mix until it ends: unloading it under the export frees what it reads.
        if (isBusy && isBusy (project))
            continue;
        projects.unloadMix (project, false);
    }
}

void MixTabs::scheduleUnload()
{
    // After the next frame has been drawn, when the views of the closed tab have let go.
    frames.requestFrame (unloadKey, [this] {
        // The sessions go first, as they were built on the mixes that are unloaded next. Tabs are
        // looked up when the frame runs, so a project reopened in the meantime keeps its mix.
        retired.clear();
        unloadUnshownMixes();
    });
}
} // namespace library
