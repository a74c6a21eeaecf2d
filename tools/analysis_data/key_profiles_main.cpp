// Builds the key detector's templates and installs them into the analysis parameter folder:
//   key_profiles [--threads N] [--check] [folder]
// (see keyProfilesCommand in KeyProfileBuilder.h).
#include "tools/analysis_data/KeyProfileBuilder.h"

#include <iostream>
#include <string>
#include <vector>

int main (int argc, char** argv)
{
    return kelvo::tools::analysis_data::keyProfilesCommand (std::vector<std::string> (argv + 1, argv + argc), std::cout, std::cerr);
}
