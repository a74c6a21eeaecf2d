// The project library's C functions as the fake defines them (the new-project call is with the
// other library functions): the count and each project are scripted results, by index for
// `mixProjectLibrary_project`.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>

using namespace uitest::fakecalls;

int64_t mixProjectLibrary_numProjects (int32_t list)
{
    fake().record ("mixProjectLibrary_numProjects", joined (list));
    return fake().intResult ("mixProjectLibrary_numProjects");
}

ProjectHandle mixProjectLibrary_project (int32_t list, int64_t index)
{
    fake().record ("mixProjectLibrary_project", joined (list, index));
    return static_cast<ProjectHandle> (fake().pointerResultFor ("mixProjectLibrary_project", static_cast<std::uint64_t> (index)));
}

void mixProjectLibrary_sort (void)
{
    fake().record ("mixProjectLibrary_sort", {});
}

void mixProjectLibrary_deleteProject (ProjectHandle project)
{
    fake().record ("mixProjectLibrary_deleteProject", joined (address (project)));
}

ProjectHandle mixProjectLibrary_duplicateProject (ProjectHandle project)
{
    fake().record ("mixProjectLibrary_duplicateProject", joined (address (project)));
    return static_cast<ProjectHandle> (fake().pointerResultFor ("mixProjectLibrary_duplicateProject", keyOf (project)));
}
