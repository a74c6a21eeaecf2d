/*
 * Binds the project-library functions and builds two helpers on them, one listing the projects of
 * list 0 and one creating a project from a QString.
 */
#include "ui/bridge/MixProjectLibraryBindings.h"

namespace bridge
{
MixProjectLibraryBindings::MixProjectLibraryBindings()
{
    numProjects.require();
    project.require();
    createNewProject.require();
    sort.require();
    deleteProject.require();
    duplicateProject.require();
}

MixProjectLibraryBindings& MixProjectLibraryBindings::shared()
{
    // Made under the function-local static's guard; a constructor that throws leaves it unmade.
    static MixProjectLibraryBindings bindings;
    return bindings;
}

std::vector<Handle<ProjectHandle>> MixProjectLibraryBindings::userProjects()
{
    std::vector<Handle<ProjectHandle>> projects;
    const std::int64_t count = numProjects (0);
    // The handles are gathered into a vector, so later changes to the library leave the returned
    // list as it was.
    for (std::int64_t i = 0; i < count; ++i)
        projects.push_back (project (0, i));
    return projects;
}

Handle<ProjectHandle> MixProjectLibraryBindings::createProject (const QString& name)
{
    // The named array keeps the bytes alive until the engine call returns.
    const QByteArray utf8 = name.toUtf8();
    return createNewProject (utf8.constData());
}
} // namespace bridge
