#include "ui/bridge/PresetFunctions.h"

namespace bridge
{
PresetFunctions::PresetFunctions()
{
    isFactory.require();
    name.require();
    id.require();
    numTags.require();
    tag.require();
    hasLength.require();
    length.require();
    renameTo.require();
}

PresetFunctions& PresetFunctions::shared()
{
    // Made under the function-local static's guard; a constructor that throws leaves it unmade.
    static PresetFunctions functions;
    return functions;
}
} // namespace bridge
