#include "engine/mix/ProjectLibrary.h"

#include "engine/core/FolderListing.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFileWriter.h"
#include "engine/core/Trash.h"
#include "engine/mix/AssignedMixPlayer.h"
#include "engine/mix/ProjectFileNames.h"

#include <algorithm>
#include <numeric>

namespace kelvo::mix
{
ProjectLibrary::ProjectLibrary (audio::FileCachePool& pool) : fileCachePool (pool) {}

ProjectLibrary::~ProjectLibrary()
{
    deleteLastFirst (deletedProjects);
    deleteLastFirst (projects);
}

void ProjectLibrary::deleteLastFirst (std::vector<std::unique_ptr<Project>>& list)
{
    while (! list.empty())
        list.pop_back();
}

void ProjectLibrary::fill (const musical::AudioFileLibrary& library)
{
    deleteLastFirst (projects);

    const auto folder = Project::mixLibraryFolder();

    if (! folder.isDirectory())
        return;

    // The projects are gone, so no save of theirs is under way.
    core::removeStaleTemporaries (folder, juce::String ("*") + Project::fileExtension, true);

    for (const auto& file : core::listFolder (folder, true, juce::String ("*") + Project::fileExtension,
                                              juce::File::findFiles | juce::File::ignoreHiddenFiles))
    {
        auto& project = *projects.emplace_back (std::make_unique<Project> (file, fileCachePool));
        // A file whose envelope cannot be read has had its line; its songs cannot be read either.
        if (project.isValid())
            project.loadLightAudioFilesFromFile (library);
    }
}

Project* ProjectLibrary::getProject (size_t index) const noexcept
{
    return index < projects.size() ? projects[index].get() : nullptr;
}

Project& ProjectLibrary::createNewProject (const juce::String& name)
{
    return *projects.emplace_back (Project::createNew (name, fileCachePool));
}

Project* ProjectLibrary::duplicateProject (const Project& project, const musical::AudioFileLibrary& library)
{
    auto copy = Project::duplicate (project, library);

    if (copy == nullptr)
        return nullptr;

    return projects.emplace_back (std::move (copy)).get();
}

bool ProjectLibrary::deleteProject (Project& project, AssignedMixPlayer* player)
{
    const auto listed = std::find_if (projects.begin(), projects.end(), [&project] (const auto& p) { return p.get() == &project; });

    if (listed == projects.end())
        return false;

    // Only a folder that is the project's own goes with it: the mix library itself, or a
    // folder other projects live in, stays, and only the file is trashed.
    const auto& file = project.getMixFile();
    const auto folder = file.getParentDirectory();
    const auto item = isOwnProjectFolder (folder, file, Project::mixLibraryFolder()) ? folder : file;

    if (item.exists() && ! moveToTrash (item))
    {
        core::logError ("Failed to move project to trash: " + item.getFullPathName());
        return false;
    }

    if (player != nullptr && project.getLoadedMix() != nullptr && player->getAssignedMix() == project.getLoadedMix())
        player->assignMix (nullptr);

    project.markDeleted();
    deletedProjects.push_back (std::move (*listed));
    projects.erase (listed);
    return true;
}

void ProjectLibrary::sortByLastModifiedDate()
{
    // Times are read once: a file touched during the sort must not make the order inconsistent.
    std::vector<std::pair<juce::int64, size_t>> keys;
    keys.reserve (projects.size());

    for (size_t i = 0; i < projects.size(); ++i)
    {
        const auto& file = projects[i]->getMixFile();
        const auto time = file.getFullPathName().isEmpty() ? juce::int64 {} : file.getLastModificationTime().toMilliseconds();
        keys.emplace_back (std::max (time, juce::int64 {}), i);
    }

    std::stable_sort (keys.begin(), keys.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<std::unique_ptr<Project>> sorted;
    sorted.reserve (projects.size());

    for (const auto& key : keys)
        sorted.push_back (std::move (projects[key.second]));

    projects = std::move (sorted);
}
} // namespace kelvo::mix
