/*
 * Checks the order of a project library and what deleting a project does to the list, the player
 * and the files on disk. Projects are created through the library or written to disk and picked up
 * by fill, then reached by index. Deletion moves files into the environment's trash folder and
 * shifts later indices down, while the pointer to the deleted project stays usable.
 */
#include "engine/mix/Mix.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/mix/tests/ProjectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace kelvo;
using kelvo::testing::ProjectEnvironment;

TEST (ProjectLibrary, SortsLastTouchedFirstAndMissingFilesLast)
{
    ProjectEnvironment env;
    mix::ProjectLibrary library (env.pool);

    for (const auto* name : { "Old", "Gone", "New", "Middle" })
        library.createNewProject (name);

    const auto now = juce::Time::getCurrentTime();
    // Indices follow the order of creation: 0 is Old, 1 Gone, 2 New and 3 Middle. The times are
    // set explicitly because projects created moments apart could not be told apart reliably.
    library.getProject (0)->getMixFile().setLastModificationTime (now - juce::RelativeTime::hours (3));
    library.getProject (2)->getMixFile().setLastModificationTime (now);
    library.getProject (3)->getMixFile().setLastModificationTime (now - juce::RelativeTime::hours (1));
    library.getProject (1)->getMixFile().deleteFile();

    library.sortByLastModifiedDate();

    juce::StringArray order;
    for (size_t i = 0; i < library.size(); ++i)
        order.add (library.getProject (i)->getName());

    // By age that is New at 0 hours, Middle at 1 and Old at 3; Gone has no file left to take a
    // time from and goes last.
    EXPECT_EQ (order, juce::StringArray ({ "New", "Middle", "Old", "Gone" }));
}

TEST (ProjectLibrary, DeletingMovesTheProjectOutAndKeepsItsHandle)
{
    ProjectEnvironment env;
    mix::ProjectLibrary library (env.pool);
    kelvo::testing::StubPlayer player;

    for (const auto* name : { "P0", "P1", "P2", "P3", "P4" })
        library.createNewProject (name);

    auto* doomed = library.getProject (2);
    player.assignMix (doomed->loadMix (env.songs));
    // Remembered before the deletion, so the checks below look at the original place.
    const auto folder = doomed->getMixFile().getParentDirectory();

    EXPECT_TRUE (library.deleteProject (*doomed, &player));
    ASSERT_EQ (library.size(), 4u);
    EXPECT_EQ (library.getProject (2)->getName(), "P3");
    EXPECT_EQ (library.getProject (3)->getName(), "P4");
    EXPECT_EQ (doomed->getName(), "P2");
    // The player was playing the deleted project's mix, so deleting must also take the mix away
    // from it.
    EXPECT_EQ (player.mix, nullptr);
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (env.trash().getChildFile ("files/P2/P2.kel").existsAsFile());
    EXPECT_TRUE (env.trash().getChildFile ("info/P2.trashinfo").existsAsFile());

    // A deleted project never writes again, even when edited.
    doomed->getLoadedMix()->state.setProperty ("gaindB", 2, nullptr);
    doomed->saveToFile();
    // A save that went through would have had to create the folder again.
    EXPECT_FALSE (folder.exists());
}

TEST (ProjectLibrary, AProjectDirectlyInTheLibraryTrashesOnlyItsFile)
{
    ProjectEnvironment env;
    ProjectEnvironment::write (env.library ("Loose.kel"), ProjectEnvironment::envelope ("name=\"Loose\""));
    ProjectEnvironment::write (env.library ("Kept/Kept.kel"), ProjectEnvironment::envelope ("name=\"Kept\""));

    mix::ProjectLibrary library (env.pool);
    library.fill (env.songs);
    ASSERT_EQ (library.size(), 2u);

    // Picks the project by name, so the test does not depend on the order in which fill finds the
    // files.
    auto* loose = library.getProject (0)->getName() == "Loose" ? library.getProject (0) : library.getProject (1);
    EXPECT_TRUE (library.deleteProject (*loose, nullptr));
    EXPECT_TRUE (env.library ("Kept/Kept.kel").existsAsFile());
    EXPECT_TRUE (mix::Project::mixLibraryFolder().isDirectory());
    EXPECT_TRUE (env.trash().getChildFile ("files/Loose.kel").existsAsFile());

    // Renaming it moves the file only, never the library folder.
    library.getProject (0)->renameTo ("Renamed");
    EXPECT_TRUE (mix::Project::mixLibraryFolder().isDirectory());
}
} // namespace
