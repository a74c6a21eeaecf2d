#pragma once

#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/core/Log.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvo::audio
{
/** What the tests of damaged audio files share: a folder to write them in, the engine's formats
    and file cache with a bookmark store installed, and the error lines logged meanwhile. */
class RefusedFileFixture : public ::testing::Test
{
protected:
    testing::TempFolder folder;
    BookmarkStore bookmarks;
    BookmarkStore::ScopedInstall install { bookmarks };
    FormatManager formats;
    FileCachePool pool { formats };
    juce::StringArray errors;
    core::ScopedLogCapture capture { [this] (core::ScopedLogCapture::Kind kind, const juce::String& message) {
        if (kind == core::ScopedLogCapture::Kind::error)
            errors.add (core::errorLine (message));
    } };

    /** Writes `bytes` as the file `name` in the folder. */
    juce::File writeFile (const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (testing::audiofixtures::writeBytes (file, bytes));
        return file;
    }
};
} // namespace kelvo::audio
