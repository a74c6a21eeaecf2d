#include "fuzz/FuzzSupport.h"

#include "engine/core/FolderListing.h"
#include "engine/core/Log.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace kelvo::fuzz
{
namespace
{
    struct ProcessState
    {
        ProcessState()
        {
            // One folder per process: parallel fuzzing jobs never share files.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("mixwell-fuzz-" + juce::String (static_cast<int> (::getpid())))
                         .getNonexistentSibling();
            folder.createDirectory();
            setenv ("MIXWELL_DATA_DIR", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
            folder.getChildFile ("assets").createDirectory();
            // No shipped presets or songs: the harness reads only what the input holds.
            setenv ("MIXWELL_ASSETS_DIR", folder.getChildFile ("assets").getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_DATA_HOME", folder.getChildFile ("xdg").getFullPathName().toRawUTF8(), 1);
            // The older data folder the engine migrates from lies below the home folder.
            folder.getChildFile ("home").createDirectory();
            setenv ("HOME", folder.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        }

        juce::File folder;
        juce::ScopedJuceInitialiser_GUI juce;
        core::ScopedLogCapture quiet { [] (auto, const auto&) {} };
    };

    ProcessState* state = nullptr;
} // namespace

void initialise()
{
    if (state != nullptr)
        return;

    // Never destroyed: libFuzzer and the replay end the process with exit(), after which
    // JUCE's singletons may already be gone; only the folder is removed.
    state = new ProcessState();
    std::atexit ([] { core::deleteFolder (state->folder); });
}

const juce::File& processFolder()
{
    initialise();
    return state->folder;
}

juce::File freshFolder (const juce::String& name)
{
    auto folder = processFolder().getChildFile (name);
    // Not deleteRecursively: JUCE's walk decodes the names an input made past their end.
    core::deleteFolder (folder);
    folder.createDirectory();
    return folder;
}

juce::File writeInput (const juce::File& file, const uint8_t* data, size_t size)
{
    // Not File::replaceWithData, which deletes the file for an empty input.
    file.getParentDirectory().createDirectory();
    std::ofstream stream (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    stream.write (reinterpret_cast<const char*> (data), static_cast<std::streamsize> (size));
    return file;
}

bool holdsBytes (const juce::File& file, const uint8_t* data, size_t size)
{
    juce::MemoryBlock block;
    if (! file.existsAsFile() || ! file.loadFileAsData (block))
        return false;
    return block.getSize() == size && (size == 0 || std::memcmp (block.getData(), data, size) == 0);
}

void fail (const juce::String& what)
{
    std::fprintf (stderr, "\n==fuzz== broken promise: %s\n", what.toRawUTF8());
    std::fflush (stderr);
    std::abort();
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace kelvo::fuzz
