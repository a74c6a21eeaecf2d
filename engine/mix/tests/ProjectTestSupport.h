#pragma once

// Fixtures of the project tests: the data folder, shipped assets and desktop trash in a
// temporary folder, a music library and file cache pool, and captured error lines.

#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/core/Log.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/AssignedMixPlayer.h"
#include "engine/mix/Project.h"
#include "engine/testing/SongTestFolders.h"

#include <cstdlib>

namespace kelvo::testing
{
class ProjectEnvironment
{
public:
    ProjectEnvironment()
    {
        previousDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        setenv ("XDG_DATA_HOME", folders.elsewhere ("xdg").getFullPathName().toRawUTF8(), 1);
        mix::Project::mixLibraryFolder().createDirectory();
    }

    ~ProjectEnvironment() { setenv ("XDG_DATA_HOME", previousDataHome.toRawUTF8(), 1); }

    juce::File library (const juce::String& path) const { return mix::Project::mixLibraryFolder().getChildFile (path); }
    juce::File trash() const { return folders.elsewhere ("xdg").getChildFile ("Trash"); }

    static juce::File write (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    static juce::String envelope (const juce::String& attributes, const juce::String& mix = "<Mix/>")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MixProject " + attributes + ">" + mix + "</MixProject>\n";
    }

    juce::String previousDataHome;
    ScopedSongTestFolders folders;
    audio::FormatManager formats;
    audio::FileCachePool pool { formats };
    musical::AudioFileLibrary songs;
};

/** Collects the error lines written while it lives. */
struct ErrorLines
{
    ErrorLines()
        : capture ([this] (core::ScopedLogCapture::Kind kind, const juce::String& line) {
              if (kind == core::ScopedLogCapture::Kind::error)
                  lines.add (line);
          })
    {
    }

    juce::StringArray lines;
    core::ScopedLogCapture capture;
};

/** A mix player that only remembers its mix. */
struct StubPlayer : mix::AssignedMixPlayer
{
    const mix::Mix* getAssignedMix() const override { return mix; }
    void assignMix (const mix::Mix* newMix) override
    {
        mix = newMix;
        ++assignments;
    }

    const mix::Mix* mix = nullptr;
    int assignments = 0;
};
} // namespace kelvo::testing
