#pragma once

#include "ui/bridge/Bound.h"
#include "ui/bridge/Handle.h"

#include <QString>

#include <vector>

namespace bridge
{
/** The engine's project-library functions, bound together once for the process (`shared`): a
    missing export fails the object at once (`EngineSymbolMissing` naming it). The projects
    views always ask for list 0, the user's projects. GUI thread. */
class MixProjectLibraryBindings
{
public:
    /** Binds all six functions now; throws EngineSymbolMissing for the first one missing. */
    MixProjectLibraryBindings();

    static MixProjectLibraryBindings& shared();

    Bound<decltype (&::mixProjectLibrary_numProjects)> numProjects = MIXWELL_BINDING (mixProjectLibrary_numProjects);
    Bound<decltype (&::mixProjectLibrary_project)> project = MIXWELL_BINDING (mixProjectLibrary_project);
    Bound<decltype (&::mixProjectLibrary_createNewProject)> createNewProject = MIXWELL_BINDING (mixProjectLibrary_createNewProject);
    Bound<decltype (&::mixProjectLibrary_sort)> sort = MIXWELL_BINDING (mixProjectLibrary_sort);
    Bound<decltype (&::mixProjectLibrary_deleteProject)> deleteProject = MIXWELL_BINDING (mixProjectLibrary_deleteProject);
    Bound<decltype (&::mixProjectLibrary_duplicateProject)> duplicateProject = MIXWELL_BINDING (mixProjectLibrary_duplicateProject);

    /** The user's projects in the library's order; empty when the count is below 1. */
    std::vector<Handle<ProjectHandle>> userProjects();
    /** A new project of that name (the engine keeps names as it does); null when it made none. */
    Handle<ProjectHandle> createProject (const QString& name);
};
} // namespace bridge
