#pragma once

#include "engine/mix/Project.h"

#include <memory>
#include <vector>

namespace kelvo::mix
{
class AssignedMixPlayer;

/** The engine's list of mix projects, the mixes panel's content, by index. Deleted projects
    leave the list but stay alive, never saving again, until the library goes, so that
    handles the user interface holds keep answering. Message thread only. */
class ProjectLibrary
{
public:
    explicit ProjectLibrary (audio::FileCachePool& fileCachePool);

    /** Deletes the deleted projects, then the listed ones, each list the last first. A listed
        project writes its pending save on the way. */
    ~ProjectLibrary();

    ProjectLibrary (const ProjectLibrary&) = delete;
    ProjectLibrary& operator= (const ProjectLibrary&) = delete;

    /** Replaces the list with one project per ".kel" file below the mix library (hidden files
        aside), in listing order, each with its songs listed. The temporary files that
        interrupted saves left below the mix library are deleted first. */
    void fill (const musical::AudioFileLibrary& library);

    size_t size() const noexcept { return projects.size(); }

    /** The project at an index of the list, or null outside it; the library owns it. */
    Project* getProject (size_t index) const noexcept;

    /** A new project (Project::createNew), appended. */
    Project& createNewProject (const juce::String& name);

    /** A copy of a project (Project::duplicate), appended; null when the copy failed. */
    Project* duplicateProject (const Project& project, const musical::AudioFileLibrary& library);

    /** Moves the project's own folder (or, when it shares its folder, its file) to the trash,
        detaches the player when it plays the project's mix, and moves the project to the
        deleted list; the others keep their order. A failed move to the trash writes an error
        line and keeps the project listed. A project that is not listed is ignored. Returns
        whether the project left the list. */
    bool deleteProject (Project& project, AssignedMixPlayer* player);

    /** Orders the list by the modification time of each project's file, newest first; a file
        that is missing or cannot be read counts as the oldest. Each time is read once. */
    void sortByLastModifiedDate();

    const std::vector<std::unique_ptr<Project>>& getDeletedProjects() const noexcept { return deletedProjects; }

private:
    static void deleteLastFirst (std::vector<std::unique_ptr<Project>>& list);

    audio::FileCachePool& fileCachePool;
    std::vector<std::unique_ptr<Project>> projects;
    std::vector<std::unique_ptr<Project>> deletedProjects;
};
} // namespace kelvo::mix
