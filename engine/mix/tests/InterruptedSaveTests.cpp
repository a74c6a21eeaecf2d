// What interrupted saves leave beside the projects: hidden temporary files that no listing,
// folder test or duplicate may take for a project, and that the next start removes.
#include "engine/core/SafeFileWriter.h"
#include "engine/mix/ClipTransitionPresetLibrary.h"
#include "engine/mix/ProjectFileNames.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/mix/tests/ProjectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace kelvo;
using kelvo::testing::ProjectEnvironment;

/** The temporaries a crash during a save leaves beside `mixFile`: one of this engine's, and
    one of the form earlier saves used. */
void leaveTemporariesBeside (const juce::File& mixFile)
{
    ProjectEnvironment::write (core::temporaryFileFor (mixFile), ProjectEnvironment::envelope ("name=\"Half\""));
    ProjectEnvironment::write (mixFile.getSiblingFile ("." + mixFile.getFileNameWithoutExtension() + "_temp5e1f.kel"),
                               ProjectEnvironment::envelope ("name=\"Half\""));
}

int temporariesBelow (const juce::File& folder)
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        count += core::isSafeWriteTemporary (entry.getFile()) ? 1 : 0;
    return count;
}
} // namespace

TEST (InterruptedSave, AFolderWithTemporariesIsStillTheProjectsOwn)
{
    ProjectEnvironment env;
    mix::ProjectLibrary library (env.pool);
    auto& project = library.createNewProject ("Set");
    leaveTemporariesBeside (project.getMixFile());

    EXPECT_TRUE (mix::isOwnProjectFolder (project.getMixFile().getParentDirectory(), project.getMixFile(), mix::Project::mixLibraryFolder()));

    // So the folder follows a rename, and a duplicate copies the folder, without the temporaries.
    project.renameTo ("Renamed");
    EXPECT_EQ (project.getMixFile(), env.library ("Renamed/Renamed.kel"));

    auto* copy = library.duplicateProject (project, env.songs);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getMixFile(), env.library ("Renamed (2)/Renamed (2).kel"));
    EXPECT_EQ (temporariesBelow (copy->getMixFile().getParentDirectory()), 0);
}

TEST (InterruptedSave, FillingTheLibraryRemovesTemporariesAndListsProjectsOnly)
{
    ProjectEnvironment env;
    const auto inFolder = ProjectEnvironment::write (env.library ("Set/Set.kel"), ProjectEnvironment::envelope ("name=\"Set\""));
    const auto loose = ProjectEnvironment::write (env.library ("Loose.kel"), ProjectEnvironment::envelope ("name=\"Loose\""));
    leaveTemporariesBeside (inFolder);
    leaveTemporariesBeside (loose);
    const auto unrelated = ProjectEnvironment::write (env.library ("Set/.notes.kel"), "not a temporary");

    mix::ProjectLibrary library (env.pool);
    library.fill (env.songs);

    juce::StringArray names;
    for (size_t i = 0; i < library.size(); ++i)
        names.add (library.getProject (i)->getName());
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Loose", "Set" }));
    EXPECT_EQ (temporariesBelow (mix::Project::mixLibraryFolder()), 0);
    EXPECT_TRUE (unrelated.existsAsFile());
}

TEST (InterruptedSave, FillingThePresetsRemovesTemporariesAndListsPresetsOnly)
{
    ProjectEnvironment env; // its data folder holds the user presets too
    const auto folder = mix::ClipTransitionPreset::userFolder();
    const auto good = ProjectEnvironment::write (folder.getChildFile ("Good.mtp"),
                                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TransitionPreset tags=\"intro\"/>\n");
    ProjectEnvironment::write (core::temporaryFileFor (good), "<TransitionPreset");
    ProjectEnvironment::write (folder.getChildFile (".Good_temp5e1f.mtp"), "<TransitionPreset");

    mix::ClipTransitionPresetLibrary library;
    library.fill();

    ASSERT_EQ (library.size(), 1u);
    EXPECT_EQ (library.getPreset (0)->name(), "Good");
    EXPECT_EQ (temporariesBelow (folder), 0);
}
