/*
 * Each show method builds a fresh Choice with just its own category set and hands it to choose,
 * which replaces the current one whole, so nothing of an earlier category survives.
 */
#include "ui/bridge/LibrarySongFilter.h"

#include <utility>

namespace bridge
{
LibrarySongFilter::LibrarySongFilter (std::function<void()> tell) : tellLibrary (std::move (tell))
{
}

// The new choice is stored before anyone is told, so lists that recompute read it. Choosing the
// same category again tells everyone again.
void LibrarySongFilter::choose (Choice choice)
{
    current = std::move (choice);
    if (tellLibrary)
        tellLibrary();
    notify();
}

void LibrarySongFilter::showAll()
{
    choose (Choice {});
}

void LibrarySongFilter::showMusic()
{
    Choice choice;
    choice.music = true;
    choose (std::move (choice));
}

void LibrarySongFilter::showSamples()
{
    Choice choice;
    choice.samples = true;
    choose (std::move (choice));
}

void LibrarySongFilter::showMissingFiles()
{
    Choice choice;
    choice.missing = true;
    choose (std::move (choice));
}

void LibrarySongFilter::showStemsOf (const SongRecord& song)
{
    Choice choice;
    choice.stemsOfSong = true;
    choice.stemsOfSongSource = song;
    choose (std::move (choice));
}

void LibrarySongFilter::showStemKind (StemKind kind)
{
    Choice choice;
    choice.stemsOfKind = true;
    choice.stemsOfKindValue = kind;
    choose (std::move (choice));
}
} // namespace bridge
